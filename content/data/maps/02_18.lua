-- Story level 38: moon base 18. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 38, mapType = MapType.Moon, toughness = 1.55,
    waves = {
        { after = 3, below = 6, groups = { { EntityType.FishThrowing, 6, 'southeast' }, { EntityType.OctopusShotAware, 6, 'south' } } },
        { after = 6, below = 6, groups = { { EntityType.FishSimple, 7, 'southwest' }, { EntityType.FishSimple, 7, 'north' } } },
        { after = 7, below = 6, groups = { { EntityType.FloaterElectric, 8, 'northwest' }, { EntityType.FishSimple, 8, 'northeast' } } },
        { after = 8, below = 6, groups = { { EntityType.FloaterElectric, 6, 'northeast' }, { EntityType.FloaterSimple, 6, 'southeast' }, { EntityType.SqueezerSimple, 6, 'south' } } },
        { after = 7, below = 6, groups = { { EntityType.OctopusChaser, 7, 'southeast' }, { EntityType.HoundSimple, 7, 'west' }, { EntityType.OctopusSimple, 7, 'southeast' } } },
        { after = 5, below = 6, groups = { { EntityType.HoundSimple, 7, 'north' }, { EntityType.OctopusChaser, 7, 'southwest' }, { EntityType.OctopusShotAware, 7, 'northeast' } } },
        { after = 7, below = 6, groups = { { EntityType.FloaterElectric, 6, 'east' }, { EntityType.FloaterSimple, 6, 'south' }, { EntityType.OctopusShotAware, 6, 'southeast' }, { EntityType.SqueezerTurning, 6, 'east' } } },
    },
}
