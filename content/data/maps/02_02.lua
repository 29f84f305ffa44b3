-- Story level 22: moon base 2. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 22, mapType = MapType.Moon, toughness = 1.31,
    gifts = { 'Flamer' },
    waves = {
        { after = 3, below = 4, groups = { { EntityType.OctopusShotAware, 9, 'west' } } },
        { after = 7, below = 4, groups = { { EntityType.OctopusSimple, 5, 'southwest' }, { EntityType.OctopusShotAware, 5, 'south' } } },
        { after = 5, below = 4, groups = { { EntityType.FishThrowing, 6, 'south' }, { EntityType.OctopusShotAware, 6, 'northeast' } } },
        { after = 5, below = 4, groups = { { EntityType.OctopusChaser, 7, 'east' }, { EntityType.SqueezerTurning, 7, 'southeast' } } },
        { after = 6, below = 4, groups = { { EntityType.FishThrowing, 5, 'north' }, { EntityType.SqueezerTurning, 5, 'northeast' }, { EntityType.OctopusChaser, 5, 'southeast' } } },
    },
}
