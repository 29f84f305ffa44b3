#pragma once
// The developer console's built-in pictures, drawn by us as text and built into surfaces without asset files:
// the 512 x 16 glyph sheet of the 6 x 8 console font (cells of 6 x 8, 85 per row, code c at cell c - 32) and the
// 32 x 32 disk and network activity images (magenta transparent). All are RGB565. Any thread may build them; GL
// objects are made at the first draw.

#include "engine/base/SmartPtr.h"

namespace Vorn {

class Surface;

namespace ConsoleImages {

constexpr int kSheetWidth = 512;
constexpr int kSheetHeight = 16;

// The glyph sheet; its colour key is black, switched on by the console while it draws.
SmartPtr<Surface> MakeFont();
// The floppy disk and the wireless symbol, colour keyed (magenta).
SmartPtr<Surface> MakeDiskImage();
SmartPtr<Surface> MakeNetworkImage();

// The picture of one glyph: 8 rows of 6 characters, '.' white, ' ' black, '+' '@' '#' colours; null for codes
// the sheet leaves empty.
const char* GlyphPicture(int code);

} // namespace ConsoleImages
} // namespace Vorn
