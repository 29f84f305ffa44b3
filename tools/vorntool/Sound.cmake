# "vorntool sound ..." decodes and encodes through the engine's sound sources.
target_link_libraries(vorntool PRIVATE vorn_sound)
