-- The main menu's screen. This first page shows the title over the menu's colours; the buttons, the shop, the
-- missions and the settings pages come with the menu's own work.

screen:GetControl('root'):InsertFromXml('menu/mainmenu.xml')

function Screen:Update(dt)
end
