#pragma once
// Writes the engine's block-compressed container (read by Vorn::CompressedFile): the content is cut into blocks
// of a fixed size, the last one padded with zeros, and each block is LZMA-compressed on its own (a raw stream
// without end mark, the SDK's encoder) or stored raw when compression would not make it smaller. Content appended
// as already compressed (PNG, JPEG, Ogg ...) is not worth decoding with LZMA on every read: a block holding only
// such content is stored raw without trying. The block table is stored compressed when that is smaller.
// Everything is kept in memory until Finish.
// One thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VornContent {

struct CompressionSettings {
    int blockSize = 64 * 1024;       // uncompressed bytes per block: the cost of one random access
    int level = 9;                   // 0...9
    int lc = 3, lp = 0, pb = 2;      // LZMA literal context / literal position / position bits
    std::uint32_t dictionarySize = 0; // 0: the block size (no stream is longer, so more is never used)

    // An error text, empty when the settings are usable.
    std::string Check() const;
};

class CompressedFileWriter {
public:
    explicit CompressedFileWriter(const CompressionSettings& settings);
    ~CompressedFileWriter();
    CompressedFileWriter(const CompressedFileWriter&) = delete;
    CompressedFileWriter& operator=(const CompressedFileWriter&) = delete;

    enum class Packing { Compress, Store };

    // Appends content; false (see Error) when the content would reach 2 GiB or encoding fails. A block whose
    // every byte came with Packing::Store is stored raw; any byte to compress makes it an ordinary block.
    bool Append(const void* data, std::size_t size, Packing packing = Packing::Compress);
    // The whole container file. The writer is spent afterwards.
    bool Finish(std::vector<unsigned char>& container);

    const std::string& Error() const { return error; }
    long long ContentSize() const { return contentSize; }
    int StoredBlocks() const { return storedBlocks; }

private:
    bool EncodeBlock();
    bool Compress(const unsigned char* data, std::size_t size, std::vector<unsigned char>& out);

    CompressionSettings settings;
    void* encoder = nullptr; // the SDK's encoder, made once and reused for every stream
    unsigned char properties[5] = {};
    std::vector<unsigned char> pending;  // the block being filled
    bool pendingCompressible = false;     // some byte of pending came with Packing::Compress
    std::vector<unsigned char> blocks;   // finished blocks, back to back
    std::vector<std::uint32_t> table;
    long long contentSize = 0;
    int storedBlocks = 0;
    std::string error;
};

} // namespace VornContent
