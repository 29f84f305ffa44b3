-- Story level 35: moon base 15. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 35, mapType = MapType.Moon, toughness = 1.51,
    tutorial = 'electric',
    waves = {
        { after = 3, below = 6, groups = { { EntityType.FloaterElectric, 6, 'east' } } },
        { after = 8, below = 6, groups = { { EntityType.OctopusChaser, 7, 'northwest' }, { EntityType.OctopusChaser, 7, 'northeast' } } },
        { after = 7, below = 6, groups = { { EntityType.SqueezerTurning, 8, 'north' }, { EntityType.HoundSimple, 8, 'northeast' } } },
        { after = 5, below = 6, groups = { { EntityType.FloaterElectric, 6, 'south' }, { EntityType.FishSimple, 6, 'north' }, { EntityType.HoundSimple, 6, 'north' } } },
        { after = 5, below = 6, groups = { { EntityType.FloaterSimple, 6, 'northwest' }, { EntityType.OctopusSimple, 6, 'northwest' }, { EntityType.FloaterSimple, 6, 'north' } } },
        { after = 5, below = 6, groups = { { EntityType.SqueezerSimple, 7, 'northwest' }, { EntityType.OctopusShotAware, 7, 'east' }, { EntityType.FishSimple, 7, 'east' } } },
        { after = 6, below = 6, groups = { { EntityType.FloaterElectric, 6, 'southwest' }, { EntityType.FishSimple, 6, 'south' }, { EntityType.SqueezerTurning, 6, 'east' }, { EntityType.FloaterElectric, 6, 'south' } } },
    },
}
