/*
 * Cuts appended bytes into equal blocks, packs each one and assembles header, block table and
 * blocks into one buffer. Append fills pending and passes each full block to EncodeBlock, which
 * extends blocks and table together; Finish flushes the remainder and lays out the result. A
 * failure text in error makes every later Append and Finish return false, so after a failed
 * constructor the encoder is never reached. Blocks and table share one encoder and one set of LZMA
 * properties.
 */
#include "tools/content/CompressedFileWriter.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <lzma/LzmaEnc.h>

namespace VornContent {
namespace {

void* LzmaAlloc(void*, size_t size) { return std::malloc(size); }
void LzmaFree(void*, void* address) { std::free(address); }
ISzAlloc g_lzmaAlloc = {LzmaAlloc, LzmaFree};

// Marks a table entry whose block is compressed. The other 31 bits hold an offset, which is why
// EncodeBlock keeps sizes below 2 GiB.
constexpr std::uint32_t kCompressedBit = 0x80000000u;
// Three 32-bit fields and the five LZMA property bytes: 3 * 4 + 5 = 17.
constexpr int kHeaderSize = 17;
constexpr int kMaxBlockSize = 64 << 20; // the reader's bound

// Writing byte by byte gives the same file whatever the byte order of the host.
void StoreLittle32(unsigned char* b, std::uint32_t v) {
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

} // namespace

// Reports the first rule broken. A dictionarySize of 0 passes because the constructor replaces it
// before the encoder sees it.
std::string CompressionSettings::Check() const {
    if (blockSize < 16 || blockSize > kMaxBlockSize)
        return "block size must be 16 bytes to 64 MiB";
    if (level < 0 || level > 9)
        return "level must be 0 to 9";
    if (lc < 0 || lc > 8 || lp < 0 || lp > 4 || pb < 0 || pb > 4)
        return "lc must be 0 to 8, lp and pb 0 to 4";
    if (dictionarySize != 0 && (dictionarySize < 4096 || dictionarySize > (1u << 30)))
        return "dictionary size must be 4 KiB to 1 GiB";
    return "";
}

CompressedFileWriter::CompressedFileWriter(const CompressionSettings& chosen) : settings(chosen) {
    error = settings.Check();
    if (!error.empty())
        return;
    // With 64 KiB blocks the dictionary becomes 64 KiB; with 1000-byte blocks it becomes 4096, the
    // smallest explicit size that Check accepts.
    if (settings.dictionarySize == 0)
        settings.dictionarySize = static_cast<std::uint32_t>(settings.blockSize < 4096 ? 4096 : settings.blockSize);
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = settings.level;
    props.dictSize = settings.dictionarySize;
    props.lc = settings.lc;
    props.lp = settings.lp;
    props.pb = settings.pb;
    props.numThreads = 1;
    encoder = LzmaEnc_Create(&g_lzmaAlloc);
    SizeT propsSize = LZMA_PROPS_SIZE;
    if (!encoder || LzmaEnc_SetProps(encoder, &props) != SZ_OK ||
        LzmaEnc_WriteProperties(encoder, properties, &propsSize) != SZ_OK) {
        error = "the LZMA encoder refused the settings";
        return;
    }
    pending.reserve(static_cast<std::size_t>(settings.blockSize));
}

CompressedFileWriter::~CompressedFileWriter() {
    if (encoder)
        LzmaEnc_Destroy(encoder, &g_lzmaAlloc, &g_lzmaAlloc);
}

// Needs the encoder made by the constructor. A false result does not end the writing: both callers
// then keep the raw bytes.
bool CompressedFileWriter::Compress(const unsigned char* data, std::size_t size, std::vector<unsigned char>& out) {
    // Leaves room for data that grows when encoded: 65536 bytes get 65536 + 21845 + 256 = 87637.
    // The vector is cut to the real length afterwards.
    out.resize(size + size / 3 + 256);
    SizeT outSize = out.size();
    // Every stream starts afresh (MemEncode re-initialises the state) and has no end mark: its size is known.
    SRes result = LzmaEnc_MemEncode(encoder, out.data(), &outSize, data, size, 0, nullptr, &g_lzmaAlloc, &g_lzmaAlloc);
    if (result != SZ_OK) {
        out.clear();
        return false;
    }
    out.resize(outSize);
    return true;
}

bool CompressedFileWriter::EncodeBlock() {
    pending.resize(static_cast<std::size_t>(settings.blockSize), 0); // the last block counts as full: pad it
    std::vector<unsigned char> packed;
    // The order of the tests matters: a block with nothing to compress never reaches the encoder.
    // A packed block of equal size counts as no gain and is stored raw.
    bool compressed = pendingCompressible && Compress(pending.data(), pending.size(), packed) &&
                      packed.size() < pending.size();
    const std::vector<unsigned char>& stored = compressed ? packed : pending;
    if (!compressed)
        ++storedBlocks;
    // Tested before the insert, so a refused block leaves blocks and table in step. The limit also
    // keeps the end offset clear of kCompressedBit.
    if (blocks.size() + stored.size() > 0x7FFFFFFFu - kHeaderSize) {
        error = "the compressed container would reach 2 GiB";
        return false;
    }
    blocks.insert(blocks.end(), stored.begin(), stored.end());
    // Records where the block ends, counted from the first block and not from the start of the
    // file; it begins where the previous one ends. With 64-byte blocks, one packed to 40 bytes and
    // then a raw one give 40 with the top bit set, then 104.
    table.push_back(static_cast<std::uint32_t>(blocks.size()) | (compressed ? kCompressedBit : 0));
    pending.clear();
    pendingCompressible = false;
    return true;
}

bool CompressedFileWriter::Append(const void* data, std::size_t size, Packing packing) {
    if (!error.empty())
        return false;
    // Counts the content without padding, so Finish has to test the padded size again. A refused
    // call takes in none of its bytes.
    if (static_cast<unsigned long long>(contentSize) + size > static_cast<unsigned long long>(INT_MAX)) {
        error = "the content would reach 2 GiB";
        return false;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    contentSize += static_cast<long long>(size);
    while (size > 0) {
        // Room is at least 1 here, because a full block is encoded and cleared in the same pass.
        // With 16-byte blocks and 10 bytes pending, an append of 20 takes 6, encodes the block,
        // and leaves 14 pending.
        std::size_t room = static_cast<std::size_t>(settings.blockSize) - pending.size();
        std::size_t take = size < room ? size : room;
        pending.insert(pending.end(), bytes, bytes + take);
        pendingCompressible = pendingCompressible || (take > 0 && packing == Packing::Compress);
        bytes += take;
        size -= take;
        if (pending.size() == static_cast<std::size_t>(settings.blockSize) && !EncodeBlock())
            return false;
    }
    return true;
}

bool CompressedFileWriter::Finish(std::vector<unsigned char>& container) {
    if (!error.empty())
        return false;
    if (!pending.empty() || table.empty()) { // the table needs at least one block
        if (pending.empty())
            pendingCompressible = true; // nothing but padding: a few bytes compressed
        if (!EncodeBlock())
            return false;
    }
    // Padding can cross the limit although the content did not: at 64 KiB per block, 32767 blocks
    // fit, while 32768 make exactly 2 GiB.
    if (static_cast<long long>(table.size()) * settings.blockSize > INT_MAX) {
        error = "the padded content would reach 2 GiB";
        return false;
    }
    std::vector<unsigned char> rawTable(table.size() * 4);
    for (std::size_t i = 0; i < table.size(); ++i)
        StoreLittle32(rawTable.data() + 4 * i, table[i]);
    std::vector<unsigned char> packedTable;
    bool tableCompressed = Compress(rawTable.data(), rawTable.size(), packedTable) && packedTable.size() < rawTable.size();
    const std::vector<unsigned char>& storedTable = tableCompressed ? packedTable : rawTable;
    int tableLength = static_cast<int>(rawTable.size());

    container.clear();
    container.resize(kHeaderSize);
    // The first field is the offset of the first block in the file, to which the table's end
    // offsets are added. A single-entry table stored raw gives 17 + 4 = 21.
    StoreLittle32(container.data(), static_cast<std::uint32_t>(kHeaderSize + storedTable.size()));
    StoreLittle32(container.data() + 4, static_cast<std::uint32_t>(settings.blockSize));
    // The magnitude is the unpacked table size and the sign tells how it is stored: positive for
    // compressed, negative for raw.
    StoreLittle32(container.data() + 8, static_cast<std::uint32_t>(tableCompressed ? tableLength : -tableLength));
    std::memcpy(container.data() + 12, properties, 5);
    container.insert(container.end(), storedTable.begin(), storedTable.end());
    container.insert(container.end(), blocks.begin(), blocks.end());
    if (container.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "the container would reach 2 GiB";
        return false;
    }
    // Not a failure: it makes later Append and Finish calls return false through the same test as
    // real errors.
    error = "spent";
    return true;
}

} // namespace VornContent
