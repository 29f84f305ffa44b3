-- Story level 28: moon base 8. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 28, mapType = MapType.Moon, toughness = 1.41,
    waves = {
        { after = 3, below = 5, groups = { { EntityType.OctopusShotAware, 11, 'east' } } },
        { after = 8, below = 5, groups = { { EntityType.OctopusChaser, 6, 'west' }, { EntityType.OctopusChaser, 6, 'southwest' } } },
        { after = 6, below = 5, groups = { { EntityType.SqueezerSimple, 7, 'west' }, { EntityType.OctopusChaser, 7, 'southeast' } } },
        { after = 8, below = 5, groups = { { EntityType.OctopusChaser, 8, 'west' }, { EntityType.SqueezerSimple, 8, 'north' } } },
        { after = 6, below = 5, groups = { { EntityType.SqueezerSimple, 6, 'south' }, { EntityType.OctopusShotAware, 6, 'southeast' }, { EntityType.FishSimple, 6, 'east' } } },
        { after = 5, below = 5, groups = { { EntityType.FloaterSimple, 7, 'northeast' }, { EntityType.SqueezerSimple, 7, 'southwest' }, { EntityType.OctopusChaser, 7, 'west' } } },
    },
}
