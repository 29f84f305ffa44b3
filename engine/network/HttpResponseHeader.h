#pragma once
// The status line and header fields of an HTTP/1.x response, read from a stream up to the empty line that ends
// them. Everything in it comes from the peer, so it is checked: the status line's form, Content-Length (digits
// only, within a cap, one value), the size of lines and of the whole header. A value object; one thread.
//
// The header also ends when the stream does (the peer closed before the empty line); what was read still counts.

#include "engine/base/NarrowString.h"
#include "engine/vfs/IOStream.h"

namespace Vorn {

class HttpResponseHeader {
public:
    static constexpr int kMaxLineBytes = 8 * 1024;
    static constexpr int kMaxHeaderBytes = 64 * 1024;

    // Reads and checks the header; false (with GetError) when it is malformed or breaks a limit. A
    // Content-Length above maxContentLength is refused.
    bool Read(IOStream& stream, int maxContentLength);

    // Checks one header field line (without its line end); false on a malformed or refused field.
    bool ParseField(const NarrowString& line, int maxContentLength);
    // Checks the status line "HTTP/x.y NNN reason"; false when malformed.
    bool ParseStatusLine(const NarrowString& line);

    int GetStatusCode() const { return statusCode; }        // 0 until a status line was read
    int GetContentLength() const { return contentLength; }  // -1 when the header had none
    bool IsSuccess() const { return statusCode >= 200 && statusCode <= 299; }
    const NarrowString& GetError() const { return error; }

private:
    bool Fail(const char* text);

    int statusCode = 0;
    int contentLength = -1;
    NarrowString error;
};

} // namespace Vorn
