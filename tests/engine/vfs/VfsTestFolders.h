#pragma once
// A private application folder and data folder for this test process, installed as VORN_APP_DIR and
// VORN_DATA_DIR before any test runs (the platform layer reads them once), removed at exit.
// Plus small file helpers and test streams shared by the file-system tests.

#include "engine/vfs/File.h"
#include "engine/vfs/VfsMount.h"

#include <string>
#include <vector>

namespace VfsTest {

const std::string& AppDir();   // ends in '/'
const std::string& DataDir();  // ends in '/'
const std::string& ScratchDir(); // a third folder for anything else; ends in '/'

// A fresh, unique name for a test's files ("t<number>").
std::string UniqueName();

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
void WriteText(const std::string& path, const std::string& text);
std::vector<unsigned char> ReadBytes(const std::string& path); // empty when missing
bool Exists(const std::string& path);
std::vector<std::string> ListFolder(const std::string& folder); // names, sorted
std::vector<unsigned char> RandomBytes(std::size_t count, unsigned seed);

// A file in memory with scripted failures: writes fail after failWritesAfter bytes (-1: never), and Length may lie.
class MemoryFile : public Vorn::File {
public:
    std::vector<unsigned char>* sink = nullptr; // receives the bytes on a successful Close
    std::vector<unsigned char> data;
    int position = 0;
    int failWritesAfter = -1;
    int reportedLength = -1; // >= 0: what Length answers
    bool writeFailed = false;

    int Read(void* buffer, int count) override;
    int Write(const void* bytes, int count) override;
    bool Seek(int offset, int whence) override;
    int Tell() override { return position; }
    int Length() override { return reportedLength >= 0 ? reportedLength : static_cast<int>(data.size()); }
    bool Flush() override { return !writeFailed; }
    bool Close() override;
};

// A mount that serves MemoryFiles: reads of names in files, writes that fail after a byte budget.
class MemoryMount : public Vorn::VfsMount {
public:
    MemoryMount(const char* prefix, int flags) : VfsMount(prefix, flags) {}
    struct Stored {
        std::vector<unsigned char> bytes;
        int reportedLength = -1;
    };
    std::vector<std::pair<std::string, Stored>> files;
    int failWritesAfter = -1;
    int opens = 0;

    Vorn::File* OpenRead(const char* relativePath) override;
    Vorn::File* OpenWrite(const char* relativePath) override;
    Stored* Find(const std::string& name);
};

} // namespace VfsTest
