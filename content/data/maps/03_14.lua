-- Story level 54: derelict ship 14. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 54, mapType = MapType.Spaceship, toughness = 1.49,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.SqueezerTurning, 5, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 2, 'southwest' }, { EntityType.FloaterElectric, 2, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 2, 'northwest' }, { EntityType.FishThrowing, 2, 'west' }, { EntityType.FishThrowing, 2, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 6, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundShooting, 6, 'northeast' }, { EntityType.FloaterSimple, 4, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'south' }, { EntityType.HoundSimple, 2, 'northeast' }, { EntityType.HoundSimple, 2, 'north' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 18, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 9, 'west' }, { EntityType.OctopusSimple, 9, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.FloaterSimple, 3, 'north' }, { EntityType.FishThrowing, 2, 'southwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundShooting, 13, 'east' } } },
    },
}
