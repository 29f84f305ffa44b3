-- Story level 48: derelict ship 8. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 48, mapType = MapType.Spaceship, toughness = 1.45,
    gifts = { 'Spiral' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.HoundShooting, 10, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 2, 'west' }, { EntityType.FloaterSimple, 4, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerSimple, 3, 'southwest' }, { EntityType.FloaterSimple, 3, 'west' }, { EntityType.HoundShooting, 3, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 5, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 4, 'south' }, { EntityType.SqueezerTurning, 3, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 4, 'east' }, { EntityType.OctopusShotAware, 6, 'northeast' }, { EntityType.HoundShooting, 4, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterSimple, 9, 'northeast' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 9, 'northeast' }, { EntityType.SqueezerTurning, 3, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundShooting, 4, 'southeast' }, { EntityType.FishSimple, 4, 'west' }, { EntityType.FishThrowing, 2, 'northeast' } } },
    },
}
