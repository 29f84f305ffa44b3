-- Story level 29: moon base 9. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 29, mapType = MapType.Moon, toughness = 1.34,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.SqueezerTurning, 4, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 4, 'northeast' }, { EntityType.OctopusShotAware, 7, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 2, 'north' }, { EntityType.OctopusSimple, 5, 'south' }, { EntityType.FloaterSimple, 2, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusShotAware, 14, 'southwest' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 5, 'southeast' }, { EntityType.FloaterSimple, 4, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusChaser, 3, 'west' }, { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.FishThrowing, 2, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterSimple, 8, 'southeast' } } },
    },
}
