-- Story level 21: moon base 1. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 21, mapType = MapType.Moon, toughness = 1.29,
    tutorial = 'moon',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishThrowing, 2, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.FishThrowing, 2, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 2, 'southwest' }, { EntityType.SqueezerTurning, 1, 'east' }, { EntityType.SqueezerTurning, 1, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 14, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'south' }, { EntityType.OctopusChaser, 5, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'north' }, { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.FishSimple, 3, 'southwest' } } },
    },
}
