-- Story level 46: derelict ship 6. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 46, mapType = MapType.Spaceship, toughness = 1.67,
    waves = {
        { after = 3, below = 7, groups = { { EntityType.OctopusShotAware, 7, 'southeast' }, { EntityType.OctopusSimple, 7, 'west' } } },
        { after = 5, below = 7, groups = { { EntityType.HoundShooting, 9, 'east' }, { EntityType.FloaterElectric, 9, 'north' } } },
        { after = 7, below = 7, groups = { { EntityType.OctopusShotAware, 7, 'northwest' }, { EntityType.HoundShooting, 7, 'north' }, { EntityType.OctopusSimple, 7, 'east' } } },
        { after = 6, below = 7, groups = { { EntityType.HoundSimple, 8, 'northwest' }, { EntityType.OctopusShotAware, 8, 'southeast' }, { EntityType.FloaterSimple, 8, 'northwest' } } },
        { after = 8, below = 7, groups = { { EntityType.FloaterSimple, 9, 'southwest' }, { EntityType.OctopusShotAware, 9, 'southwest' }, { EntityType.HoundSimple, 9, 'south' } } },
        { after = 5, below = 7, groups = { { EntityType.SqueezerSimple, 7, 'northwest' }, { EntityType.HoundSimple, 7, 'southwest' }, { EntityType.SqueezerTurning, 7, 'east' }, { EntityType.OctopusShotAware, 7, 'northwest' } } },
        { after = 6, below = 7, groups = { { EntityType.FloaterElectric, 8, 'northwest' }, { EntityType.FloaterSimple, 8, 'southeast' }, { EntityType.OctopusChaser, 8, 'southeast' }, { EntityType.SqueezerTurning, 8, 'northwest' } } },
        { after = 5, below = 7, groups = { { EntityType.HoundShooting, 9, 'south' }, { EntityType.FloaterElectric, 9, 'west' }, { EntityType.FloaterElectric, 9, 'northwest' }, { EntityType.OctopusShotAware, 9, 'northeast' } } },
    },
}
