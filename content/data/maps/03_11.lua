-- Story level 51: derelict ship 11. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 51, mapType = MapType.Spaceship, toughness = 1.47,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.FloaterSimple, 5, 'east' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 3, 'west' }, { EntityType.HoundSimple, 2, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 1, 'northwest' }, { EntityType.FishSimple, 3, 'southeast' }, { EntityType.HoundSimple, 1, 'southeast' } } },
        { after = 4, below = 1, groups = { { EntityType.OctopusSimple, 12, 'south' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundSimple, 2, 'north' }, { EntityType.FloaterElectric, 1, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterElectric, 1, 'northwest' }, { EntityType.HoundSimple, 1, 'west' }, { EntityType.OctopusSimple, 4, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterElectric, 3, 'north' } } },
        { after = 4, below = 1, groups = { { EntityType.SqueezerSimple, 4, 'south' }, { EntityType.FishSimple, 5, 'southwest' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'southeast' }, { EntityType.FloaterSimple, 2, 'west' }, { EntityType.FishSimple, 3, 'south' } } },
    },
}
