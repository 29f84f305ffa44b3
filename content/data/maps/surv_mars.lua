-- Survival on the Mars map: endless waves from every side. Made by content/levels/make_levels.py.
SurvivalLevel{
    mapType = MapType.Mars,
    spawns = { 'north', 'south', 'east', 'west', 'northeast', 'northwest', 'southeast', 'southwest' },
}
