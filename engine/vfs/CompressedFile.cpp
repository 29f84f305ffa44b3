/*
 * Serves reads at any position from a file stored as separately packed blocks. Opening ends in
 * ParseContainer, which checks the header, sets up the decoder and loads the table; until the
 * table is filled, Read returns 0. Read cuts a request at block borders and tries the read-ahead,
 * then a whole-block decode, then ReadStreaming. The streaming path keeps one decoder, one input
 * buffer and its place in the stream between calls. Code that disturbs that state must set
 * currentBlock to -1, so that the next streaming read starts its block again.
 */
#include "engine/vfs/CompressedFile.h"

#include "engine/base/Console.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Vorn {
namespace {

void* LzmaAlloc(void*, size_t size) { return std::malloc(size); }
void LzmaFree(void*, void* address) { std::free(address); }
ISzAlloc g_lzmaAlloc = {LzmaAlloc, LzmaFree};

std::uint32_t LoadLittle32(const unsigned char* b) {
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) | (std::uint32_t(b[3]) << 24);
}

constexpr std::uint32_t kCompressedBit = BlockDecoder::kCompressedBit;
constexpr std::uint32_t kOffsetMask = BlockDecoder::kOffsetMask;
constexpr int kScratchSize = 512;

} // namespace

CompressedFile::CompressedFile() {
    LzmaDec_Construct(&decoder);
}

CompressedFile::~CompressedFile() {
    Close();
}

bool CompressedFile::OpenRead(const char* path) {
    Close();
    if (!PlaybookFile::OpenRead(path))
        return false;
    displayName = path;
    return ParseContainer();
}

bool CompressedFile::OpenReadNative(const char* fileSystemPath) {
    Close();
    if (!PosixFile::OpenRead(fileSystemPath))
        return false;
    displayName = fileSystemPath;
    return ParseContainer();
}

bool CompressedFile::ParseContainer() {
    auto refuse = [this](const char* why) {
        ConsolePrint("compressed file %s: %s", displayName.c_str(), why);
        Close();
        return false;
    };
    // The base class is named because this class's own Length reports uncompressed content, which
    // is still 0 here.
    int measured = PosixFile::Length();
    if (measured < 0)
        return refuse("cannot measure the file");
    fileLength = measured;
    unsigned char header[kHeaderSize];
    if (PosixFile::Read(header, kHeaderSize) != kHeaderSize)
        return refuse("truncated header");
    dataStart = LoadLittle32(header);
    blockSize = static_cast<int>(LoadLittle32(header + 4));
    int tableLength = static_cast<int>(LoadLittle32(header + 8));
    if (blockSize <= 0 || blockSize > kMaxBlockSize)
        return refuse("block size out of range");
    CLzmaProps props;
    if (LzmaProps_Decode(&props, header + 12, LZMA_PROPS_SIZE) != SZ_OK)
        return refuse("bad LZMA properties");
    if (props.dicSize > kMaxDictionarySize)
        return refuse("dictionary size out of range");
    // Widened before the sign is flipped, since negating -2147483648 as an int would overflow. A
    // length of -4096 gives 1024 entries; bytes beyond a multiple of 4 are ignored.
    long long tableBytes = tableLength < 0 ? -static_cast<long long>(tableLength) : tableLength;
    long long entries = tableBytes / 4;
    if (entries == 0)
        return refuse("empty block table");
    // Positions are ints, so the whole content must fit one: 2047 blocks of 1 MiB pass, while 2048
    // would reach 2147483648 and are refused.
    if (entries > kMaxTableEntries || entries * blockSize > INT_MAX)
        return refuse("block table too large");
    if (dataStart < kHeaderSize || dataStart > fileLength)
        return refuse("data start outside the file");
    bool tableCompressed = tableLength >= 0;
    // A raw table of 100 entries needs a data start of at least 417. A compressed table's stored
    // size is not known here; ReadTable bounds it by inputLeft instead.
    if (!tableCompressed && kHeaderSize + entries * 4 > dataStart)
        return refuse("block table overlaps the blocks");

    if (LzmaDec_AllocateProbs(&decoder, header + 12, LZMA_PROPS_SIZE, &g_lzmaAlloc) != SZ_OK)
        return refuse("out of memory for the decoder");
    decoderReady = true;
    // No stream is longer than a block (or the table), so a larger dictionary could never be used.
    long long dictionaryBytes = std::min<long long>(props.dicSize, std::max<long long>(blockSize, entries * 4));
    dictionary.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(dictionaryBytes)]);
    dictionarySize = dictionaryBytes;
    if (!dictionary)
        return refuse("out of memory for the dictionary");
    // Must be in place before ReadTable, which may already decode through this dictionary.
    decoder.dic = dictionary.get();
    decoder.dicBufSize = static_cast<SizeT>(dictionaryBytes);

    if (!ReadTable(static_cast<int>(entries), tableCompressed))
        return refuse("damaged block table");
    // Ends may repeat but not fall, so the size StartBlock computes cannot be negative, and its
    // seeks stay inside the file. Ends 100, 100, 250 pass and leave the middle block empty; 100,
    // 90 is refused.
    std::uint32_t previousEnd = 0;
    for (std::uint32_t entry : table) {
        std::uint32_t end = entry & kOffsetMask;
        if (end < previousEnd || static_cast<long long>(dataStart) + end > fileLength)
            return refuse("block table points outside the file");
        previousEnd = end;
    }
    length = static_cast<int>(entries * blockSize);
    position = 0;
    currentBlock = -1;
    // The layout borrows the descriptor and the table's storage, so the table must not be resized,
    // nor the file closed, while a decoder may still use them.
    layout.fd = fileno(handle);
    layout.dataStart = dataStart;
    layout.blockSize = blockSize;
    layout.table = table.data();
    layout.blocks = static_cast<int>(table.size());
    std::copy(header + 12, header + 12 + LZMA_PROPS_SIZE, layout.properties);
    return true;
}

// Shares the decoder and input buffer with the blocks, treating a compressed table as a stream
// that may use the bytes from the header's end up to dataStart and no more.
bool CompressedFile::ReadTable(int entries, bool compressed) {
    std::vector<unsigned char> bytes;
    std::size_t tableBytes = static_cast<std::size_t>(entries) * 4;
    if (!PosixFile::Seek(kHeaderSize, kSeekSet))
        return false;
    if (compressed) {
        LzmaDec_Init(&decoder);
        inputPos = inputSize = 0;
        inputLeft = static_cast<long long>(dataStart) - kHeaderSize;
        currentBlock = -1;
        // In pieces: a damaged length costs no more memory than the stream really yields.
        constexpr std::size_t kPiece = 64 * 1024;
        while (bytes.size() < tableBytes) {
            std::size_t at = bytes.size();
            std::size_t piece = std::min(kPiece, tableBytes - at);
            bytes.resize(at + piece);
            if (!Decode(bytes.data() + at, static_cast<int>(piece)))
                return false;
        }
    } else {
        // Raw, the table lies between the header and the blocks, so its size is already bounded by the file.
        bytes.resize(tableBytes);
        if (PosixFile::Read(bytes.data(), static_cast<int>(tableBytes)) != static_cast<int>(tableBytes))
            return false;
    }
    table.resize(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i)
        table[static_cast<std::size_t>(i)] = LoadLittle32(bytes.data() + 4 * i);
    return true;
}

void CompressedFile::FreeDecoder() {
    if (decoderReady) {
        decoder.dic = nullptr; // ours, not the SDK's to free
        LzmaDec_FreeProbs(&decoder, &g_lzmaAlloc);
        decoderReady = false;
    }
    LzmaDec_Construct(&decoder);
}

// Also cleans up after a failed ParseContainer, so it has to cope with partly built state. The
// emptied table is what makes later reads return 0.
bool CompressedFile::Close() {
    readAhead.reset(); // before the table and the file its workers read go
    wholeBlockDecoder.reset();
    readAheadTried = false;
    aheadData = nullptr;
    aheadBlock = -1;
    lastReadEnd = -1;
    runStart = 0;
    layout = ContainerLayout();
    FreeDecoder();
    table.clear();
    table.shrink_to_fit();
    dictionary.reset();
    dictionarySize = 0;
    length = 0;
    position = 0;
    currentBlock = -1;
    decodedInBlock = 0;
    inputPos = inputSize = 0;
    inputLeft = 0;
    return PlaybookFile::Close();
}

bool CompressedFile::Seek(int offset, int whence) {
    return ClampedSeek(offset, whence, position, length, position);
}

// Points the file and the decoder at a block's first stored byte. A block starts where the one
// before it ends: with ends 100 and 250, block 1 starts 100 bytes after dataStart and inputLeft
// becomes 150.
bool CompressedFile::StartBlock(int block) {
    std::uint32_t start = block == 0 ? 0 : (table[static_cast<std::size_t>(block) - 1] & kOffsetMask);
    std::uint32_t entry = table[static_cast<std::size_t>(block)];
    currentBlock = block;
    decodedInBlock = 0;
    currentCompressed = (entry & kCompressedBit) != 0;
    inputPos = inputSize = 0;
    inputLeft = static_cast<long long>(entry & kOffsetMask) - start;
    // Each block is a stream of its own; decoder state left from the previous one would garble the
    // output.
    if (currentCompressed)
        LzmaDec_Init(&decoder);
    return PosixFile::Seek(static_cast<int>(dataStart + start), kSeekSet);
}

// Overwrites the buffer, so it may be called only once inputPos has reached inputSize. The cap by
// inputLeft keeps the next block's bytes out of this stream.
bool CompressedFile::FillInput() {
    inputPos = inputSize = 0;
    if (inputLeft <= 0)
        return false;
    int want = static_cast<int>(std::min<long long>(inputLeft, sizeof input));
    int got = PosixFile::Read(input, want);
    if (got <= 0) {
        // Tells Decode that no more input will come, so it gives up instead of asking again
        // forever.
        inputLeft = 0;
        return false;
    }
    inputSize = got;
    inputLeft -= got;
    return true;
}

bool CompressedFile::Decode(unsigned char* out, int count) {
    while (count > 0) {
        if (inputPos == inputSize)
            FillInput(); // may stay empty at the end of the stream; the decoder then has to finish on what it holds
        // Both lengths go in as limits and come back as the amounts used. If 300 bytes are wanted
        // and the buffered input yields 120, the loop refills and asks for the other 180.
        SizeT outLength = static_cast<SizeT>(count);
        SizeT inLength = static_cast<SizeT>(inputSize - inputPos);
        ELzmaStatus status;
        SRes result = LzmaDec_DecodeToBuf(&decoder, out, &outLength, input + inputPos, &inLength, LZMA_FINISH_ANY, &status);
        inputPos += static_cast<int>(inLength);
        out += outLength;
        count -= static_cast<int>(outLength);
        if (result != SZ_OK)
            return false;
        if (count == 0)
            return true;
        if (status == LZMA_STATUS_FINISHED_WITH_MARK)
            return false; // the stream ended before the block did
        // An empty buffer with inputLeft above 0 is no failure, as the next turn refills it.
        if (outLength == 0 && inLength == 0 && (inputPos < inputSize || inputLeft <= 0))
            return false; // no progress possible: the input is used up (or the decoder is stuck)
    }
    return true;
}

void CompressedFile::Fail(const char* what) {
    ConsolePrint("compressed file %s: block %d %s", displayName.c_str(), currentBlock, what);
    currentBlock = -1; // the next read starts the block afresh
}

int CompressedFile::Read(void* buffer, int count) {
    if (table.empty() || count <= 0 || position >= length)
        return 0;
    // A read that starts anywhere but where the last one ended begins a new run, which AheadBlock
    // measures from runStart.
    if (position != lastReadEnd)
        runStart = position;
    int remaining = std::min(count, length - position);
    // The last block touched, hence the -1: with blocks of 100, reading 100 bytes from position
    // 100 ends in block 1, not 2.
    int lastWanted = (position + remaining - 1) / blockSize;
    unsigned char* out = static_cast<unsigned char*>(buffer);
    int total = 0;
    while (remaining > 0) {
        int block = position / blockSize;
        int offset = position % blockSize;
        int chunk = std::min(blockSize - offset, remaining);
        const unsigned char* ahead = nullptr;
        // A block already held serves any offset, but a new one is requested only at its start, so
        // a read landing in mid-block is decoded on this thread.
        if (block == aheadBlock)
            ahead = aheadData;
        else if (offset == 0)
            ahead = AheadBlock(block, lastWanted);
        int got;
        if (ahead) {
            std::memcpy(out, ahead + offset, static_cast<std::size_t>(chunk));
            got = chunk;
        } else if (chunk == blockSize && DecodeWholeBlock(block, out)) {
            got = chunk;
        } else {
            got = ReadStreaming(block, offset, out, chunk);
        }
        position += got;
        out += got;
        total += got;
        remaining -= got;
        // Position has moved only over delivered bytes, so a repeated read resumes at the block
        // that failed.
        if (got != chunk)
            break;
    }
    lastReadEnd = position;
    return total;
}

// With blocks of 100, a run that began at 200 or earlier counts as sequential on reaching block 3;
// one that began at 250 does not.
const unsigned char* CompressedFile::AheadBlock(int block, int lastWanted) {
    // Sequential: the reader came to this block's start through the whole of the block before it.
    bool sequential = block >= 1 && runStart <= static_cast<long long>(block - 1) * blockSize;
    if (!sequential && lastWanted <= block)
        return nullptr; // a read within one block gains nothing from other threads
    if (!readAheadTried) {
        readAheadTried = true;
        readAhead = BlockReadAhead::Create(layout);
    }
    if (!readAhead)
        return nullptr;
    // A sequential reader gets blocks beyond its request: at block 4, with lastWanted 4 and a
    // depth of 3, through is 7. Other reads go only as far as they need.
    int through = sequential ? std::max(lastWanted, block + readAhead->Depth()) : lastWanted;
    aheadData = readAhead->Take(block, through);
    aheadBlock = aheadData ? block : -1;
    return aheadData;
}

bool CompressedFile::DecodeWholeBlock(int block, unsigned char* out) {
    if (!(table[static_cast<std::size_t>(block)] & kCompressedBit))
        return false; // a stored block is read straight into out anyway
    if (!wholeBlockDecoder)
        wholeBlockDecoder.reset(new (std::nothrow) BlockDecoder);
    return wholeBlockDecoder && wholeBlockDecoder->Decode(layout, block, out);
}

// Reads chunk bytes of block from offset on the caller's thread, continuing the block's stream where it can;
// the count delivered (short, with a console line, when the block is damaged).
int CompressedFile::ReadStreaming(int block, int offset, unsigned char* out, int chunk) {
    // A compressed block's stream starts at the dictionary's start and never wraps when the dictionary holds a
    // whole block, so what it decoded is still there: a read back within the block (an image loader probing
    // its header again, the entry before in the same block) is a copy, not a new decode from the block's start.
    const bool decodedInDictionary = block == currentBlock && currentCompressed && dictionarySize >= blockSize;
    // Starts over for a different block, or for a step back that the dictionary cannot serve.
    // Stored blocks step back this way too, at the cost of a seek.
    if (block != currentBlock || (offset < decodedInBlock && !decodedInDictionary)) {
        if (!StartBlock(block)) {
            Fail("cannot be reached");
            return 0;
        }
    }
    // With 1000 bytes decoded, 300 wanted from offset 900 take 100 from the dictionary and decode
    // 200 more. The decoder stands exactly at 1000, so the two parts join.
    if (currentCompressed && offset < decodedInBlock) {
        const int have = std::min(chunk, decodedInBlock - offset);
        std::memcpy(out, dictionary.get() + offset, static_cast<std::size_t>(have));
        if (have == chunk)
            return chunk;
        if (!Decode(out + have, chunk - have)) {
            Fail("does not decode");
            return 0;
        }
        decodedInBlock += chunk - have;
        return chunk;
    }
    if (currentCompressed) {
        unsigned char scratch[kScratchSize];
        bool ok = true;
        // A stream cannot be entered in the middle, so the bytes before offset are decoded and
        // thrown away: offset 1000 in a fresh block takes 512, then 488.
        while (ok && decodedInBlock < offset) {
            int skip = std::min(kScratchSize, offset - decodedInBlock);
            ok = Decode(scratch, skip);
            decodedInBlock += skip;
        }
        if (!ok || !Decode(out, chunk)) {
            Fail("does not decode");
            return 0;
        }
        decodedInBlock += chunk;
        return chunk;
    }
    // Stored bytes can be skipped with a relative seek, which relies on the file standing at
    // decodedInBlock. A gap larger than inputLeft would run into the next block.
    if (offset > decodedInBlock) {
        int gap = offset - decodedInBlock;
        if (gap > inputLeft || !PosixFile::Seek(gap, kSeekCurrent)) {
            Fail("is shorter than the block size");
            return 0;
        }
        inputLeft -= gap;
        decodedInBlock = offset;
    }
    // With 60 bytes left in the block and 100 wanted, 60 are read and returned, and Fail makes the
    // next streaming read start the block again.
    int want = static_cast<int>(std::min<long long>(chunk, inputLeft));
    int got = want > 0 ? PosixFile::Read(out, want) : 0;
    if (got < 0)
        got = 0;
    decodedInBlock += got;
    inputLeft -= got;
    if (got != chunk)
        Fail("is shorter than the block size");
    return got;
}

} // namespace Vorn
