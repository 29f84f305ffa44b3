-- Story level 51: derelict ship 11. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 51, mapType = MapType.Spaceship, toughness = 1.47,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterSimple, 8, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 4, 'west' }, { EntityType.HoundSimple, 3, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 2, 'northwest' }, { EntityType.FishSimple, 4, 'southeast' }, { EntityType.HoundSimple, 2, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 16, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 3, 'north' }, { EntityType.FloaterElectric, 2, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 1, 'northwest' }, { EntityType.HoundSimple, 2, 'west' }, { EntityType.OctopusSimple, 6, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 4, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 5, 'south' }, { EntityType.FishSimple, 6, 'southwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 4, 'southeast' }, { EntityType.FloaterSimple, 3, 'west' }, { EntityType.FishSimple, 4, 'south' } } },
    },
}
