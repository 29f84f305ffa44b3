-- Story level 25: moon base 5. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 25, mapType = MapType.Moon, toughness = 1.31,
    tutorial = 'floaters',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterSimple, 3, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 6, 'west' }, { EntityType.SqueezerTurning, 2, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 1, 'north' }, { EntityType.SqueezerTurning, 1, 'southeast' }, { EntityType.OctopusShotAware, 4, 'south' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 5, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.FishSimple, 5, 'northwest' }, { EntityType.OctopusChaser, 5, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 2, 'southwest' }, { EntityType.SqueezerTurning, 2, 'south' }, { EntityType.FishThrowing, 2, 'south' } } },
    },
}
