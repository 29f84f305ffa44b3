-- Story level 40: moon base 20. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 40, mapType = MapType.Moon, toughness = 1.40,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterSimple, 7, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 4, 'northeast' }, { EntityType.FishSimple, 5, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 2, 'northwest' }, { EntityType.SqueezerTurning, 2, 'southwest' }, { EntityType.HoundSimple, 2, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 3, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 5, 'west' }, { EntityType.FloaterElectric, 2, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusChaser, 4, 'northwest' }, { EntityType.OctopusShotAware, 5, 'northeast' }, { EntityType.FishSimple, 4, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 11, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 2, 'north' }, { EntityType.HoundSimple, 3, 'northwest' } } },
    },
}
