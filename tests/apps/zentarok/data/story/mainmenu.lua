-- The main menu of the runs that play the real story levels: it starts the first story level at its first update,
-- as START would, so that a run reaches that level on every screen size whatever the menu's layout there.
require('menu/story.lua')

local started = false

function Screen:Update(dt)
    if started then return end
    started = true
    Story.Start(1, function(map) callback:StartGame(map) end)
end

-- The program asks the menu to show or hide its help for slide-out keyboards; this menu has none.
function SetXperiaHelpVisible(visible) end
