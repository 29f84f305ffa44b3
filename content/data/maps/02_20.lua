-- Story level 40: moon base 20. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 40, mapType = MapType.Moon, toughness = 1.58,
    waves = {
        { after = 3, below = 7, groups = { { EntityType.FloaterSimple, 7, 'north' }, { EntityType.SqueezerSimple, 7, 'northeast' } } },
        { after = 8, below = 7, groups = { { EntityType.SqueezerSimple, 8, 'east' }, { EntityType.FishSimple, 8, 'northeast' } } },
        { after = 5, below = 7, groups = { { EntityType.OctopusSimple, 6, 'east' }, { EntityType.OctopusSimple, 6, 'west' }, { EntityType.FloaterElectric, 6, 'southwest' } } },
        { after = 5, below = 7, groups = { { EntityType.OctopusChaser, 7, 'northwest' }, { EntityType.OctopusShotAware, 7, 'northeast' }, { EntityType.FishSimple, 7, 'east' } } },
        { after = 7, below = 7, groups = { { EntityType.FishThrowing, 8, 'north' }, { EntityType.FishSimple, 8, 'northwest' }, { EntityType.SqueezerSimple, 8, 'east' } } },
        { after = 5, below = 7, groups = { { EntityType.OctopusChaser, 7, 'northeast' }, { EntityType.SqueezerTurning, 7, 'southwest' }, { EntityType.OctopusChaser, 7, 'west' }, { EntityType.FloaterSimple, 7, 'southeast' } } },
        { after = 5, below = 7, groups = { { EntityType.OctopusChaser, 8, 'west' }, { EntityType.FloaterElectric, 8, 'north' }, { EntityType.OctopusShotAware, 8, 'southwest' }, { EntityType.FloaterElectric, 8, 'northeast' } } },
        { after = 8, below = 7, groups = { { EntityType.FloaterElectric, 8, 'west' }, { EntityType.SqueezerSimple, 8, 'southwest' }, { EntityType.FloaterSimple, 8, 'south' }, { EntityType.FloaterSimple, 8, 'northwest' } } },
    },
}
