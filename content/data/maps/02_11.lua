-- Story level 31: moon base 11. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 31, mapType = MapType.Moon, toughness = 1.35,
    gifts = { 'RocketLauncher' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusSimple, 13, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusShotAware, 7, 'southeast' }, { EntityType.OctopusChaser, 4, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusShotAware, 5, 'west' }, { EntityType.FishThrowing, 2, 'east' }, { EntityType.OctopusChaser, 3, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 14, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundSimple, 2, 'southwest' }, { EntityType.HoundSimple, 2, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'south' }, { EntityType.OctopusShotAware, 5, 'north' }, { EntityType.FloaterSimple, 3, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundSimple, 5, 'west' } } },
    },
}
