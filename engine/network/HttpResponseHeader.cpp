/*
 * Reads a response header from a stream line by line and keeps the status code and the announced
 * body length. Read resets the results of an earlier call, gives the first line to ParseStatusLine
 * and the following ones to ParseField, and ends at the empty line or at the stream's end. Every
 * refusal passes through Fail, whose false return travels straight up and stops the reading.
 */
#include "engine/network/HttpResponseHeader.h"

#include <cstring>
#include <strings.h>

namespace Vorn {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks-only text yields an empty string: the first loop stops at end and the second cannot move
// below begin.
NarrowString Trimmed(const NarrowString& text, std::size_t from) {
    std::size_t begin = from;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return NarrowString(text.substr(begin, end - begin));
}

// Comparing the lengths first keeps a mere prefix such as "Content" from matching; strncasecmp
// then stops before the colon, which line still contains.
bool NameIs(const NarrowString& line, std::size_t nameLength, const char* name) {
    return nameLength == std::strlen(name) && strncasecmp(line.c_str(), name, nameLength) == 0;
}

} // namespace

// The first reason is kept, so a later failure cannot hide the original cause.
bool HttpResponseHeader::Fail(const char* text) {
    if (error.empty())
        error = text;
    return false;
}

bool HttpResponseHeader::ParseStatusLine(const NarrowString& line) {
    // "HTTP/" major "." minor SP three digits, then SP and a reason phrase or nothing.
    if (line.compare(0, 5, "HTTP/") != 0)
        return Fail("malformed status line");
    std::size_t i = 5;
    if (i >= line.size() || !IsDigit(line[i]))
        return Fail("malformed status line");
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    if (i >= line.size() || line[i] != '.')
        return Fail("malformed status line");
    ++i;
    if (i >= line.size() || !IsDigit(line[i]))
        return Fail("malformed status line");
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    // The length test comes first and guards the three digit reads. For "HTTP/1.1 200", i is 8 and
    // the size 12, so 8 + 4 just fits; "HTTP/1.1 2000" fails because a digit stands where only a
    // space may follow.
    if (i + 4 > line.size() || line[i] != ' ' || !IsDigit(line[i + 1]) || !IsDigit(line[i + 2]) ||
        !IsDigit(line[i + 3]) || (i + 4 < line.size() && line[i + 4] != ' '))
        return Fail("malformed status line");
    statusCode = (line[i + 1] - '0') * 100 + (line[i + 2] - '0') * 10 + (line[i + 3] - '0');
    // Three digits also allow 000 to 099, which are no status codes.
    if (statusCode < 100)
        return Fail("malformed status line");
    return true;
}

bool HttpResponseHeader::ParseField(const NarrowString& line, int maxContentLength) {
    if (!line.empty() && IsBlank(line[0]))
        return true;  // continuation of a folded field: nothing we read is ever folded
    std::size_t colon = line.find(':');
    if (colon == NarrowString::npos || colon == 0)
        return Fail("malformed header field");
    // Field names are case-insensitive and the value may be surrounded by blanks.
    if (NameIs(line, colon, "Content-Length")) {
        NarrowString value = Trimmed(line, colon + 1);
        if (value.empty())
            return Fail("invalid Content-Length");
        long long length = 0;
        // The cap is tested after every digit, so length cannot overflow however many digits
        // arrive: with a cap of 100, "1234" is refused at 123. A sign or an inner blank fails the
        // digit test.
        for (char c : value) {
            if (!IsDigit(c))
                return Fail("invalid Content-Length");
            length = length * 10 + (c - '0');
            if (length > maxContentLength)
                return Fail("Content-Length too large");
        }
        // Two different lengths leave the body's end unknown.
        if (contentLength >= 0 && contentLength != length)
            return Fail("conflicting Content-Length");
        // The cap is an int, so the narrowing loses nothing.
        contentLength = static_cast<int>(length);
    } else if (NameIs(line, colon, "Transfer-Encoding")) {
        // A coded body (chunked) is not the bytes the length counts: it would be delivered damaged.
        if (strcasecmp(Trimmed(line, colon + 1).c_str(), "identity") != 0)
            return Fail("unsupported Transfer-Encoding");
    }
    return true;
}

bool HttpResponseHeader::Read(IOStream& stream, int maxContentLength) {
    statusCode = 0;
    contentLength = -1;
    error.clear();
    // A negative cap acts as 0, which still accepts an empty body.
    if (maxContentLength < 0)
        maxContentLength = 0;
    int total = 0;
    bool first = true;
    for (;;) {
        NarrowString line;
        bool complete = stream.ReadLine(line, kMaxLineBytes);
        // An incomplete line that filled the limit was cut off; a shorter one means the stream
        // ended, which is handled below.
        if (!complete && static_cast<int>(line.size()) >= kMaxLineBytes)
            return Fail("header line too long");
        // The added byte stands for the line end, so very short lines use up the limit too.
        total += static_cast<int>(line.size()) + 1;
        if (total > kMaxHeaderBytes)
            return Fail("header too large");
        if (!complete) {
            // The stream ended: an unterminated last line is not a field.
            if (first)
                return Fail("no response");
            return true;
        }
        if (first) {
            if (!ParseStatusLine(line))
                return false;
            first = false;
            continue;
        }
        if (line.empty())
            return true;
        if (!ParseField(line, maxContentLength))
            return false;
    }
}

} // namespace Vorn
