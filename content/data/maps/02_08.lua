-- Story level 28: moon base 8. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 28, mapType = MapType.Moon, toughness = 1.33,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusShotAware, 13, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'east' }, { EntityType.SqueezerSimple, 3, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 2, 'southeast' }, { EntityType.SqueezerSimple, 2, 'west' }, { EntityType.OctopusChaser, 3, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 9, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 7, 'southeast' }, { EntityType.SqueezerSimple, 4, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 3, 'southeast' }, { EntityType.FishSimple, 3, 'east' }, { EntityType.OctopusChaser, 3, 'northeast' } } },
    },
}
