# The animated sets live in the game library.
target_link_libraries(game_IsoSetAnimFuzz PRIVATE krellix)
