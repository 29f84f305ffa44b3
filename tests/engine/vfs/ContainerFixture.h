#pragma once
// Hand-made block-compressed containers and paks for the reader tests, so every header field and block kind can
// be set, and damaged, at will. Compressed streams come from an independent encoder: xz --format=raw (LZMA1,
// with end mark), never from our own writer.

#include <cstdint>
#include <string>
#include <vector>

namespace VfsTest {

using Bytes = std::vector<unsigned char>;

// Raw LZMA1 stream of data by xz, lc=3 lp=0 pb=2, the given dictionary size.
Bytes XzRawLzma(const Bytes& data, std::uint32_t dictionary = 65536);

struct ContainerSpec {
    int blockSize = 4096;
    std::uint32_t dictionary = 65536;
    bool compressTable = false;
    // Per block: true compressed, false stored; cycles when shorter than the block count. Empty: all compressed.
    std::vector<bool> compressBlocks;
};

// The container for content (the last block padded with zeros).
Bytes BuildContainer(const Bytes& content, const ContainerSpec& spec);

Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t count);

// Little-endian field access in a container or pak image.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value);
std::uint32_t Get32(const Bytes& bytes, std::size_t at);

struct PakEntrySpec {
    std::string name;
    Bytes data;
};
// The uncompressed pak content: count, index, names size, names, data (entries in the order given).
Bytes BuildPakContent(const std::vector<PakEntrySpec>& entries);
// A container holding the content in one stored block exactly as long as the content (no compression).
Bytes StoredContainer(const Bytes& content);

} // namespace VfsTest
