-- Story level 22: moon base 2. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 22, mapType = MapType.Moon, toughness = 1.30,
    gifts = { 'Flamer' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusChaser, 8, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.OctopusSimple, 6, 'southwest' }, { EntityType.OctopusChaser, 4, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 1, 'northwest' }, { EntityType.OctopusShotAware, 4, 'west' }, { EntityType.SqueezerTurning, 1, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FishSimple, 9, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.OctopusSimple, 7, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'northeast' }, { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.SqueezerSimple, 2, 'east' } } },
    },
}
