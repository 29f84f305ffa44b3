-- Story level 27: moon base 7. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 27, mapType = MapType.Moon, toughness = 1.33,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishThrowing, 4, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 3, 'northeast' }, { EntityType.SqueezerTurning, 2, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusShotAware, 5, 'northeast' }, { EntityType.SqueezerTurning, 2, 'northwest' }, { EntityType.SqueezerTurning, 2, 'northwest' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusChaser, 9, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 4, 'south' }, { EntityType.FloaterSimple, 4, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterSimple, 3, 'southeast' }, { EntityType.FishThrowing, 2, 'north' }, { EntityType.FishThrowing, 2, 'southwest' } } },
    },
}
