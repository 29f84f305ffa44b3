-- Survival on the Ice map: endless waves from every side. Made by content/levels/make_levels.py.
SurvivalLevel{
    mapType = MapType.Ice,
    spawns = { 'north', 'south', 'east', 'west', 'northeast', 'northwest', 'southeast', 'southwest' },
}
