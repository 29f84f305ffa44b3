-- Story level 46: derelict ship 6. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 46, mapType = MapType.Spaceship, toughness = 1.44,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusChaser, 10, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusShotAware, 8, 'west' }, { EntityType.HoundShooting, 5, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusShotAware, 5, 'north' }, { EntityType.OctopusChaser, 3, 'northwest' }, { EntityType.OctopusShotAware, 5, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 4, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 6, 'southeast' }, { EntityType.FloaterElectric, 2, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 1, 'southwest' }, { EntityType.OctopusChaser, 4, 'southwest' }, { EntityType.SqueezerSimple, 3, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 12, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundSimple, 3, 'east' }, { EntityType.SqueezerSimple, 4, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 4, 'northwest' }, { EntityType.HoundSimple, 2, 'southeast' }, { EntityType.FishSimple, 4, 'southeast' } } },
    },
}
