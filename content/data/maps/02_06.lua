-- Story level 26: moon base 6. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 26, mapType = MapType.Moon, toughness = 1.38,
    gifts = { 'ElectricityGun' },
    waves = {
        { after = 3, below = 5, groups = { { EntityType.SqueezerSimple, 10, 'west' } } },
        { after = 5, below = 5, groups = { { EntityType.FishThrowing, 6, 'north' }, { EntityType.OctopusChaser, 6, 'southwest' } } },
        { after = 6, below = 5, groups = { { EntityType.OctopusChaser, 7, 'southeast' }, { EntityType.SqueezerSimple, 7, 'southeast' } } },
        { after = 6, below = 5, groups = { { EntityType.OctopusSimple, 8, 'west' }, { EntityType.OctopusChaser, 8, 'east' } } },
        { after = 7, below = 5, groups = { { EntityType.FloaterSimple, 6, 'southeast' }, { EntityType.FishSimple, 6, 'west' }, { EntityType.OctopusSimple, 6, 'north' } } },
        { after = 7, below = 5, groups = { { EntityType.FloaterSimple, 6, 'south' }, { EntityType.OctopusSimple, 6, 'north' }, { EntityType.FloaterSimple, 6, 'northwest' } } },
    },
}
