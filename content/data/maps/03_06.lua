-- Story level 46: derelict ship 6. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 46, mapType = MapType.Spaceship, toughness = 1.44,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.OctopusChaser, 6, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusShotAware, 5, 'west' }, { EntityType.HoundShooting, 1, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusShotAware, 4, 'north' }, { EntityType.OctopusChaser, 2, 'northwest' }, { EntityType.OctopusShotAware, 4, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterElectric, 2, 'northwest' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusChaser, 4, 'southeast' }, { EntityType.FloaterElectric, 1, 'northwest' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterElectric, 1, 'southwest' }, { EntityType.OctopusChaser, 3, 'southwest' }, { EntityType.SqueezerSimple, 2, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundSimple, 2, 'east' }, { EntityType.SqueezerSimple, 3, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'northwest' }, { EntityType.HoundSimple, 2, 'southeast' }, { EntityType.FishSimple, 3, 'southeast' } } },
    },
}
