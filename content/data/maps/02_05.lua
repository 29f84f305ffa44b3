-- Story level 25: moon base 5. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 25, mapType = MapType.Moon, toughness = 1.36,
    tutorial = 'floaters',
    waves = {
        { after = 3, below = 5, groups = { { EntityType.FloaterSimple, 5, 'west' } } },
        { after = 5, below = 5, groups = { { EntityType.OctopusSimple, 6, 'west' }, { EntityType.SqueezerTurning, 6, 'southwest' } } },
        { after = 5, below = 5, groups = { { EntityType.SqueezerTurning, 7, 'north' }, { EntityType.SqueezerTurning, 7, 'southeast' } } },
        { after = 7, below = 5, groups = { { EntityType.OctopusShotAware, 8, 'west' }, { EntityType.FishSimple, 8, 'east' } } },
        { after = 6, below = 5, groups = { { EntityType.FloaterSimple, 6, 'south' }, { EntityType.OctopusShotAware, 6, 'northwest' }, { EntityType.FishThrowing, 6, 'northwest' } } },
        { after = 5, below = 5, groups = { { EntityType.FloaterSimple, 6, 'east' }, { EntityType.FloaterSimple, 6, 'south' }, { EntityType.OctopusShotAware, 6, 'southeast' } } },
    },
}
