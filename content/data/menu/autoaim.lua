-- The auto-aim question of the loading screen. The start-up sets "/internal/autoaimask" when the player has never
-- chosen; then the question waits for a tap on YES or NO, which stores "/krellix/settings/autoaim". Without the
-- question the loading goes on at once. Either way the answer is "callback:Release()", which must come from a
-- handler (the main thread), never from this file's top level.

require('menu/layout.lua')
require('menu/buttons.lua')
screen:GetControl('root'):InsertFromXml('menu/autoaim.xml')
screen:GetControl('lbl_question'):SetTextWidth(QUESTION_W)
Layout.Question('panel', { { 'lbl_question', screen:GetControl('lbl_question'):GetHeight() } }, { 'yes', 'no' })

local asking = registry:Get('/internal/autoaimask') == true
screen:GetControl('question'):SetVisibility(asking)

local function Answer(autoaim)
    registry:Set('/krellix/settings/autoaim', autoaim)
    registry:Set('/internal/autoaimask', false)
    callback:Release()
end

Buttons.Install(function() return asking and { 'yes', 'no' } or {} end, {
    yes = function() Answer(true) end,
    no = function() Answer(false) end,
})

function Screen:Update(dt)
    if not asking then
        callback:Release()
    end
end
