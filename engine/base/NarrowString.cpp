#include "engine/base/NarrowString.h"

#include <cstdint>
#include <cstdio>

namespace Vorn {

namespace {

// Encoder over a size_t count so the string constructors need no int limit. Returns bytes written or -1.
std::ptrdiff_t EncodeUtf8(char* out, const wchar_t* in, std::size_t count)
{
    char* start = out;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t c = static_cast<uint32_t>(in[i]);
        if (c == 0)
            break;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            continue;
        }
        // Five- and six-byte forms would overrun the four bytes per character the callers provide.
        if (c == 0xFFFE || c == 0xFFFF || (c >= 0xD800 && c <= 0xDFFF) || c > 0x1FFFFF)
            return -1;
        if (c <= 0x7FF) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c <= 0xFFFF) {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *out++ = static_cast<char>(0xF0 | (c >> 18));
            *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out - start;
}

// Decoder; limit is the number of readable bytes, or SIZE_MAX when the input is only known to end at a zero byte.
std::size_t DecodeUtf8(wchar_t* out, const char* in, std::size_t count, std::size_t limit, bool zeroEnds)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
    std::size_t pos = 0;
    std::size_t stored = 0;
    while (stored < count && pos < limit) {
        unsigned int b = p[pos];
        uint32_t c;
        if (b < 0x80) {
            c = b;
            pos += 1;
        } else {
            int n = 0;
            while (n < 8 && (b & (0x80u >> n)))
                ++n;
            c = b & ((0x80u >> n) - 1u); // for n == 8 the mask is all ones
            // n - 1 continuation bytes must all be there; otherwise the sequence is cut short and decoding ends.
            if (static_cast<std::size_t>(n - 1) > limit - pos - 1)
                break;
            bool cut = false;
            for (int k = 1; k < n; ++k) {
                unsigned int next = p[pos + k];
                if (zeroEnds && next == 0) {
                    cut = true;
                    break;
                }
                c = c * 64u + (next & 0x3Fu);
            }
            if (cut)
                break;
            pos += static_cast<std::size_t>(n);
        }
        if (c == 0)
            break;
        out[stored++] = static_cast<wchar_t>(c);
    }
    return stored;
}

} // namespace

int WideToUtf8(char* out, const wchar_t* in, int count)
{
    if (count <= 0 || !in)
        return 0;
    return static_cast<int>(EncodeUtf8(out, in, static_cast<std::size_t>(count)));
}

int Utf8ToWide(wchar_t* out, const char* in, int count)
{
    if (count <= 0 || !in)
        return 0;
    return static_cast<int>(DecodeUtf8(out, in, static_cast<std::size_t>(count), SIZE_MAX, true));
}

int Utf8ToWide(wchar_t* out, const char* in, int count, std::size_t byteLength)
{
    if (count <= 0 || !in)
        return 0;
    return static_cast<int>(DecodeUtf8(out, in, static_cast<std::size_t>(count), byteLength, false));
}

NarrowString::NarrowString(const WideString& text)
{
    if (text.empty())
        return;
    std::string buffer(text.size() * 4, '\0');
    std::ptrdiff_t written = EncodeUtf8(buffer.data(), text.data(), text.size());
    if (written < 0)
        return;
    buffer.resize(static_cast<std::size_t>(written));
    std::string::operator=(std::move(buffer));
}

WideString::WideString(const NarrowString& text)
{
    if (text.empty())
        return;
    // Each character takes at least one byte, so byte-length characters always fit.
    std::wstring buffer(text.size(), L'\0');
    std::size_t stored = DecodeUtf8(buffer.data(), text.data(), text.size(), text.size(), false);
    buffer.resize(stored);
    std::wstring::operator=(std::move(buffer));
}

NarrowString& NarrowString::AppendInt(int value)
{
    char buffer[16];
    int n = std::snprintf(buffer, sizeof buffer, "%i", value);
    append(buffer, static_cast<std::size_t>(n));
    return *this;
}

NarrowString& NarrowString::AppendUInt(unsigned int value)
{
    char buffer[16];
    int n = std::snprintf(buffer, sizeof buffer, "%u", value);
    append(buffer, static_cast<std::size_t>(n));
    return *this;
}

NarrowString& NarrowString::AppendFloat(float value)
{
    // The largest float has 39 integer digits; 64 bytes hold it with sign and six decimals.
    char buffer[64];
    int n = std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
    if (n > 0)
        append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
    return *this;
}

NarrowString& NarrowString::AppendChar(char value)
{
    push_back(value);
    return *this;
}

double StringToDouble(const char* text, const char** end)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r')
        ++p;
    bool negative = false;
    if (*p == '+') {
        ++p;
    } else if (*p == '-') {
        negative = true;
        ++p;
    }
    uint32_t whole = 0;
    while (*p >= '0' && *p <= '9')
        whole = whole * 10u + static_cast<uint32_t>(*p++ - '0');
    double result = static_cast<double>(whole);
    if (*p == '.') {
        ++p;
        uint32_t fraction = 0;
        double scale = 1.0;
        // The factor is the single-precision 0.1, widened: number texts must give the values they always gave.
        const double tenth = static_cast<double>(0.1f);
        while (*p >= '0' && *p <= '9') {
            fraction = fraction * 10u + static_cast<uint32_t>(*p++ - '0');
            scale *= tenth;
        }
        result += static_cast<double>(fraction) * scale;
    }
    if (end)
        *end = p;
    return negative ? -result : result;
}

int HexToByte(const char* twoDigits)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return 0;
    };
    if (twoDigits[0] == '\0')
        return 0;
    return 16 * digit(twoDigits[0]) + digit(twoDigits[1]);
}

} // namespace Vorn
