-- Story level 53: derelict ship 13. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 53, mapType = MapType.Spaceship, toughness = 1.78,
    waves = {
        { after = 3, below = 8, groups = { { EntityType.FloaterElectric, 8, 'west' }, { EntityType.FloaterSimple, 8, 'southwest' } } },
        { after = 7, below = 8, groups = { { EntityType.HoundSimple, 6, 'northwest' }, { EntityType.FloaterSimple, 6, 'north' }, { EntityType.OctopusSimple, 6, 'east' } } },
        { after = 6, below = 8, groups = { { EntityType.OctopusChaser, 7, 'northeast' }, { EntityType.OctopusSimple, 7, 'east' }, { EntityType.OctopusSimple, 7, 'northwest' } } },
        { after = 7, below = 8, groups = { { EntityType.FloaterSimple, 8, 'west' }, { EntityType.SqueezerSimple, 8, 'east' }, { EntityType.OctopusChaser, 8, 'northwest' } } },
        { after = 8, below = 8, groups = { { EntityType.HoundSimple, 7, 'southeast' }, { EntityType.OctopusSimple, 7, 'northwest' }, { EntityType.SqueezerTurning, 7, 'east' }, { EntityType.OctopusShotAware, 7, 'southeast' } } },
        { after = 6, below = 8, groups = { { EntityType.FloaterSimple, 8, 'west' }, { EntityType.HoundShooting, 8, 'east' }, { EntityType.OctopusSimple, 8, 'southwest' }, { EntityType.HoundShooting, 8, 'southwest' } } },
        { after = 8, below = 8, groups = { { EntityType.FishSimple, 8, 'west' }, { EntityType.OctopusChaser, 8, 'south' }, { EntityType.OctopusSimple, 8, 'south' }, { EntityType.OctopusSimple, 8, 'southwest' } } },
        { after = 6, below = 8, groups = { { EntityType.HoundShooting, 9, 'northwest' }, { EntityType.SqueezerTurning, 9, 'west' }, { EntityType.OctopusSimple, 9, 'southeast' }, { EntityType.FishThrowing, 9, 'east' } } },
    },
}
