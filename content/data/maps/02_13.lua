-- Story level 33: moon base 13. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 33, mapType = MapType.Moon, toughness = 1.36,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.SqueezerTurning, 4, 'east' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 5, 'west' }, { EntityType.HoundSimple, 2, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.FishSimple, 3, 'east' }, { EntityType.FishSimple, 3, 'northwest' }, { EntityType.FishSimple, 3, 'southwest' } } },
        { after = 5, below = 2, groups = { { EntityType.SqueezerTurning, 5, 'south' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 3, 'northeast' }, { EntityType.HoundSimple, 3, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'southeast' }, { EntityType.HoundSimple, 2, 'northeast' }, { EntityType.FishSimple, 3, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 5, 'north' } } },
    },
}
