-- Story level 51: derelict ship 11. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 51, mapType = MapType.Spaceship, toughness = 1.75,
    waves = {
        { after = 3, below = 8, groups = { { EntityType.SqueezerSimple, 8, 'east' }, { EntityType.SqueezerSimple, 8, 'west' } } },
        { after = 7, below = 8, groups = { { EntityType.HoundSimple, 6, 'northeast' }, { EntityType.FishThrowing, 6, 'southwest' }, { EntityType.HoundSimple, 6, 'northwest' } } },
        { after = 7, below = 8, groups = { { EntityType.FishThrowing, 7, 'northeast' }, { EntityType.FishThrowing, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'north' } } },
        { after = 7, below = 8, groups = { { EntityType.OctopusSimple, 8, 'southwest' }, { EntityType.HoundShooting, 8, 'east' }, { EntityType.FishSimple, 8, 'northeast' } } },
        { after = 5, below = 8, groups = { { EntityType.FloaterSimple, 7, 'west' }, { EntityType.OctopusSimple, 7, 'southwest' }, { EntityType.OctopusChaser, 7, 'southwest' }, { EntityType.OctopusSimple, 7, 'north' } } },
        { after = 7, below = 8, groups = { { EntityType.FloaterElectric, 7, 'south' }, { EntityType.OctopusChaser, 7, 'southwest' }, { EntityType.OctopusSimple, 7, 'southeast' }, { EntityType.FishThrowing, 7, 'west' } } },
        { after = 5, below = 8, groups = { { EntityType.OctopusShotAware, 8, 'southwest' }, { EntityType.HoundSimple, 8, 'east' }, { EntityType.FloaterElectric, 8, 'northwest' }, { EntityType.FloaterSimple, 8, 'southwest' } } },
        { after = 7, below = 8, groups = { { EntityType.HoundShooting, 9, 'southwest' }, { EntityType.HoundShooting, 9, 'north' }, { EntityType.FishThrowing, 9, 'north' }, { EntityType.FloaterSimple, 9, 'south' } } },
    },
}
