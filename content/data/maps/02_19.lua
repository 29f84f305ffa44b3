-- Story level 39: moon base 19. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 39, mapType = MapType.Moon, toughness = 1.57,
    waves = {
        { after = 3, below = 6, groups = { { EntityType.SqueezerSimple, 6, 'northeast' }, { EntityType.FishThrowing, 6, 'north' } } },
        { after = 7, below = 6, groups = { { EntityType.SqueezerSimple, 7, 'west' }, { EntityType.FishThrowing, 7, 'north' } } },
        { after = 5, below = 6, groups = { { EntityType.FishSimple, 8, 'east' }, { EntityType.OctopusSimple, 8, 'northeast' } } },
        { after = 5, below = 6, groups = { { EntityType.FishSimple, 6, 'north' }, { EntityType.OctopusShotAware, 6, 'southeast' }, { EntityType.FishSimple, 6, 'southeast' } } },
        { after = 7, below = 6, groups = { { EntityType.FishThrowing, 7, 'northeast' }, { EntityType.SqueezerTurning, 7, 'south' }, { EntityType.FloaterSimple, 7, 'southeast' } } },
        { after = 8, below = 6, groups = { { EntityType.FloaterElectric, 7, 'northwest' }, { EntityType.FloaterElectric, 7, 'north' }, { EntityType.OctopusSimple, 7, 'west' } } },
        { after = 8, below = 6, groups = { { EntityType.FloaterElectric, 6, 'southeast' }, { EntityType.FishSimple, 6, 'northeast' }, { EntityType.FishThrowing, 6, 'northwest' }, { EntityType.FloaterSimple, 6, 'east' } } },
    },
}
