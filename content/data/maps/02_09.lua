-- Story level 29: moon base 9. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 29, mapType = MapType.Moon, toughness = 1.42,
    waves = {
        { after = 3, below = 5, groups = { { EntityType.OctopusShotAware, 11, 'northwest' } } },
        { after = 8, below = 5, groups = { { EntityType.SqueezerTurning, 6, 'south' }, { EntityType.FishSimple, 6, 'southeast' } } },
        { after = 6, below = 5, groups = { { EntityType.OctopusSimple, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'southwest' } } },
        { after = 8, below = 5, groups = { { EntityType.FishSimple, 8, 'south' }, { EntityType.FloaterSimple, 8, 'northwest' } } },
        { after = 6, below = 5, groups = { { EntityType.SqueezerSimple, 6, 'southwest' }, { EntityType.OctopusChaser, 6, 'west' }, { EntityType.FishThrowing, 6, 'southeast' } } },
        { after = 8, below = 5, groups = { { EntityType.FloaterSimple, 7, 'southeast' }, { EntityType.SqueezerTurning, 7, 'northeast' }, { EntityType.SqueezerSimple, 7, 'southeast' } } },
    },
}
