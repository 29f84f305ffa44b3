-- Story level 36: moon base 16. Made by content/levels/make_levels.py; edit the tables there.
StoryLevel{
    storyLevel = 36, mapType = MapType.Moon, toughness = 1.38,
    gifts = { 'Railgun' },
    waves = {
        { after = 3, below = 2, groups = { { EntityType.FishSimple, 9, 'north' } } },
        { after = 4, below = 2, groups = { { EntityType.OctopusSimple, 7, 'northeast' }, { EntityType.FloaterElectric, 2, 'south' } } },
        { after = 5, below = 2, groups = { { EntityType.HoundSimple, 2, 'east' }, { EntityType.SqueezerSimple, 2, 'northeast' }, { EntityType.FishThrowing, 2, 'southeast' } } },
        { after = 6, below = 2, groups = { { EntityType.HoundSimple, 5, 'northeast' } } },
        { after = 5, below = 2, groups = { { EntityType.OctopusShotAware, 8, 'southeast' }, { EntityType.HoundSimple, 3, 'southwest' } } },
        { after = 4, below = 2, groups = { { EntityType.FishSimple, 4, 'southeast' }, { EntityType.FloaterElectric, 1, 'west' }, { EntityType.FishThrowing, 2, 'east' } } },
        { after = 6, below = 2, groups = { { EntityType.FloaterElectric, 4, 'southwest' } } },
    },
}
