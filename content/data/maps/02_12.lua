-- Story level 32: moon base 12. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 32, mapType = MapType.Moon, toughness = 1.36,
    waves = {
        { after = 3, below = 2, groups = { { EntityType.OctopusShotAware, 13, 'west' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusChaser, 5, 'northeast' }, { EntityType.FishThrowing, 2, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 5, 'north' }, { EntityType.OctopusShotAware, 5, 'northwest' }, { EntityType.HoundSimple, 2, 'northwest' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 5, 'southwest' } } },
        { after = 6, below = 2, groups = { { EntityType.SqueezerTurning, 3, 'north' }, { EntityType.HoundSimple, 3, 'east' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 5, 'southwest' }, { EntityType.FishThrowing, 2, 'west' }, { EntityType.HoundSimple, 2, 'northeast' } } },
        { after = 4, below = 2, groups = { { EntityType.HoundSimple, 5, 'southwest' } } },
    },
}
