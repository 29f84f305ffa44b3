-- Story level 32: moon base 12. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 32, mapType = MapType.Moon, toughness = 1.46,
    waves = {
        { after = 3, below = 6, groups = { { EntityType.OctopusShotAware, 6, 'west' }, { EntityType.OctopusChaser, 6, 'northeast' } } },
        { after = 5, below = 6, groups = { { EntityType.SqueezerSimple, 7, 'southwest' }, { EntityType.OctopusSimple, 7, 'north' } } },
        { after = 7, below = 6, groups = { { EntityType.FishSimple, 8, 'northwest' }, { EntityType.OctopusSimple, 8, 'southwest' } } },
        { after = 7, below = 6, groups = { { EntityType.OctopusSimple, 6, 'east' }, { EntityType.HoundSimple, 6, 'north' }, { EntityType.FloaterSimple, 6, 'west' } } },
        { after = 5, below = 6, groups = { { EntityType.SqueezerSimple, 6, 'southwest' }, { EntityType.OctopusShotAware, 6, 'northwest' }, { EntityType.OctopusShotAware, 6, 'north' } } },
        { after = 7, below = 6, groups = { { EntityType.OctopusChaser, 7, 'southwest' }, { EntityType.OctopusSimple, 7, 'southeast' }, { EntityType.OctopusSimple, 7, 'north' } } },
        { after = 5, below = 6, groups = { { EntityType.HoundSimple, 6, 'west' }, { EntityType.OctopusChaser, 6, 'southwest' }, { EntityType.SqueezerTurning, 6, 'southwest' }, { EntityType.OctopusChaser, 6, 'northeast' } } },
    },
}
