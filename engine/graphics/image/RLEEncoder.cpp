/*
 * Turns rows of blue, green, red, alpha pixels into tagged runs. Encode sorts each pixel into a
 * class by its 5-bit alpha and feeds it to a RowWriter, which holds back one run until the next
 * pixel cannot join it or its count is full. Emit must follow a row's last pixel, or its final run
 * is lost. Each finished row goes out behind a 0x0A byte and its 16-bit length, and FromPixelData
 * wraps the result in a PixelDataRLE.
 */
#include "engine/graphics/image/RLEEncoder.h"

#include "engine/base/Console.h"

namespace Vorn {

namespace {

enum Class { TRANSPARENT, TRANSLUCENT, OPAQUE };

struct Entry {
    uint8_t alpha5;
    uint16_t colour;
    bool operator==(const Entry& o) const { return alpha5 == o.alpha5 && colour == o.colour; }
};

void Put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// One row's runs; the pending fill or literal of the current class lives here until it is emitted.
class RowWriter {
public:
    explicit RowWriter(std::vector<uint8_t>& row) : row(row) {}

    // The old run is flushed before pendingClass changes, because Emit picks the tag from it. For
    // opaque pixels A B B B, A starts a fill of one, the first B makes it the literal A B, the
    // second B emits that literal and starts a new fill, and the third raises its count to 2.
    void Pixel(Class c, const Entry& e) {
        if (c != pendingClass)
            Emit();
        pendingClass = c;
        if (c == TRANSPARENT) {
            ++transparent;
            // Keeps the count within Put16's two bytes: 70000 transparent pixels become runs of
            // 65535 and 4465.
            if (transparent == 0xFFFF)
                Emit();
            return;
        }
        if (entries.empty()) {
            entries.push_back(e);
            fill = true;
        } else if (fill) {
            if (e == entries[0]) {
                ++fillCount;
            } else if (fillCount == 1) {
                fill = false; // a fill of one becomes a literal of two
                entries.push_back(e);
            } else {
                Emit();
                pendingClass = c;
                entries.push_back(e); // a literal of one
            }
        } else if (!(e == entries.back())) {
            entries.push_back(e);
        } else if (entries.size() == 1) {
            // A literal of one meets its equal and turns back into a fill, so A A B B ends as two
            // fills of 2.
            fill = true;
            fillCount = 2;
        } else {
            // The equal pixel starts a fill of its own; the literal keeps everything before it.
            Emit();
            pendingClass = c;
            entries.push_back(e);
            fill = true;
        }
        if (fill ? fillCount == 0xFFFF : entries.size() == 0xFFFF) {
            Emit();
            pendingClass = c;
        }
    }

    // With nothing pending this writes nothing, so a row's closing call adds no empty run after a
    // full one.
    void Emit() {
        if (pendingClass == TRANSPARENT) {
            if (transparent > 0) {
                row.push_back(0);
                Put16(row, transparent);
            }
            transparent = 0;
        } else if (!entries.empty()) {
            const bool translucent = pendingClass == TRANSLUCENT;
            if (fill) {
                row.push_back(translucent ? 3 : 4);
                Put16(row, fillCount);
                PutEntry(entries[0], translucent);
            } else {
                row.push_back(translucent ? 1 : 2);
                Put16(row, unsigned(entries.size()));
                for (const Entry& e : entries)
                    PutEntry(e, translucent);
            }
        }
        entries.clear();
        fill = false;
        fillCount = 1;
    }

private:
    // The opaque tags 2 and 4 already imply the alpha, so only translucent entries spend a third
    // byte on it.
    void PutEntry(const Entry& e, bool translucent) {
        if (translucent)
            row.push_back(e.alpha5);
        Put16(row, e.colour);
    }

    std::vector<uint8_t>& row;
    Class pendingClass = TRANSPARENT;
    unsigned transparent = 0;
    std::vector<Entry> entries;
    bool fill = false;
    unsigned fillCount = 1;
};

} // namespace

bool RLEEncoder::Encode(const uint8_t* pixels, int width, int height, std::vector<uint8_t>& out) {
    out.clear();
    if (width < 0 || height < 0 || (!pixels && width > 0 && height > 0))
        return false;
    std::vector<uint8_t> row;
    for (int y = 0; y < height; ++y) {
        row.clear();
        RowWriter writer(row);
        const uint8_t* p = pixels + size_t(y) * size_t(width) * 4;
        for (int x = 0; x < width; ++x, p += 4) {
            // Alpha 0 to 7 gives 0 (transparent), 248 to 255 gives 31 (opaque); 128 gives 16,
            // translucent.
            const unsigned alpha5 = p[3] >> 3;
            const uint16_t colour = uint16_t(((p[2] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[0] >> 3));
            const Class c = alpha5 == 0 ? TRANSPARENT : alpha5 == 31 ? OPAQUE : TRANSLUCENT;
            writer.Pixel(c, Entry{uint8_t(alpha5), c == TRANSPARENT ? uint16_t(0) : colour});
        }
        writer.Emit();
        // An opaque literal takes 3 + 2n bytes, so a row of 32766 such pixels just fits and 32767
        // does not.
        if (row.size() > 0xFFFF) {
            ConsolePrint("RLE encoding: row %i needs %zu bytes, more than a row can hold", y, row.size());
            out.clear();
            return false;
        }
        out.push_back(0x0A);
        Put16(out, unsigned(row.size()));
        out.insert(out.end(), row.begin(), row.end());
    }
    return true;
}

PixelDataRLE* RLEEncoder::FromPixelData(const PixelData* source) {
    if (!source || source->format != PF_RGBA8888 || !source->GetData()) {
        ConsolePrint("RLE encoding: the source is not RGBA8888 pixels in memory");
        return nullptr;
    }
    // Encode steps by width x 4 bytes, so padding would be read as pixels.
    if (source->pitch != source->width * 4) {
        ConsolePrint("RLE encoding: the source's rows have gaps");
        return nullptr;
    }
    std::vector<uint8_t> encoded;
    if (!Encode(source->GetData(), source->width, source->height, encoded))
        return nullptr;
    return new PixelDataRLE(source->width, source->height, int(encoded.size()), encoded.data());
}

} // namespace Vorn
