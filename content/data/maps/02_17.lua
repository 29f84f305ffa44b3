-- Story level 37: moon base 17. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 37, mapType = MapType.Moon, toughness = 1.39,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishSimple, 9, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 2, 'north' }, { EntityType.FishSimple, 5, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 2, 'south' }, { EntityType.FishSimple, 3, 'southwest' }, { EntityType.FloaterElectric, 1, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 5, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 5, 'north' }, { EntityType.OctopusShotAware, 8, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 2, 'northeast' }, { EntityType.FloaterElectric, 1, 'northwest' }, { EntityType.FishSimple, 4, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 4, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 2, 'north' }, { EntityType.FloaterSimple, 4, 'west' } } },
    },
}
