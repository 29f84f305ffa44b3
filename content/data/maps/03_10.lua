-- Story level 50: derelict ship 10. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 50, mapType = MapType.Spaceship, toughness = 1.73,
    waves = {
        { after = 3, below = 8, groups = { { EntityType.FloaterSimple, 8, 'northeast' }, { EntityType.FishSimple, 8, 'west' } } },
        { after = 6, below = 8, groups = { { EntityType.FloaterSimple, 6, 'northwest' }, { EntityType.OctopusShotAware, 6, 'northwest' }, { EntityType.SqueezerSimple, 6, 'south' } } },
        { after = 5, below = 8, groups = { { EntityType.FishSimple, 7, 'south' }, { EntityType.FishSimple, 7, 'northwest' }, { EntityType.SqueezerSimple, 7, 'west' } } },
        { after = 8, below = 8, groups = { { EntityType.FishSimple, 8, 'southeast' }, { EntityType.HoundShooting, 8, 'south' }, { EntityType.OctopusShotAware, 8, 'northwest' } } },
        { after = 7, below = 8, groups = { { EntityType.OctopusSimple, 7, 'west' }, { EntityType.FishSimple, 7, 'northeast' }, { EntityType.FishThrowing, 7, 'south' }, { EntityType.SqueezerSimple, 7, 'southwest' } } },
        { after = 8, below = 8, groups = { { EntityType.FloaterElectric, 7, 'southwest' }, { EntityType.OctopusChaser, 7, 'northeast' }, { EntityType.FloaterElectric, 7, 'west' }, { EntityType.HoundSimple, 7, 'south' } } },
        { after = 5, below = 8, groups = { { EntityType.HoundShooting, 8, 'south' }, { EntityType.HoundShooting, 8, 'southwest' }, { EntityType.FishThrowing, 8, 'east' }, { EntityType.FloaterSimple, 8, 'northeast' } } },
        { after = 8, below = 8, groups = { { EntityType.HoundShooting, 9, 'northwest' }, { EntityType.HoundSimple, 9, 'east' }, { EntityType.OctopusSimple, 9, 'northwest' }, { EntityType.OctopusSimple, 9, 'southeast' } } },
    },
}
