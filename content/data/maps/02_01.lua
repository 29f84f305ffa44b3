-- Story level 21: moon base 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 21, mapType = MapType.Moon, toughness = 1.30,
    tutorial = 'moon',
    waves = {
        { after = 3, below = 4, groups = { { EntityType.FishThrowing, 4, 'south' } } },
        { after = 8, below = 4, groups = { { EntityType.SqueezerSimple, 5, 'southeast' }, { EntityType.FishSimple, 5, 'northeast' } } },
        { after = 6, below = 4, groups = { { EntityType.FishThrowing, 6, 'west' }, { EntityType.FishThrowing, 6, 'southwest' } } },
        { after = 5, below = 4, groups = { { EntityType.SqueezerTurning, 7, 'west' }, { EntityType.FishThrowing, 7, 'north' } } },
        { after = 6, below = 4, groups = { { EntityType.FishThrowing, 5, 'northwest' }, { EntityType.SqueezerTurning, 5, 'southeast' }, { EntityType.OctopusSimple, 5, 'east' } } },
    },
}
