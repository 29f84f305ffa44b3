-- Story level 23: moon base 3. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 23, mapType = MapType.Moon, toughness = 1.33,
    waves = {
        { after = 3, below = 4, groups = { { EntityType.FishThrowing, 9, 'northeast' } } },
        { after = 8, below = 4, groups = { { EntityType.FishThrowing, 5, 'south' }, { EntityType.OctopusSimple, 5, 'northeast' } } },
        { after = 7, below = 4, groups = { { EntityType.SqueezerSimple, 6, 'northwest' }, { EntityType.OctopusShotAware, 6, 'west' } } },
        { after = 5, below = 4, groups = { { EntityType.SqueezerSimple, 7, 'north' }, { EntityType.OctopusShotAware, 7, 'southwest' } } },
        { after = 8, below = 4, groups = { { EntityType.FishThrowing, 5, 'south' }, { EntityType.OctopusSimple, 5, 'southwest' }, { EntityType.SqueezerSimple, 5, 'north' } } },
    },
}
