/*
 * Measures a line from its words and draws them left to right; widths have to be measured before
 * drawing, because the alignment shift and the pen steps use the stored values.
 */
#include "engine/graphics/text/Line.h"

#include <algorithm>

namespace Vorn {
namespace Text {

void Line::UpdateWidth() {
    int total = 0;
    for (const SmartPtr<Word>& w : words)
        total += w->width;
    width = total;
}

void Line::UpdateHeight(FontEx* font) {
    int tallest = 0;
    for (const SmartPtr<Word>& w : words) {
        w->UpdateHeight(font);
        tallest = std::max(tallest, w->height);
    }
    height = tallest;
}

void Line::Measure(FontEx* font) {
    for (const SmartPtr<Word>& w : words)
        w->Measure(font);
    UpdateWidth();
}

Format* Line::GetFormat() const {
    return words.empty() ? nullptr : words.back()->GetFormat();
}

void Line::Draw(DrawBitIt& it, const Rect& pen, FontEx* font) {
    if (words.empty())
        return;
    const Format* format = GetFormat();
    int align = format ? format->GetAlign() : Format::ALIGN_LEFT;
    // With pen.w 100 and width 40, right alignment gives 60 and centring 30. A line wider than the
    // pen gets a negative offset and starts left of pen.x.
    int offset = 0;
    if (align == Format::ALIGN_RIGHT)
        offset = pen.w - width;
    else if (align == Format::ALIGN_CENTER)
        offset = (pen.w - width) / 2;
    Rect r{pen.x + offset, pen.y, pen.w, pen.h};
    for (const SmartPtr<Word>& w : words) {
        if (r.w <= 0)
            break;
        w->Draw(it, r, font);
        r.x += w->width;
        r.w -= w->width;
    }
}

} // namespace Text
} // namespace Vorn
