-- Story level 38: moon base 18. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 38, mapType = MapType.Moon, toughness = 1.39,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishSimple, 9, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'south' }, { EntityType.OctopusShotAware, 7, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterSimple, 2, 'northwest' }, { EntityType.OctopusSimple, 5, 'east' }, { EntityType.FloaterElectric, 1, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 5, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 3, 'northeast' }, { EntityType.FloaterSimple, 4, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 1, 'south' }, { EntityType.HoundSimple, 2, 'southwest' }, { EntityType.OctopusChaser, 4, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerSimple, 8, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 2, 'northwest' }, { EntityType.FishThrowing, 3, 'north' } } },
    },
}
