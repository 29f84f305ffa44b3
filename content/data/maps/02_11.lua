-- Story level 31: moon base 11. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 31, mapType = MapType.Moon, toughness = 1.45,
    gifts = { 'RocketLauncher' },
    waves = {
        { after = 3, below = 5, groups = { { EntityType.OctopusSimple, 5, 'southwest' }, { EntityType.OctopusShotAware, 5, 'southeast' } } },
        { after = 6, below = 5, groups = { { EntityType.OctopusChaser, 6, 'north' }, { EntityType.OctopusChaser, 6, 'south' } } },
        { after = 6, below = 5, groups = { { EntityType.OctopusChaser, 7, 'east' }, { EntityType.OctopusSimple, 7, 'north' } } },
        { after = 5, below = 5, groups = { { EntityType.SqueezerSimple, 5, 'southwest' }, { EntityType.HoundSimple, 5, 'southeast' }, { EntityType.SqueezerSimple, 5, 'south' } } },
        { after = 8, below = 5, groups = { { EntityType.OctopusSimple, 6, 'southeast' }, { EntityType.FishSimple, 6, 'west' }, { EntityType.SqueezerSimple, 6, 'northwest' } } },
        { after = 5, below = 5, groups = { { EntityType.HoundSimple, 7, 'northwest' }, { EntityType.SqueezerSimple, 7, 'west' }, { EntityType.SqueezerSimple, 7, 'southeast' } } },
    },
}
