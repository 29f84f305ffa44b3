-- The loading screen's offer of a featured app. The program fills it (SetCash, SetTitle, SetPrice, SetIcon) and
-- shows it once loading is over (ShowFeatureApp); the player takes the offer (callback:OnDownload, which opens
-- its store page) or goes on (callback:OnContinue).

require('menu/buttons.lua')
screen:GetControl('root'):InsertFromXml('menu/featureapp.xml')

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
