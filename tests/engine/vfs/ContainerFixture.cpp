/*
 * Builds container and pak images in memory. BuildPakContent lays out plain pak content, which
 * BuildContainer or StoredContainer then wraps in a 17-byte header, a block table and the blocks.
 * The table holds running end offsets, so blocks have to be appended in the order of their table
 * entries. Tests damage the finished bytes with Put32 or shorten them with Slice.
 */
#include "ContainerFixture.h"

#include "VfsTestFolders.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace VfsTest {

// Overwrites four bytes in place and never grows the vector, so the caller sizes it first.
void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

namespace {

// Grows and copies rather than inserting at the end: GCC 12, optimising across files, reads the insert's empty
// move of the tail as a read past the old buffer and warns.
void Append(Bytes& to, const Bytes& from) {
    const std::size_t at = to.size();
    to.resize(at + from.size());
    std::copy(from.begin(), from.end(), to.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace

std::uint32_t Get32(const Bytes& bytes, std::size_t at) {
    // Each byte is widened to unsigned 32 bits before its shift, because a byte of 0x80 or more
    // shifted by 24 as an int would reach the sign bit.
    return std::uint32_t(bytes[at]) | (std::uint32_t(bytes[at + 1]) << 8) | (std::uint32_t(bytes[at + 2]) << 16) |
           (std::uint32_t(bytes[at + 3]) << 24);
}

Bytes XzRawLzma(const Bytes& data, std::uint32_t dictionary) {
    std::string in = ScratchDir() + UniqueName() + ".raw";
    std::string out = in + ".lzma";
    WriteBytes(in, data);
    std::string command = "xz --format=raw --lzma1=preset=6,lc=3,lp=0,pb=2,dict=" + std::to_string(dictionary) +
                          " -c '" + in + "' > '" + out + "'";
    // A failed xz run fails the test without stopping it, so ReadBytes still runs.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadBytes(out);
}

Bytes BuildContainer(const Bytes& content, const ContainerSpec& spec) {
    std::size_t blockSize = static_cast<std::size_t>(spec.blockSize);
    // Rounds up: 4097 bytes in blocks of 4096 give (4097 + 4095) / 4096 = 2. Empty content still
    // gets one block of zeros.
    std::size_t count = content.empty() ? 1 : (content.size() + blockSize - 1) / blockSize;
    Bytes blocks;
    Bytes table;
    for (std::size_t i = 0; i < count; ++i) {
        Bytes plain(blockSize, 0);
        for (std::size_t j = 0; j < blockSize && i * blockSize + j < content.size(); ++j)
            plain[j] = content[i * blockSize + j];
        bool compress = spec.compressBlocks.empty() || spec.compressBlocks[i % spec.compressBlocks.size()];
        Bytes stored = compress ? XzRawLzma(plain, spec.dictionary) : plain;
        Append(blocks, stored);
        table.resize(table.size() + 4);
        // Taken after the append, so the entry is the block's end, counted from the first block.
        // Bit 31 marks a compressed block, which leaves 31 bits for the offset.
        Put32(table, table.size() - 4, static_cast<std::uint32_t>(blocks.size()) | (compress ? 0x80000000u : 0));
    }
    Bytes storedTable = spec.compressTable ? XzRawLzma(table, spec.dictionary) : table;
    Bytes container(17, 0);
    Put32(container, 0, static_cast<std::uint32_t>(17 + storedTable.size()));
    Put32(container, 4, static_cast<std::uint32_t>(spec.blockSize));
    int length = static_cast<int>(table.size());
    // The sign tells the table's kind and the size is that of the plain table: three blocks give
    // 12 if compressed, -12 if raw.
    Put32(container, 8, static_cast<std::uint32_t>(spec.compressTable ? length : -length));
    // LZMA's property byte, (pb * 5 + lp) * 9 + lc = 93; it has to agree with the options
    // XzRawLzma passes to xz.
    container[12] = (2 * 5 + 0) * 9 + 3;
    Put32(container, 13, spec.dictionary);
    Append(container, storedTable);
    Append(container, blocks);
    return container;
}

Bytes BuildPakContent(const std::vector<PakEntrySpec>& entries) {
    Bytes names;
    std::size_t dataStart = 4 + 12 * entries.size() + 4;
    for (const PakEntrySpec& e : entries)
        dataStart += e.name.size() + 1;
    Bytes content(4 + 12 * entries.size() + 4, 0);
    Put32(content, 0, static_cast<std::uint32_t>(entries.size()));
    std::size_t dataAt = dataStart;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Name offsets count from the names block, data offsets from the start of the content.
        // Entries "a" (3 bytes) and "bc" get names at 0 and 2, data at 37 and 40.
        Put32(content, 4 + 12 * i, static_cast<std::uint32_t>(names.size()));
        Put32(content, 8 + 12 * i, static_cast<std::uint32_t>(dataAt));
        Put32(content, 12 + 12 * i, static_cast<std::uint32_t>(entries[i].data.size()));
        names.insert(names.end(), entries[i].name.begin(), entries[i].name.end());
        names.push_back(0);
        dataAt += entries[i].data.size();
    }
    Put32(content, 4 + 12 * entries.size(), static_cast<std::uint32_t>(names.size()));
    Append(content, names);
    for (const PakEntrySpec& e : entries)
        Append(content, e.data);
    return content;
}

Bytes StoredContainer(const Bytes& content) {
    Bytes container(21, 0);
    // Empty content becomes one zero byte, so the block size is never 0.
    std::uint32_t size = content.empty() ? 1 : static_cast<std::uint32_t>(content.size());
    Put32(container, 0, 21);
    Put32(container, 4, size);
    Put32(container, 8, static_cast<std::uint32_t>(-4));
    container[12] = 93;
    Put32(container, 13, 65536);
    Put32(container, 17, size); // one stored block
    Append(container, content);
    if (content.empty())
        container.push_back(0);
    return container;
}

} // namespace VfsTest

namespace VfsTest {

Bytes Slice(const Bytes& bytes, std::size_t at, std::size_t count) {
    // Clamped first, so a start past the end gives an empty slice.
    at = std::min(at, bytes.size());
    return Bytes(bytes.begin() + static_cast<long>(at),
                 bytes.begin() + static_cast<long>(std::min(bytes.size(), at + count)));
}

} // namespace VfsTest
