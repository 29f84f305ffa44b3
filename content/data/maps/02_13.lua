-- Story level 33: moon base 13. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 33, mapType = MapType.Moon, toughness = 1.48,
    waves = {
        { after = 3, below = 6, groups = { { EntityType.OctopusChaser, 6, 'west' }, { EntityType.SqueezerTurning, 6, 'southwest' } } },
        { after = 8, below = 6, groups = { { EntityType.HoundSimple, 7, 'east' }, { EntityType.HoundSimple, 7, 'northwest' } } },
        { after = 8, below = 6, groups = { { EntityType.FloaterSimple, 8, 'northeast' }, { EntityType.OctopusShotAware, 8, 'northeast' } } },
        { after = 6, below = 6, groups = { { EntityType.SqueezerTurning, 6, 'southwest' }, { EntityType.OctopusSimple, 6, 'southeast' }, { EntityType.SqueezerTurning, 6, 'northwest' } } },
        { after = 7, below = 6, groups = { { EntityType.OctopusShotAware, 6, 'north' }, { EntityType.FishSimple, 6, 'northeast' }, { EntityType.SqueezerSimple, 6, 'south' } } },
        { after = 7, below = 6, groups = { { EntityType.OctopusShotAware, 7, 'northwest' }, { EntityType.SqueezerSimple, 7, 'northeast' }, { EntityType.FishSimple, 7, 'north' } } },
        { after = 7, below = 6, groups = { { EntityType.HoundSimple, 6, 'northeast' }, { EntityType.HoundSimple, 6, 'southeast' }, { EntityType.FishThrowing, 6, 'east' }, { EntityType.OctopusShotAware, 6, 'north' } } },
    },
}
