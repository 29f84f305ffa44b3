-- Story level 36: moon base 16. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 36, mapType = MapType.Moon, toughness = 1.52,
    gifts = { 'Railgun' },
    waves = {
        { after = 3, below = 6, groups = { { EntityType.FishSimple, 6, 'north' }, { EntityType.OctopusSimple, 6, 'northeast' } } },
        { after = 6, below = 6, groups = { { EntityType.OctopusShotAware, 7, 'north' }, { EntityType.HoundSimple, 7, 'east' } } },
        { after = 5, below = 6, groups = { { EntityType.SqueezerTurning, 8, 'southeast' }, { EntityType.FishSimple, 8, 'northeast' } } },
        { after = 6, below = 6, groups = { { EntityType.FloaterElectric, 6, 'southeast' }, { EntityType.FloaterSimple, 6, 'southeast' }, { EntityType.FishSimple, 6, 'southeast' } } },
        { after = 6, below = 6, groups = { { EntityType.FishThrowing, 7, 'east' }, { EntityType.OctopusShotAware, 7, 'southwest' }, { EntityType.SqueezerSimple, 7, 'northeast' } } },
        { after = 8, below = 6, groups = { { EntityType.FloaterSimple, 7, 'northwest' }, { EntityType.HoundSimple, 7, 'east' }, { EntityType.OctopusSimple, 7, 'southeast' } } },
        { after = 5, below = 6, groups = { { EntityType.FloaterElectric, 6, 'east' }, { EntityType.SqueezerSimple, 6, 'southeast' }, { EntityType.FishSimple, 6, 'west' }, { EntityType.FloaterSimple, 6, 'northeast' } } },
    },
}
