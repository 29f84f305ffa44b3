#pragma once
// A shared library opened when it is first needed (dlopen) and the functions taken from it by name (dlsym). The
// program links only what every start needs; a library that one feature needs (SDL for a window, FFmpeg for movies)
// is opened through this, so a start does not load it and everything behind it. An opened library stays open for
// the rest of the process: what it made (threads, decoders, exit handlers) may live until the end.
//
// When the library or a function is missing, the call answers false and Failure says why in one phrase, naming the
// library and, for a function, the function ("libfoo.so.1 has no function foo_open"); the first failure is the one
// kept, so a caller that takes every function before giving up still reports the first thing missing.
//
// Threads: one thread opens and takes (the callers do it under a once-flag); the table they fill is then only read.

namespace Platform {

class SharedLibrary {
public:
    // soname: the name the loader finds it by, with the major version the headers were made for.
    explicit SharedLibrary(const char* soname) : m_soname(soname) {}
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the library with every function bound now, so a missing one shows here and not at its first call.
    bool Open();
    // The function `name`, or null when it is missing or the library is not open.
    void* Find(const char* name);
    // Find into a typed function pointer.
    template <class Pointer>
    bool Take(const char* name, Pointer& out) {
        out = reinterpret_cast<Pointer>(Find(name));
        return out != nullptr;
    }

    bool IsOpen() const { return m_handle != nullptr; }
    const char* Soname() const { return m_soname; }
    // The first reason Open or Find failed, "" while nothing has.
    const char* Failure() const { return m_failure; }

private:
    const char* m_soname;
    void* m_handle = nullptr;
    char m_failure[512] = "";
};

} // namespace Platform
