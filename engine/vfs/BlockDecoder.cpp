/*
 * Turns one block of a container into blockSize bytes in the caller's buffer. Decode finds the
 * block's byte range in the layout table, reads a stored block directly, and runs a compressed one
 * through LZMA while ReadInput refills the input buffer. The file position and input counters are
 * shared by those two methods and set anew for each block. The LZMA probability array is kept
 * between calls, and UseProperties sets it up again only when the properties differ.
 */
#include "engine/vfs/BlockDecoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace Vorn {
namespace {

void* LzmaAlloc(void*, size_t size) { return std::malloc(size); }
void LzmaFree(void*, void* address) { std::free(address); }
ISzAlloc g_lzmaAlloc = {LzmaAlloc, LzmaFree};

// pread until count bytes or the end of the file; the count read.
long long ReadAt(int fd, unsigned char* out, long long count, long long at) {
    long long done = 0;
    while (done < count) {
        ssize_t got = pread(fd, out + done, static_cast<std::size_t>(count - done), static_cast<off_t>(at + done));
        // A signal arrived before any byte was transferred; that is no end of file, so the same
        // read is repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

BlockDecoder::BlockDecoder() {
    // Nulls the decoder's pointers, which the first allocation would otherwise examine
    // uninitialized.
    LzmaDec_Construct(&decoder);
}

BlockDecoder::~BlockDecoder() {
    decoder.dic = nullptr; // the caller's buffer
    if (probsReady)
        LzmaDec_FreeProbs(&decoder, &g_lzmaAlloc);
}

bool BlockDecoder::UseProperties(const unsigned char* wanted) {
    if (probsReady && std::memcmp(properties, wanted, LZMA_PROPS_SIZE) == 0)
        return true;
    // Keeps the probability array when its size is unchanged.
    probsReady = LzmaDec_AllocateProbs(&decoder, wanted, LZMA_PROPS_SIZE, &g_lzmaAlloc) == SZ_OK;
    // Remembered only after success; after a failure probsReady is false, so the next call
    // allocates again whatever properties holds.
    if (probsReady)
        std::memcpy(properties, wanted, LZMA_PROPS_SIZE);
    return probsReady;
}

bool BlockDecoder::ReadInput(const ContainerLayout& layout) {
    inputPos = inputSize = 0;
    if (inputLeft <= 0)
        return false;
    long long want = std::min<long long>(inputLeft, sizeof input);
    long long got = ReadAt(layout.fd, input, want, fileAt);
    // A short read ends the input for good. With 100000 bytes left, the first call reads 65536 and
    // leaves 34464 for the second.
    inputLeft = got == want ? inputLeft - got : 0;
    fileAt += got;
    inputSize = static_cast<int>(got);
    return got > 0;
}

bool BlockDecoder::Decode(const ContainerLayout& layout, int block, unsigned char* out) {
    if (block < 0 || block >= layout.blocks || layout.blockSize <= 0)
        return false;
    std::uint32_t entry = layout.table[block];
    // Each entry holds only an end, so a block starts where the previous one stops: ends of 500
    // and 1200 give block 1 the 700 bytes from 500. The mask drops the previous block's own
    // compressed flag.
    std::uint32_t start = block == 0 ? 0 : (layout.table[block - 1] & kOffsetMask);
    std::uint32_t end = entry & kOffsetMask;
    if (end < start)
        return false;
    fileAt = static_cast<long long>(layout.dataStart) + start;
    inputLeft = end - start;
    inputPos = inputSize = 0;
    SizeT blockSize = static_cast<SizeT>(layout.blockSize);
    if (!(entry & kCompressedBit))
        return inputLeft >= layout.blockSize && ReadAt(layout.fd, out, layout.blockSize, fileAt) == layout.blockSize;

    if (!UseProperties(layout.properties))
        return false;
    // The block is one stream no longer than the buffer, so the buffer itself serves as the dictionary.
    decoder.dic = out;
    decoder.dicBufSize = blockSize;
    // Init also sets dicPos to 0, so output starts at the beginning of out.
    LzmaDec_Init(&decoder);
    bool ok = true;
    while (decoder.dicPos < blockSize) {
        // Refilled only once everything is consumed, because ReadInput overwrites the buffer from
        // its start.
        if (inputPos == inputSize)
            ReadInput(layout); // may stay empty at the end of the stream; the decoder then finishes on what it holds
        SizeT inLength = static_cast<SizeT>(inputSize - inputPos);
        SizeT before = decoder.dicPos;
        ELzmaStatus status;
        SRes result = LzmaDec_DecodeToDic(&decoder, blockSize, input + inputPos, &inLength, LZMA_FINISH_ANY, &status);
        inputPos += static_cast<int>(inLength);
        // Three ways to fail: a decoder error, an end mark before the block is full, or a call
        // that neither wrote nor consumed anything although input remained or no more can come.
        // The last keeps the loop from spinning forever.
        if (result != SZ_OK || (decoder.dicPos < blockSize && status == LZMA_STATUS_FINISHED_WITH_MARK) ||
            (decoder.dicPos == before && inLength == 0 && (inputPos < inputSize || inputLeft <= 0))) {
            ok = false;
            break;
        }
    }
    // The buffer belongs to the caller, so no pointer to it is kept after the call.
    decoder.dic = nullptr;
    return ok;
}

} // namespace Vorn
