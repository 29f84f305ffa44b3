-- Story level 39: moon base 19. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 39, mapType = MapType.Moon, toughness = 1.40,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.SqueezerSimple, 7, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FishThrowing, 2, 'north' }, { EntityType.SqueezerSimple, 4, 'west' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'north' }, { EntityType.FishSimple, 3, 'northeast' }, { EntityType.FishSimple, 3, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusChaser, 10, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 5, 'south' }, { EntityType.FishSimple, 5, 'north' } } },
        { after = 6, below = 2, groups = { { EntityType.FishThrowing, 2, 'northwest' }, { EntityType.FishThrowing, 2, 'south' }, { EntityType.HoundSimple, 2, 'southeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 4, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FloaterElectric, 2, 'south' }, { EntityType.FloaterSimple, 4, 'southeast' } } },
    },
}
