-- Story level 52: derelict ship 12. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 52, mapType = MapType.Spaceship, toughness = 1.48,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.HoundSimple, 5, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 5, 'southwest' }, { EntityType.FishSimple, 5, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'east' }, { EntityType.FloaterSimple, 3, 'east' }, { EntityType.FishSimple, 4, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 17, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 3, 'southwest' }, { EntityType.OctopusSimple, 9, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 4, 'east' }, { EntityType.FloaterElectric, 1, 'west' }, { EntityType.HoundSimple, 2, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 9, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 3, 'south' }, { EntityType.FishThrowing, 3, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 4, 'east' }, { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.HoundShooting, 4, 'east' } } },
    },
}
