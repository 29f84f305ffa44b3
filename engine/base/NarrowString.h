#pragma once
// The engine's two string types and the conversions between them.
//
// NarrowString is a byte string (UTF-8 by convention: registry paths, asset names, script names, console lines);
// WideString holds one Unicode code point per 32-bit character (display text, URLs). Both are the standard
// strings plus a few helpers, so they work anywhere a std::string / std::wstring does, including as map keys.
// The free functions have no state: every function here is safe from any thread.

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

static_assert(sizeof(wchar_t) == 4, "WideString needs 32-bit characters");

namespace Vorn {

class WideString;

class NarrowString : public std::string {
public:
    using std::string::basic_string;
    using std::string::operator=;
    NarrowString() = default;
    NarrowString(const std::string& text) : std::string(text) {}
    NarrowString(std::string&& text) noexcept : std::string(std::move(text)) {}
    // UTF-8 encoding of the wide text; empty when a character cannot be encoded (surrogates, 0xFFFE, 0xFFFF, ...).
    NarrowString(const WideString& text);

    NarrowString& AppendInt(int value);          // "%i"
    NarrowString& AppendUInt(unsigned int value); // "%u"
    NarrowString& AppendFloat(float value);      // "%f": widened to double, six decimals
    NarrowString& AppendChar(char value);
};

class WideString : public std::wstring {
public:
    using std::wstring::basic_string;
    using std::wstring::operator=;
    WideString() = default;
    WideString(const std::wstring& text) : std::wstring(text) {}
    WideString(std::wstring&& text) noexcept : std::wstring(std::move(text)) {}
    // UTF-8 decoding of the string's bytes (never fails; decoding ends at a zero byte).
    WideString(const NarrowString& text);
};

// Encodes at most count characters of in as UTF-8 into out, stopping early at a character 0 (not written).
// Returns the number of bytes written, or -1 when a character is a surrogate, 0xFFFE, 0xFFFF or above 0x1FFFFF.
// out must hold 4 bytes per character; no terminator is written.
int WideToUtf8(char* out, const wchar_t* in, int count);

// Decodes at most count characters of UTF-8 from in into out, stopping early at a decoded value 0.
// Returns the number of characters stored (no terminator). Never fails: continuation bytes are not checked and
// overlong forms, surrogates and large values are stored as decoded. A sequence cut short by the end of the
// input (a zero byte here) ends decoding. out must hold count characters.
int Utf8ToWide(wchar_t* out, const char* in, int count);
// The same over exactly byteLength bytes of in: nothing at or beyond in + byteLength is read.
int Utf8ToWide(wchar_t* out, const char* in, int count, std::size_t byteLength);

// The engine's decimal parser: white space, an optional sign, digits, optionally '.' and digits; nothing else
// (no exponent, hexadecimal, infinity or NaN). Integer and fraction digits accumulate in 32 bits (wrapping).
// *end, when end is not null, receives the first character not consumed.
double StringToDouble(const char* text, const char** end);

// Two hexadecimal digits '0'-'9', 'A'-'F' (anything else, lower case included, counts as 0) -> 0...255.
// A zero byte in the first place is not read past.
int HexToByte(const char* twoDigits);

} // namespace Vorn

namespace std {
template <>
struct hash<Vorn::NarrowString> : hash<std::string> {};
template <>
struct hash<Vorn::WideString> : hash<std::wstring> {};
} // namespace std
