-- Story level 52: derelict ship 12. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 52, mapType = MapType.Spaceship, toughness = 1.48,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.HoundSimple, 4, 'north' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'southwest' }, { EntityType.FishSimple, 4, 'southeast' } } },
        { after = 6, below = 1, groups = { { EntityType.SqueezerTurning, 1, 'east' }, { EntityType.FloaterSimple, 2, 'east' }, { EntityType.FishSimple, 3, 'southwest' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusSimple, 12, 'north' } } },
        { after = 4, below = 1, groups = { { EntityType.FishThrowing, 2, 'southwest' }, { EntityType.OctopusSimple, 6, 'west' } } },
        { after = 5, below = 1, groups = { { EntityType.FishSimple, 3, 'east' }, { EntityType.FloaterElectric, 1, 'west' }, { EntityType.HoundSimple, 1, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterSimple, 7, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.FishThrowing, 2, 'south' }, { EntityType.FishThrowing, 2, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'east' }, { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.FishSimple, 3, 'east' } } },
    },
}
