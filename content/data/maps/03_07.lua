-- Story level 47: derelict ship 7. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 47, mapType = MapType.Spaceship, toughness = 1.69,
    waves = {
        { after = 3, below = 7, groups = { { EntityType.FishSimple, 7, 'south' }, { EntityType.FishThrowing, 7, 'southwest' } } },
        { after = 8, below = 7, groups = { { EntityType.FloaterElectric, 9, 'northwest' }, { EntityType.SqueezerTurning, 9, 'southeast' } } },
        { after = 7, below = 7, groups = { { EntityType.FloaterElectric, 7, 'north' }, { EntityType.FishThrowing, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'north' } } },
        { after = 7, below = 7, groups = { { EntityType.FloaterSimple, 8, 'north' }, { EntityType.FishSimple, 8, 'southeast' }, { EntityType.SqueezerSimple, 8, 'west' } } },
        { after = 6, below = 7, groups = { { EntityType.FloaterSimple, 9, 'west' }, { EntityType.OctopusSimple, 9, 'northwest' }, { EntityType.FishSimple, 9, 'northwest' } } },
        { after = 7, below = 7, groups = { { EntityType.SqueezerSimple, 7, 'north' }, { EntityType.OctopusChaser, 7, 'northwest' }, { EntityType.OctopusShotAware, 7, 'northwest' }, { EntityType.FloaterElectric, 7, 'southeast' } } },
        { after = 7, below = 7, groups = { { EntityType.OctopusShotAware, 8, 'west' }, { EntityType.FishSimple, 8, 'west' }, { EntityType.FloaterSimple, 8, 'south' }, { EntityType.FishThrowing, 8, 'northwest' } } },
        { after = 8, below = 7, groups = { { EntityType.HoundShooting, 9, 'west' }, { EntityType.HoundSimple, 9, 'northeast' }, { EntityType.FishSimple, 9, 'north' }, { EntityType.FloaterSimple, 9, 'northeast' } } },
    },
}
