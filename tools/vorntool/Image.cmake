# "vorntool image ..." decodes through the engine's image loaders and writes PNG with libpng.
target_link_libraries(vorntool PRIVATE vorn_graphics)
