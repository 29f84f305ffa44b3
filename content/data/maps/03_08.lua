-- Story level 48: derelict ship 8. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 48, mapType = MapType.Spaceship, toughness = 1.45,
    gifts = { 'Spiral' },
    waves = {
        { after = 3, below = 1, groups = { { EntityType.HoundShooting, 1, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterElectric, 1, 'west' }, { EntityType.FloaterSimple, 3, 'east' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerSimple, 2, 'southwest' }, { EntityType.FloaterSimple, 2, 'west' }, { EntityType.HoundShooting, 1, 'east' } } },
        { after = 4, below = 1, groups = { { EntityType.FishThrowing, 4, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.FloaterSimple, 3, 'south' }, { EntityType.SqueezerTurning, 2, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.FishSimple, 3, 'east' }, { EntityType.OctopusShotAware, 4, 'northeast' }, { EntityType.HoundShooting, 1, 'northwest' } } },
        { after = 5, below = 1, groups = { { EntityType.FloaterSimple, 7, 'northeast' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusSimple, 7, 'northeast' }, { EntityType.SqueezerTurning, 2, 'northwest' } } },
        { after = 4, below = 1, groups = { { EntityType.HoundShooting, 1, 'southeast' }, { EntityType.FishSimple, 3, 'west' }, { EntityType.FishThrowing, 2, 'northeast' } } },
    },
}
