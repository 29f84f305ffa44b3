/*
 * Expands one encoded row per call into four-byte pixels. The row header fixes where the row ends
 * before any run is read, so damage inside it cannot shift the start of the next one. Position
 * never passes size and the read offset never passes the row's end, which keeps the unsigned
 * subtractions from wrapping.
 */
#include "engine/graphics/pixeldata/RLEDecoder.h"

#include <cstring>

namespace Vorn {

namespace {

inline uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Copying the top bits into the low ones maps the full range: 31 becomes 255, 16 becomes 132 and 0
// stays 0.
inline uint8_t Expand5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
inline uint8_t Expand6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

inline void Put565(uint8_t* out, uint16_t colour, uint8_t alpha) {
    out[0] = Expand5(colour & 0x1F);
    out[1] = Expand6((colour >> 5) & 0x3F);
    out[2] = Expand5(colour >> 11);
    out[3] = alpha;
}

} // namespace

bool RLEDecoder::DecodeRow(uint8_t* out, int width) {
    int produced = 0;
    bool ok = true;
    if (size - position < 3 || data[position] != 0x0A) {
        ok = false;
        position = size; // nothing sensible follows a broken header
    } else {
        size_t length = Read16(data + position + 1);
        size_t runs = position + 3;
        size_t end = runs + length;
        if (end > size) {
            ok = false;
            end = size;
        }
        size_t at = runs;
        while (produced < width) {
            // Each run uses up at least its 3 header bytes, so even runs with a count of 0 cannot
            // loop forever.
            if (end - at < 3) {
                ok = false;
                break;
            }
            unsigned kind = data[at];
            int count = Read16(data + at + 1);
            at += 3;
            // With width 4 and 3 pixels produced, a run of 5 is cut to 1 and the row reported as
            // damaged.
            if (count > width - produced) {
                ok = false;
                count = width - produced;
            }
            uint8_t* px = out + size_t(produced) * 4;
            if (kind == 0) {
                std::memset(px, 0, size_t(count) * 4);
            } else if (kind == 1 || kind == 2) {
                size_t entry = kind == 1 ? 3 : 2;
                // Dividing the bytes left gives the whole entries available, so a short payload
                // still yields its complete pixels.
                if ((end - at) / entry < size_t(count)) {
                    ok = false;
                    count = int((end - at) / entry);
                }
                for (int i = 0; i < count; ++i, at += entry, px += 4) {
                    if (kind == 1)
                        Put565(px, Read16(data + at + 1), Expand5(data[at] & 0x1F));
                    else
                        Put565(px, Read16(data + at), 255);
                }
            } else if (kind == 3 || kind == 4) {
                size_t entry = kind == 3 ? 3 : 2;
                if (end - at < entry) {
                    ok = false;
                    break;
                }
                uint8_t pixel[4];
                if (kind == 3)
                    Put565(pixel, Read16(data + at + 1), Expand5(data[at] & 0x1F));
                else
                    Put565(pixel, Read16(data + at), 255);
                at += entry;
                for (int i = 0; i < count; ++i, px += 4)
                    std::memcpy(px, pixel, 4);
            } else {
                ok = false;
                break;
            }
            produced += count;
        }
        // Bytes left over after the last pixel also count as damage.
        if (at != end)
            ok = false;
        position = end;
    }
    if (produced < width)
        std::memset(out + size_t(produced) * 4, 0, size_t(width - produced) * 4);
    return ok;
}

} // namespace Vorn
