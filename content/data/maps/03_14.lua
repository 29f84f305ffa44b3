-- Story level 54: derelict ship 14. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 54, mapType = MapType.Spaceship, toughness = 1.79,
    waves = {
        { after = 3, below = 8, groups = { { EntityType.OctopusChaser, 8, 'southwest' }, { EntityType.HoundSimple, 8, 'northeast' } } },
        { after = 8, below = 8, groups = { { EntityType.FloaterSimple, 6, 'southwest' }, { EntityType.FishThrowing, 6, 'west' }, { EntityType.FloaterSimple, 6, 'northwest' } } },
        { after = 5, below = 8, groups = { { EntityType.SqueezerSimple, 7, 'west' }, { EntityType.OctopusSimple, 7, 'southwest' }, { EntityType.HoundSimple, 7, 'southwest' } } },
        { after = 6, below = 8, groups = { { EntityType.HoundSimple, 8, 'northwest' }, { EntityType.HoundSimple, 8, 'northeast' }, { EntityType.FishThrowing, 8, 'northeast' } } },
        { after = 7, below = 8, groups = { { EntityType.OctopusShotAware, 7, 'northeast' }, { EntityType.SqueezerTurning, 7, 'southwest' }, { EntityType.FloaterElectric, 7, 'north' }, { EntityType.FishThrowing, 7, 'north' } } },
        { after = 5, below = 8, groups = { { EntityType.SqueezerTurning, 8, 'north' }, { EntityType.SqueezerSimple, 8, 'north' }, { EntityType.OctopusChaser, 8, 'east' }, { EntityType.FishThrowing, 8, 'west' } } },
        { after = 8, below = 8, groups = { { EntityType.SqueezerSimple, 8, 'southwest' }, { EntityType.FishThrowing, 8, 'east' }, { EntityType.FloaterSimple, 8, 'west' }, { EntityType.SqueezerSimple, 8, 'north' } } },
        { after = 5, below = 8, groups = { { EntityType.HoundShooting, 9, 'west' }, { EntityType.FishSimple, 9, 'southeast' }, { EntityType.FishThrowing, 9, 'southeast' }, { EntityType.FishThrowing, 9, 'northwest' } } },
    },
}
