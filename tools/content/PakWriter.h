#pragma once
// Builds pak archives (read by Vorn::PakMount): entries sorted by name ignoring ASCII case, an index of name
// offset / data offset / size, the names block, then the entries' bytes, all inside a block-compressed container.
// Entries come from host files (read while writing, so memory holds only the compressed result) or from memory.
// The data of files in formats that are compressed already (PNG, JPEG, Ogg, MP4) goes after all the rest, from a
// block boundary on, in blocks stored raw, so reading them costs no LZMA decoding for nothing; the reader follows the index's offsets
// whatever their order, so older paks read as before. One thread.

#include "tools/content/CompressedFileWriter.h"

#include <string>
#include <vector>

namespace VornContent {

class PakWriter {
public:
    // name: the path the engine finds the entry under ("menu/mainmenu.lua"): '/' separators, no leading '/', no
    // "." or ".." parts, no empty parts. False (see Error) for a bad name or a host file that cannot be read.
    bool AddFile(const std::string& name, const std::string& hostPath);
    bool AddBytes(const std::string& name, std::vector<unsigned char> bytes);
    // Adds every regular file below folder, named by its path relative to folder.
    bool AddFolder(const std::string& folder);

    // Sorts, checks that no two names differ only in case, and writes the container bytes.
    bool Write(const CompressionSettings& settings, std::vector<unsigned char>& container);

    int Count() const { return static_cast<int>(entries.size()); }
    long long ContentSize() const { return contentSize; }
    int StoredBlocks() const { return storedBlocks; } // of the last Write: blocks stored raw
    const std::string& Error() const { return error; }

    static bool IsValidName(const std::string& name);
    // True for a name whose extension (any case) is a compressed format: its data is stored, not compressed.
    static bool IsAlreadyCompressed(const std::string& name);

private:
    struct Input {
        std::string name;
        std::string hostPath;              // empty: bytes
        std::vector<unsigned char> bytes;
        long long size = 0;
    };
    bool Add(Input input);
    bool AppendData(const Input& input, CompressedFileWriter& writer, CompressedFileWriter::Packing packing);

    std::vector<Input> entries;
    long long contentSize = 0;
    int storedBlocks = 0;
    std::string error;
};

} // namespace VornContent
