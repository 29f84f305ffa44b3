-- Story level 35: moon base 15. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 35, mapType = MapType.Moon, toughness = 1.38,
    tutorial = 'electric',
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterElectric, 2, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 3, 'east' }, { EntityType.FishThrowing, 2, 'northwest' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 2, 'southeast' }, { EntityType.SqueezerTurning, 2, 'north' }, { EntityType.FishThrowing, 2, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 10, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusSimple, 8, 'north' }, { EntityType.OctopusShotAware, 8, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'north' }, { EntityType.FishSimple, 4, 'southwest' }, { EntityType.OctopusSimple, 5, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterElectric, 4, 'northwest' } } },
    },
}
