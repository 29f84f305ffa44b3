-- Story level 24: moon base 4. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 24, mapType = MapType.Moon, toughness = 1.31,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishThrowing, 4, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerSimple, 3, 'east' }, { EntityType.SqueezerSimple, 3, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 1, 'south' }, { EntityType.OctopusChaser, 3, 'northeast' }, { EntityType.OctopusSimple, 4, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 5, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'east' }, { EntityType.SqueezerSimple, 4, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'northeast' }, { EntityType.SqueezerSimple, 2, 'south' }, { EntityType.FishThrowing, 2, 'northeast' } } },
    },
}
