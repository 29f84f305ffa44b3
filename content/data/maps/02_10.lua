-- Story level 30: moon base 10. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 30, mapType = MapType.Moon, toughness = 1.44,
    tutorial = 'hounds',
    waves = {
        { after = 3, below = 5, groups = { { EntityType.HoundSimple, 5, 'east' } } },
        { after = 8, below = 5, groups = { { EntityType.OctopusSimple, 6, 'west' }, { EntityType.SqueezerTurning, 6, 'north' } } },
        { after = 5, below = 5, groups = { { EntityType.FishThrowing, 7, 'east' }, { EntityType.OctopusShotAware, 7, 'southwest' } } },
        { after = 7, below = 5, groups = { { EntityType.HoundSimple, 5, 'west' }, { EntityType.OctopusSimple, 5, 'south' }, { EntityType.OctopusChaser, 5, 'southeast' } } },
        { after = 8, below = 5, groups = { { EntityType.HoundSimple, 6, 'south' }, { EntityType.FishThrowing, 6, 'north' }, { EntityType.SqueezerSimple, 6, 'northeast' } } },
        { after = 6, below = 5, groups = { { EntityType.HoundSimple, 7, 'south' }, { EntityType.SqueezerTurning, 7, 'south' }, { EntityType.FloaterSimple, 7, 'northeast' } } },
    },
}
