# "vorntool font ..." renders glyph sheets with FreeType and writes them as PNG.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(vorntool PRIVATE PkgConfig::FREETYPE PkgConfig::PNG)
