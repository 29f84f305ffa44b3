-- Story level 43: derelict ship 3. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 43, mapType = MapType.Spaceship, toughness = 1.63,
    gifts = { 'Ripper' },
    waves = {
        { after = 3, below = 7, groups = { { EntityType.OctopusSimple, 7, 'northeast' }, { EntityType.OctopusChaser, 7, 'southwest' } } },
        { after = 5, below = 7, groups = { { EntityType.FishSimple, 8, 'south' }, { EntityType.FloaterSimple, 8, 'southwest' } } },
        { after = 8, below = 7, groups = { { EntityType.HoundSimple, 6, 'southeast' }, { EntityType.FloaterElectric, 6, 'northwest' }, { EntityType.FloaterElectric, 6, 'southeast' } } },
        { after = 5, below = 7, groups = { { EntityType.OctopusChaser, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'south' }, { EntityType.FishThrowing, 7, 'east' } } },
        { after = 6, below = 7, groups = { { EntityType.OctopusChaser, 8, 'southwest' }, { EntityType.OctopusChaser, 8, 'southeast' }, { EntityType.FloaterElectric, 8, 'northeast' } } },
        { after = 7, below = 7, groups = { { EntityType.FishThrowing, 7, 'south' }, { EntityType.OctopusSimple, 7, 'north' }, { EntityType.OctopusChaser, 7, 'north' }, { EntityType.OctopusChaser, 7, 'northeast' } } },
        { after = 7, below = 7, groups = { { EntityType.OctopusShotAware, 8, 'south' }, { EntityType.FloaterElectric, 8, 'north' }, { EntityType.OctopusShotAware, 8, 'southwest' }, { EntityType.HoundShooting, 8, 'northwest' } } },
        { after = 7, below = 7, groups = { { EntityType.HoundShooting, 8, 'southwest' }, { EntityType.OctopusChaser, 8, 'east' }, { EntityType.OctopusShotAware, 8, 'northwest' }, { EntityType.OctopusSimple, 8, 'northeast' } } },
    },
}
