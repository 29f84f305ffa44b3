-- The loading screen's offer of a featured app. The program fills it (SetCash, SetTitle, SetPrice, SetIcon) and
-- shows it once loading is over (ShowFeatureApp); the player takes the offer (callback:OnDownload, which opens
-- its store page) or goes on (callback:OnContinue).

require('menu/layout.lua')
require('menu/buttons.lua')
screen:GetControl('root'):InsertFromXml('menu/featureapp.xml')

-- The title, the cash and the price, a line each, and room for the icon under them.
do
    local line = Layout.LineHeight('lbl_title')
    local iconRoom = Layout.Units(64)
    local x, y, w = Layout.Question('panel', { { 'lbl_title', line + Layout.Units(6) }, { 'lbl_cash', line },
                                               { 'lbl_price', line }, { false, iconRoom } },
                                    { 'get', 'skip' })
    Layout.Move('icon_holder', x + w / 2, y + Layout.Units(14) + 3 * line + Layout.Units(6) + iconRoom / 2)
end

local shown = false

function SetCash(amount)
    screen:GetControl('lbl_cash'):SetText('earn ' .. tostring(amount) .. ' monster cash')
end

function SetTitle(title)
    screen:GetControl('lbl_title'):SetTextRaw(title)
end

function SetPrice(label)
    screen:GetControl('lbl_price'):SetTextRaw(label)
end

function SetIcon(file)
    if file ~= '' then
        screen:GetControl('icon_holder'):GetControl('icon'):SetImage(file)
    end
end

function ShowFeatureApp()
    shown = true
    screen:GetControl('offer'):SetVisibility(true)
end

Buttons.Install(function() return shown and { 'get', 'skip' } or {} end, {
    get = function() callback:OnDownload() end,
    skip = function() callback:OnContinue() end,
})
