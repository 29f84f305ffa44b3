-- Story level 56: derelict ship 16. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 56, mapType = MapType.Spaceship, toughness = 1.82,
    waves = {
        { after = 3, below = 9, groups = { { EntityType.HoundSimple, 9, 'north' }, { EntityType.FloaterSimple, 9, 'northeast' } } },
        { after = 7, below = 9, groups = { { EntityType.HoundSimple, 7, 'southeast' }, { EntityType.SqueezerSimple, 7, 'south' }, { EntityType.FishSimple, 7, 'south' } } },
        { after = 5, below = 9, groups = { { EntityType.HoundShooting, 8, 'northeast' }, { EntityType.FloaterElectric, 8, 'west' }, { EntityType.OctopusSimple, 8, 'west' } } },
        { after = 6, below = 9, groups = { { EntityType.FloaterElectric, 9, 'east' }, { EntityType.FishThrowing, 9, 'north' }, { EntityType.OctopusChaser, 9, 'southeast' } } },
        { after = 8, below = 9, groups = { { EntityType.OctopusChaser, 7, 'south' }, { EntityType.FloaterElectric, 7, 'west' }, { EntityType.HoundSimple, 7, 'west' }, { EntityType.FloaterSimple, 7, 'east' } } },
        { after = 7, below = 9, groups = { { EntityType.OctopusChaser, 8, 'south' }, { EntityType.SqueezerSimple, 8, 'east' }, { EntityType.SqueezerSimple, 8, 'east' }, { EntityType.OctopusChaser, 8, 'southwest' } } },
        { after = 8, below = 9, groups = { { EntityType.OctopusSimple, 9, 'north' }, { EntityType.FloaterElectric, 9, 'northwest' }, { EntityType.OctopusSimple, 9, 'north' }, { EntityType.HoundSimple, 9, 'south' } } },
        { after = 8, below = 9, groups = { { EntityType.HoundShooting, 9, 'southeast' }, { EntityType.HoundShooting, 9, 'northwest' }, { EntityType.FloaterSimple, 9, 'northwest' }, { EntityType.SqueezerSimple, 9, 'southwest' } } },
    },
}
