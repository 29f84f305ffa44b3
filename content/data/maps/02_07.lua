-- Story level 27: moon base 7. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 27, mapType = MapType.Moon, toughness = 1.39,
    waves = {
        { after = 3, below = 5, groups = { { EntityType.FloaterSimple, 10, 'northeast' } } },
        { after = 7, below = 5, groups = { { EntityType.SqueezerTurning, 6, 'west' }, { EntityType.OctopusShotAware, 6, 'south' } } },
        { after = 6, below = 5, groups = { { EntityType.FishSimple, 7, 'northeast' }, { EntityType.FishSimple, 7, 'southeast' } } },
        { after = 5, below = 5, groups = { { EntityType.SqueezerSimple, 8, 'west' }, { EntityType.FloaterSimple, 8, 'south' } } },
        { after = 8, below = 5, groups = { { EntityType.FishThrowing, 6, 'southeast' }, { EntityType.OctopusSimple, 6, 'southwest' }, { EntityType.FishSimple, 6, 'north' } } },
        { after = 5, below = 5, groups = { { EntityType.FloaterSimple, 6, 'northeast' }, { EntityType.OctopusChaser, 6, 'northwest' }, { EntityType.SqueezerSimple, 6, 'east' } } },
    },
}
