#pragma once
// Vorn::Text::Line: one laid-out line: its words in reading order and its measured size (-1 until measured). It
// draws itself shifted for the horizontal alignment of its last word's format.
//
// Threads: main thread only.

#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/surface/Rect.h"
#include "engine/graphics/text/DrawBitIt.h"
#include "engine/graphics/text/Word.h"

#include <vector>

namespace Vorn {

class FontEx;

namespace Text {

class Line : public RefCounter {
public:
    Line() = default;
    ~Line() override = default;

    // width := sum of the words' widths (as measured before).
    void UpdateWidth();
    // Measures each word's height; height := the largest (0 without words).
    void UpdateHeight(FontEx* font);
    // Measures each word; width := sum of their widths.
    void Measure(FontEx* font);
    // The last word's format; null without words.
    Format* GetFormat() const;
    // Draws the words from pen.x shifted by the alignment (right: pen.w - width; centre: half that, truncated),
    // each while pen width is left.
    void Draw(DrawBitIt& it, const Rect& pen, FontEx* font);

    std::vector<SmartPtr<Word>> words;
    int height = -1;
    int width = -1;
};

} // namespace Text
} // namespace Vorn
