#pragma once
// A read-only file over a block-compressed container: the content is cut into fixed-size blocks, each an
// independent raw LZMA stream or stored raw, with a table of block end offsets, so any position is reached by
// decoding at most one block. Reads return uncompressed content.
//
// Container (little-endian): data start (4), block size (4), table length L (4, signed; L >= 0: the table is an
// LZMA stream decoding to L bytes, L < 0: -L raw bytes), 5 LZMA property bytes, the table at offset 17, the
// blocks from data start. A table entry holds a block's end offset from data start in bits 0-30 and, in bit 31,
// whether it is compressed. The content length is entries x block size.
//
// Everything read from the file is checked before use; a damaged container fails to open, and a block that
// fails to decode ends the read short (never with made-up bytes), with a line on the console. Memory follows
// what the file really yields, not what its header claims.
//
// Reading on sequentially (a whole block read through, or one read spanning several blocks) brings in
// BlockReadAhead: the next blocks are decoded on worker threads while the reader copies the current one. Other
// reads decode on the caller's thread, at most one block's worth, as before; a read of a whole block there
// (the sequential reader on a single processor) decodes it straight into the caller's buffer. A read back within
// the block last decoded this way is copied from the decoder's dictionary (when it holds a whole block).
// One thread at a time (a pak serialises its readers with its own mutex).

#include "engine/vfs/BlockDecoder.h"
#include "engine/vfs/BlockReadAhead.h"
#include "engine/vfs/playbook/PlaybookFile.h"

#include <cstdint>
#include <lzma/LzmaDec.h>
#include <memory>
#include <string>
#include <vector>

namespace Vorn {

class CompressedFile : public PlaybookFile {
public:
    // Bounds of sane containers; beyond them a header is taken as damaged.
    static constexpr int kMaxBlockSize = 64 << 20;
    static constexpr std::uint32_t kMaxDictionarySize = 1u << 30;
    static constexpr int kMaxTableEntries = 1 << 22;
    static constexpr int kHeaderSize = 17;

    CompressedFile();
    ~CompressedFile() override;

    bool OpenRead(const char* path) override;        // a container in the application folder
    bool OpenReadNative(const char* fileSystemPath); // a container at a host path (tools)
    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    bool Seek(int offset, int whence) override;      // records the position, clamped to 0...length
    int Tell() override { return position; }
    int Length() override { return length; }
    bool Close() override;

    int BlockSize() const { return blockSize; }
    int BlockCount() const { return static_cast<int>(table.size()); }

private:
    bool ParseContainer();
    bool ReadTable(int entries, bool compressed);
    void FreeDecoder();
    bool StartBlock(int block);
    // Decodes exactly count bytes of the current stream into out; false on a decoder error or missing input.
    bool Decode(unsigned char* out, int count);
    bool FillInput();
    void Fail(const char* what);
    // Block's bytes from the read-ahead when reading on sequentially; null otherwise (or when it does not decode).
    const unsigned char* AheadBlock(int block, int lastWanted);
    int ReadStreaming(int block, int offset, unsigned char* out, int chunk);
    // A whole compressed block decoded straight into out (no copy through the dictionary); false when the
    // block is stored or does not decode whole (the caller then reads it the ordinary way, which reports it).
    bool DecodeWholeBlock(int block, unsigned char* out);

    CLzmaDec decoder;
    bool decoderReady = false;
    std::unique_ptr<unsigned char[]> dictionary; // not filled: only what a stream really decodes is touched
    long long dictionarySize = 0;
    std::vector<std::uint32_t> table;
    unsigned char input[4096];
    int inputPos = 0;
    int inputSize = 0;
    long long inputLeft = 0;     // compressed bytes of the current stream not yet read from the file
    long long fileLength = 0;
    int length = 0;
    int position = 0;
    int decodedInBlock = 0;
    int currentBlock = -1;
    std::uint32_t dataStart = 0;
    int blockSize = 0;
    bool currentCompressed = true;
    std::string displayName;      // for error lines

    ContainerLayout layout;
    std::unique_ptr<BlockDecoder> wholeBlockDecoder; // made on the first whole block read without read-ahead
    std::unique_ptr<BlockReadAhead> readAhead;
    bool readAheadTried = false;  // made once per open; null when it cannot help here
    const unsigned char* aheadData = nullptr; // aheadBlock's bytes, held from the read-ahead
    int aheadBlock = -1;
    int runStart = 0;             // where the current run of back-to-back reads began
    int lastReadEnd = -1;
};

} // namespace Vorn
