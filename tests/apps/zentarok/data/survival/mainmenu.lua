-- The main menu of the long memory runs (scripts/memory-run.sh): it starts the Mars survival map at its first
-- update, with the first-run questions answered and the tutorial pages seen, so nothing waits for a tap.
local started = false

function Screen:Update(dt)
    if started then return end
    started = true
    registry:Set('/krellix/firstrun', false)
    registry:Set('/krellix/settings/autoaim', true)
    registry:Set('/internal/autoaimask', false)
    for page = 1, 8 do registry:Set('/krellix/tutorial/' .. page, true) end
    registry:Set('/internal/storylevel', 0)
    callback:StartGame('maps/surv_mars.xml')
end

-- The program asks the menu to show or hide its help for slide-out keyboards; this menu has none.
function SetXperiaHelpVisible(visible) end
