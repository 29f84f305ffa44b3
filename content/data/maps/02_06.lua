-- Story level 26: moon base 6. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 26, mapType = MapType.Moon, toughness = 1.32,
    gifts = { 'ElectricityGun' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FloaterSimple, 6, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.FishThrowing, 2, 'west' }, { EntityType.FishThrowing, 2, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 2, 'north' }, { EntityType.FloaterSimple, 2, 'east' }, { EntityType.FishThrowing, 2, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterSimple, 7, 'southeast' } } },
        { after = 4, below = 2, groups = { { EntityType.SqueezerSimple, 4, 'north' }, { EntityType.FishThrowing, 2, 'west' } } },
        { after = 4, below = 2, groups = { { EntityType.FloaterSimple, 2, 'east' }, { EntityType.SqueezerSimple, 2, 'southwest' }, { EntityType.FishThrowing, 2, 'northwest' } } },
    },
}
