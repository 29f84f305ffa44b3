-- The content download screen: the progress of the check and of the download, and the question whether the
-- missing files may be fetched (callback:PerformDownload) or the game goes on without them
-- (callback:ProceedToGame).

require('menu/layout.lua')
require('menu/buttons.lua')
screen:GetControl('root'):InsertFromXml('menu/downloader.xml')

-- The message and the progress a line under it, the answers below them, all centred across the screen.
do
    local line = Layout.LineHeight('lbl_progress')
    local y = Layout.Centred(0, Layout.height, 4 * line + Layout.Units(24) + BTN_H)
    Layout.CentredText('lbl_message', y, QUESTION_W)
    Layout.CentredText('lbl_progress', y + 2 * line, QUESTION_W)
    Layout.Row(y + 4 * line + Layout.Units(24), { 'yes', 'no' }, SMALL_W)
end

local asking = false

function SetStrings(position, percent, name)
    screen:GetControl('lbl_progress'):SetTextRaw(name .. '  ' .. position .. '  ' .. percent)
end

function SetPromptText(text)
    screen:GetControl('lbl_message'):SetTextRaw(text)
end

function StartPrompt()
    asking = true
    screen:GetControl('prompt'):SetVisibility(true)
end

function VerificationAgain()
    asking = false
    screen:GetControl('prompt'):SetVisibility(false)
    screen:GetControl('lbl_message'):SetText('checking the movies...')
end

Buttons.Install(function() return asking and { 'yes', 'no' } or {} end, {
    yes = function()
        asking = false
        screen:GetControl('prompt'):SetVisibility(false)
        screen:GetControl('lbl_message'):SetText('downloading...')
        callback:PerformDownload()
    end,
    no = function() callback:ProceedToGame() end,
})
