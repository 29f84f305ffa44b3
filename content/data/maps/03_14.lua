-- Story level 54: derelict ship 14. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 54, mapType = MapType.Spaceship, toughness = 1.49,
    waves = {
        { after = 3, below = 1, groups = { { EntityType.SqueezerTurning, 4, 'southwest' } } },
        { after = 4, below = 1, groups = { { EntityType.FloaterElectric, 1, 'southwest' }, { EntityType.FloaterElectric, 1, 'southeast' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundSimple, 1, 'northwest' }, { EntityType.FishThrowing, 1, 'west' }, { EntityType.FishThrowing, 1, 'north' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundSimple, 4, 'south' } } },
        { after = 6, below = 1, groups = { { EntityType.HoundShooting, 1, 'northeast' }, { EntityType.FloaterSimple, 3, 'northeast' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerTurning, 1, 'south' }, { EntityType.HoundSimple, 1, 'northeast' }, { EntityType.HoundSimple, 1, 'north' } } },
        { after = 5, below = 1, groups = { { EntityType.OctopusSimple, 14, 'northwest' } } },
        { after = 6, below = 1, groups = { { EntityType.OctopusSimple, 7, 'west' }, { EntityType.OctopusSimple, 7, 'east' } } },
        { after = 5, below = 1, groups = { { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.FloaterSimple, 2, 'north' }, { EntityType.FishThrowing, 2, 'southwest' } } },
        { after = 5, below = 1, groups = { { EntityType.HoundShooting, 1, 'east' } } },
    },
}
