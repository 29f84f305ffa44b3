-- Survival on the Spaceship map: endless waves from every side. Made by content/levels/make_levels.py.
SurvivalLevel{
    mapType = MapType.Spaceship,
    spawns = { 'north', 'south', 'east', 'west', 'northeast', 'northwest', 'southeast', 'southwest' },
}
