// Everything the console puts on the screen: 6 x 8 bitmap text with colour escapes, the console view, the
// activity lights, the plot strip, pool statistics and the fatal-error screen. Main (GL) thread only.

#include "engine/application/console/DebugOverlay.h"

#include "engine/application/console/DebugPlot.h"
#include "engine/base/AllocPool.h"
#include "engine/graphics/postprocess/Tint.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/network/NetAccess.h"
#include "engine/vfs/VfsAccess.h"

#include <algorithm>
#include <cstdio>

namespace Vorn {
namespace {

// Every position in the console is worked out from this 6 x 8 cell. The drawing code below also
// writes the 6 and the 8 as plain numbers, so a font of another size needs changes there too.
constexpr int kGlyphWidth = 6;
constexpr int kGlyphHeight = 8;
constexpr int kCellsPerRow = 85;
constexpr int kReplacementCell = 163 - 32;

const Color kWhite{255, 255, 255, 255};
const Color kGrey{128, 128, 128, 255};
const Color kShade{0, 0, 0, 192};
const Color kStrip{0, 0, 0, 128};
const Color kBarRed{255, 0, 0, 255};

// Finds the cell of a character in the font image, whose first cell is character 32 and whose rows
// hold 85 cells. 'A' is 65, cell 33, at x 198, y 0. Characters outside 32 to 185 get cell 131,
// which is column 46 of the second row, at x 276, y 8.
Rect GlyphRect(unsigned char c) {
    int cell = c >= 32 && c <= 185 ? c - 32 : kReplacementCell;
    return Rect{kGlyphWidth * (cell % kCellsPerRow), kGlyphHeight * (cell / kCellsPerRow), kGlyphWidth,
                kGlyphHeight};
}

} // namespace

// Walks the bytes with a pen that moves right only; y never changes, so a text is one row. Bytes
// are read as unsigned, because the marker and frame glyphs lie above 127. A colour escape is 0x01
// and three component bytes, and it holds until the next escape or the end of this text. A zero
// component would end the string, so 1 is the lowest that can be written.
void DebugOverlay::DrawText(Surface* target, int x, int y, const char* text) {
    if (!target || !text || !font)
        return;
    int pen = x;
    bool tinted = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (*p == 0x01) {
            // A text that ends inside the escape stops at its terminator.
            if (!p[1] || !p[2] || !p[3])
                return;
            tint->SetColor(float(p[1]) / 255.0f, float(p[2]) / 255.0f, float(p[3]) / 255.0f);
            tinted = true;
            p += 3;
            continue;
        }
        // A tab is a fixed advance of 16 pixels and does not align to columns.
        if (*p == 0x09) {
            pen += 16;
            continue;
        }
        Rect cell = GlyphRect(*p);
        // Text without an escape is copied in the font's own colours; after the first escape each
        // glyph goes through the tint set above.
        if (tinted)
            tint->Apply(font, target, pen, y, cell);
        else
            target->Blit(float(pen), float(y), font, cell);
        pen += kGlyphWidth;
    }
}

void DebugOverlay::Render(Surface* target) {
    if (!target)
        return;
    // The fatal-error screen wins over an open console, and either one replaces the instruments
    // completely.
    if (IsFatalErrorShown()) {
        RenderFatalError(target);
        return;
    }
    if (IsOpen()) {
        RenderConsole(target);
        return;
    }
    RenderInstruments(target);
}

void DebugOverlay::RenderInstruments(Surface* target) {
    const int W = target->width, H = target->height;
    if (showDiskIndicator) {
        // exchange reads and clears the flag in one step, so the light shows for one draw per
        // noted access, and an access noted meanwhile stays for the next. It comes before the
        // image test, so the flag is cleared even without an image.
        if (g_vfsAccess.exchange(false, std::memory_order_relaxed) && diskImage)
            target->Blit(float(W - diskImage->width), float(H - diskImage->height), diskImage,
                         Rect{0, 0, diskImage->width, diskImage->height});
        // The network light sits to the left of the disk light's place, whether or not that one is
        // lit, so it needs the disk image's width as well.
        if (g_netAccess.exchange(false, std::memory_order_relaxed) && networkImage && diskImage)
            target->Blit(float(W - diskImage->width - networkImage->width), float(H - networkImage->height),
                         networkImage, Rect{0, 0, networkImage->width, networkImage->height});
    }
    // Holds the plots that exist, packed from the left, so a missing one leaves no gap. The size
    // must match the list in the loop below.
    DebugPlot* plots[4];
    int n = 0;
    for (DebugPlot* plot : {fpsPlot.Get(), memoryPlot.Get(), videoMemoryPlot.Get(), counterPlot.Get()})
        if (plot)
            plots[n++] = plot;
    if (n > 0) {
        target->FillRectangle(0, float(H - 100), float(W), float(H), kStrip);
        // Each plot gets an equal column with a 10 pixel margin on both sides. With W = 800 and
        // three plots a column is 266 wide, and the areas start at x 10, 276 and 542, each 246
        // wide.
        int column = W / n;
        for (int k = 0; k < n; ++k)
            plots[k]->Render(target, Rect{10 + k * column, H - 90, column - 20, 80}, this);
    }
    if (showPoolStats)
        RenderPoolStats(target);
}

void DebugOverlay::RenderPoolStats(Surface* target) {
    AllocPool* pool = AllocPool::GetInstance();
    if (!pool)
        return;
    std::size_t count = pool->GetPoolCount();
    int y = 32;
    for (std::size_t i = 0; i < count; ++i, y += 8) {
        AllocPool::PoolInfo info{};
        if (!pool->GetPoolInfo(i, info))
            break;
        char text[32];
        // The cap keeps the label to five characters, 30 pixels, so it ends before the bar at x
        // 41.
        std::snprintf(text, sizeof text, "%5i", int(std::min<std::size_t>(info.blockSize, 99999)));
        DrawText(target, 0, y, text);
        target->FillRectangle(41, float(y), 147, float(y + 6), kStrip);
        target->DrawRectangle(42.5f, float(y) + 1.5f, 146.5f, float(y) + 5.5f, kWhite);
        // The percentage is also the bar's length in pixels: 30 of 120 blocks give 25, a fill from
        // x 44 to 69. An empty pool gives 0 instead of a division by zero, and the inner min keeps
        // the fill inside the frame.
        std::size_t used = info.blockCount ? std::min(info.inUse, info.blockCount) * 100 / info.blockCount : 0;
        target->FillRectangle(44, float(y + 2), float(44 + int(used)), float(y + 4), kBarRed);
    }
}

void DebugOverlay::RenderConsole(Surface* target) {
    const int W = target->width, H = target->height;
    if (!font)
        return;
    // Set on the shared font for the length of this method and cleared on its last line. There is
    // no return in between; a new one would leave the flag set for later texts.
    font->flags |= Surface::FLAG_COLOR_KEY;   // transparent glyph backgrounds over the shaded game
    target->FillRectangle(0, 0, float(W), float(H), kShade);
    drawText.assign("> ");
    drawText += input;
    DrawText(target, 0, H - 8, drawText.c_str());
    if (blinkPhase > 0.0f) {
        // The cursor is a line under the cell after the input. The prompt takes two cells, so the
        // input "help" puts it from x 36 to 42.
        float n = float(input.size());
        target->DrawLine(6 * n + 12, float(H - 1), 6 * n + 18, float(H - 1), kWhite);
    }

    // Three rows are kept free: the upper scroll marker, the lower one and the input. A height of
    // 480 leaves 57 text rows.
    int rows = std::max(0, H / 8 - 3);
    int count, first, startRow;
    {
        // Copy what is shown, so other threads may print while the glyphs are drawn.
        std::lock_guard<std::mutex> guard(linesMutex);
        count = int(lines.size());
        // Stops scrolling at the oldest line and stores the result, so a later scroll down reacts
        // at once. With 100 lines and 57 rows the offset is at most 43.
        if (rows < count && count - rows < scrollOffset)
            scrollOffset = count - rows;
        first = std::max(0, count - rows - scrollOffset);
        // A short history sits at the bottom, next to the input: 5 lines in 57 rows start at row
        // 52.
        startRow = std::max(0, rows - count);
        int shown = std::min(rows - startRow, count - first);
        // The buffer only grows, so its strings can reuse their storage from frame to frame.
        // Entries past shown are left over from earlier frames and must not be drawn.
        if (int(drawLines.size()) < shown)
            drawLines.resize(std::size_t(shown));
        for (int i = 0; i < shown; ++i)
            drawLines[std::size_t(i)].assign(lines[std::size_t(first + i)]);
    }
    if (first > 0)
        DrawText(target, 0, 0, " \xA0\xA0\xA0");
    int last = first;
    for (int r = startRow; r < rows && first + (r - startRow) < count; ++r) {
        const NarrowString& line = drawLines[std::size_t(r - startRow)];
        if (horizontalScroll > 0) {
            drawText.assign("\xA2");
            // The scroll drops bytes, escapes included, from the front of the line. append throws
            // when the start lies past the end, hence the limit to the line's size.
            drawText.append(line, std::min(std::size_t(horizontalScroll), line.size()));
        } else {
            drawText.assign(line);
        }
        DrawText(target, 0, 8 * (r + 1), drawText.c_str());
        last = first + (r - startRow) + 1;
    }
    if (last < count)
        DrawText(target, 0, H - 16, " \xA1\xA1\xA1");
    if (first > 0 || last < count) {
        target->DrawRectangle(float(W) - 5.5f, 2.5f, float(W) - 1.5f, float(H) - 1.5f, kGrey);
        float s = float(H - 6) / float(count);
        target->FillRectangle(float(W - 5), float(int(float(first) * s) + 4), float(W - 4),
                              float(int(float(last) * s) + 4), kGrey);
    }
    font->flags &= ~Surface::FLAG_COLOR_KEY;
}

void DebugOverlay::RenderFatalError(Surface* target) {
    const int W = target->width;
    const NarrowString& message = g_debugOverlayExceptionText;
    // Long messages are cut to the screen's width rather than drawn off its edge.
    std::size_t maxLength = std::max(15, W / 6 - 4);
    // The least length of 15 fits the title, which is that long. Together with the frame and a
    // blank on each side the box is length + 4 cells wide, which the centring below relies on.
    std::size_t length = std::max<std::size_t>(15, std::min(message.size(), maxLength));
    int x = (W - 6 * int(length + 4)) / 2;
    // Builds one row of the box: colour escape, left edge, length + 2 inner cells, right edge. The
    // text overwrites inner cells from at onwards and is cut to those left, so the row keeps its
    // width.
    auto row = [&](int y, char left, char middle, char right, const char* text, std::size_t at) {
        drawText.assign("\x01\xF7\x20\x01");
        drawText.push_back(left);
        std::size_t start = drawText.size();
        drawText.append(length + 2, middle);
        if (text) {
            std::size_t n = std::min(std::char_traits<char>::length(text), length + 2 - std::min(at, length + 2));
            drawText.replace(start + at, n, text, n);
        }
        drawText.push_back(right);
        DrawText(target, x, y, drawText.c_str());
    };
    const char border = char(179), side = char(180);
    row(100, char(164), border, char(165), nullptr, 0);
    row(108, side, ' ', side, nullptr, 0);
    // Centres the 15 characters in the box, less one cell for the left edge: a length of 30 gives
    // 19 / 2 - 1 = 8. The row is drawn blank in the other half of the blink.
    row(116, side, ' ', side, blinkPhase > 0.0f ? "GURU MEDITATION" : nullptr,
        std::size_t(std::max(0, int(length - 11) / 2 - 1)));
    row(124, side, ' ', side, nullptr, 0);
    NarrowString shown(message.substr(0, length));
    row(132, side, ' ', side, shown.c_str(), 1);
    row(140, side, ' ', side, nullptr, 0);
    row(148, char(166), border, char(167), nullptr, 0);
}

} // namespace Vorn
