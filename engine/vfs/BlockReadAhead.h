#pragma once
// Blocks of one container decoded ahead of a sequential reader on a process-wide set of worker threads (one
// fewer than the processors this process may run on; none on a single processor, where reading ahead could
// only take time from the reader). Memory is bounded: a fixed number of block buffers per container, made
// when the reader first reads on sequentially.
//
// The owning container's reader (one thread at a time) asks for blocks with Take; a block still waiting for a
// worker is decoded by the reader itself, so the reader never waits behind queued work. Output is the same
// block decode as the container's own, so the bytes are identical.

#include "engine/vfs/BlockDecoder.h"

#include <memory>
#include <vector>

namespace Vorn {

class BlockReadAhead {
public:
    // Most bytes of decoded blocks held per container.
    static constexpr long long kMaxBytes = 8 << 20;

    // Null when reading ahead cannot help: no worker threads, or blocks too large for the memory bound.
    static std::unique_ptr<BlockReadAhead> Create(const ContainerLayout& layout);

    ~BlockReadAhead(); // drops queued work and waits for blocks being decoded
    BlockReadAhead(const BlockReadAhead&) = delete;
    BlockReadAhead& operator=(const BlockReadAhead&) = delete;

    // Block's decoded bytes (layout.blockSize of them), valid until the next Take; null when the block does
    // not decode whole (the caller reads it the ordinary way). First queues the blocks after it through
    // queueThrough, as many as the buffers hold.
    const unsigned char* Take(int block, int queueThrough);

    int Depth() const { return depth; } // blocks held ahead at most

    struct Slot;
    struct Pool;

private:
    BlockReadAhead(const ContainerLayout& layout, int depth);
    void QueueLocked(int first, int last);

    ContainerLayout layout;
    int depth;
    std::vector<std::unique_ptr<Slot>> slots;
    Slot* served = nullptr;  // the slot the reader holds
    BlockDecoder readerDecoder;
    friend struct Pool;
};

} // namespace Vorn
