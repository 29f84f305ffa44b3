-- The story's numbering, shared by the menus: story level n is "maps/WW_LL.xml", world WW of twenty levels and
-- level LL in it. Levels 1-20 are on Mars, 21-40 on the Moon, 41-60 in the derelict ship; the end of level 60
-- plays the end of the story, which leads to the bonus level 61 ("maps/04_01.xml") in the ice world.

Story = { lastLevel = 60, bonusLevel = 61 }

function Story.Map(level)
    return string.format('maps/%02d_%02d.xml', math.floor((level - 1) / 20) + 1, (level - 1) % 20 + 1)
end

-- Starts story level n from a menu whose callback can start a map (the main menu's StartGame or the in-game
-- menu's NextLevel).
function Story.Start(level, start)
    registry:Set('/internal/storylevel', level)
    start(Story.Map(level))
end

-- The highest story level the player may start.
function Story.Reached()
    local reached = registry:Get('/krellix/storyreached')
    if type(reached) ~= 'number' or reached < 1 then return 1 end
    return math.min(reached, Story.bonusLevel)
end
