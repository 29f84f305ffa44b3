-- Story level 37: moon base 17. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 37, mapType = MapType.Moon, toughness = 1.54,
    waves = {
        { after = 3, below = 6, groups = { { EntityType.FloaterElectric, 6, 'south' }, { EntityType.FloaterElectric, 6, 'north' } } },
        { after = 8, below = 6, groups = { { EntityType.FishSimple, 7, 'southwest' }, { EntityType.HoundSimple, 7, 'south' } } },
        { after = 8, below = 6, groups = { { EntityType.FloaterElectric, 8, 'northeast' }, { EntityType.FishThrowing, 8, 'southeast' } } },
        { after = 7, below = 6, groups = { { EntityType.OctopusChaser, 6, 'north' }, { EntityType.OctopusShotAware, 6, 'southeast' }, { EntityType.OctopusShotAware, 6, 'northeast' } } },
        { after = 8, below = 6, groups = { { EntityType.FishThrowing, 7, 'northwest' }, { EntityType.FloaterElectric, 7, 'north' }, { EntityType.HoundSimple, 7, 'west' } } },
        { after = 5, below = 6, groups = { { EntityType.OctopusShotAware, 7, 'north' }, { EntityType.OctopusSimple, 7, 'northwest' }, { EntityType.OctopusShotAware, 7, 'west' } } },
        { after = 6, below = 6, groups = { { EntityType.FloaterElectric, 6, 'northwest' }, { EntityType.FishSimple, 6, 'east' }, { EntityType.OctopusSimple, 6, 'north' }, { EntityType.SqueezerSimple, 6, 'northeast' } } },
    },
}
