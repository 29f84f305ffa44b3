#pragma once
// A sequential byte stream: the base of every file class and of network sockets.
//
// Streams are reference counted and created with a count of 0 (take them into a SmartPtr). A stream belongs to
// one thread at a time; nothing inside it is locked.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"

namespace Vorn {

class IOStream : public RefCounter {
public:
    static constexpr int kStatusOk = 1;
    static constexpr int kStatusFailed = 2;
    // Longest line ReadLine collects unless told otherwise; a peer or file cannot make a line grow without end.
    static constexpr int kDefaultLineLimit = 64 * 1024;

    virtual int Read(void* buffer, int count) = 0;         // bytes read; 0 or less at the end or on failure
    virtual int Write(const void* data, int count) = 0;    // bytes written
    virtual bool WriteString(const NarrowString& text);    // one Write of the text; true when all of it went
    // Appends bytes up to the next '\n' (not stored) to line, dropping every '\r'. False when the data ends first
    // (the partial line stays in line) or when line reaches maxLength bytes without a '\n'.
    virtual bool ReadLine(NarrowString& line, int maxLength = kDefaultLineLimit);
    virtual bool IsValid() { return true; }
    virtual bool IsOpen() { return true; }
    virtual int GetStatus() { return kStatusOk; }
};

} // namespace Vorn
