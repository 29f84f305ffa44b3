# The map parser lives in the game library.
target_link_libraries(game_MapDataFuzz PRIVATE krellix)
