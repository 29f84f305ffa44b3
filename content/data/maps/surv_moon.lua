-- Survival on the Moon map: endless waves from every side. Made by content/levels/make_levels.py.
SurvivalLevel{
    mapType = MapType.Moon,
    spawns = { 'north', 'south', 'east', 'west', 'northeast', 'northwest', 'southeast', 'southwest' },
}
