# The iso sets live in the game library; coverage feedback inside it too.
target_link_libraries(game_IsoSetFuzz PRIVATE krellix)
target_compile_options(krellix PRIVATE -fsanitize=fuzzer-no-link)
