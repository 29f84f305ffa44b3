#include "engine/vfs/BlockReadAhead.h"

#include "engine/base/Thread.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <sched.h>

namespace Vorn {

struct BlockReadAhead::Slot {
    enum State { Empty, Queued, Busy, Ready, Failed };
    State state = Empty;
    bool busyOnWorker = false;
    int block = -1;
    unsigned generation = 0; // bumped whenever the slot is given other work, so stale jobs are skipped
    std::unique_ptr<unsigned char[]> data;
};

// The worker threads and their queue. One lock guards the queue and every slot of every container: each hold
// is a few pointer moves, next to the millisecond a block's decode takes.
struct BlockReadAhead::Pool {
    struct Job {
        BlockReadAhead* owner;
        Slot* slot;
        unsigned generation;
    };

    std::mutex lock;
    std::condition_variable workQueued;
    std::condition_variable blockDone;
    std::deque<Job> jobs;
    std::vector<std::unique_ptr<Thread>> threads;

    // Made at first use and never destroyed: containers closed during static destruction still find it.
    static Pool& Instance() {
        static Pool* pool = new Pool;
        return *pool;
    }

    Pool() {
        int workers = std::min(ProcessorsAvailable() - 1, kMaxWorkers);
        for (int i = 0; i < workers; ++i) {
            auto thread = std::make_unique<Thread>();
            if (!thread->Start(&Pool::WorkerMain, this))
                break;
            threads.push_back(std::move(thread));
        }
    }

    static constexpr int kMaxWorkers = 7;

    static int ProcessorsAvailable() {
        cpu_set_t set;
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            return 1;
        return std::max(1, CPU_COUNT(&set));
    }

    static void WorkerMain(void* raw) { static_cast<Pool*>(raw)->Work(); }

    void Work() {
        std::unique_ptr<BlockDecoder> decoder(new (std::nothrow) BlockDecoder);
        if (!decoder)
            return;
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            workQueued.wait(hold, [this] { return !jobs.empty(); });
            Job job = jobs.front();
            jobs.pop_front();
            Slot* slot = job.slot;
            if (slot->state != Slot::Queued || slot->generation != job.generation)
                continue; // the reader took it, or gave the slot other work
            slot->state = Slot::Busy;
            slot->busyOnWorker = true;
            int block = slot->block;
            hold.unlock();
            bool ok = decoder->Decode(job.owner->layout, block, slot->data.get());
            hold.lock();
            slot->state = ok ? Slot::Ready : Slot::Failed;
            slot->busyOnWorker = false;
            blockDone.notify_all();
        }
    }
};

std::unique_ptr<BlockReadAhead> BlockReadAhead::Create(const ContainerLayout& layout) {
    if (layout.blockSize <= 0 || layout.blocks < 2)
        return nullptr;
    int workers = static_cast<int>(Pool::Instance().threads.size());
    long long fits = kMaxBytes / layout.blockSize - 1; // one slot is the reader's
    int depth = static_cast<int>(std::min<long long>(2LL * workers, fits));
    if (depth < 2)
        return nullptr;
    std::unique_ptr<BlockReadAhead> ahead(new (std::nothrow) BlockReadAhead(layout, depth));
    if (!ahead || static_cast<int>(ahead->slots.size()) != depth + 1)
        return nullptr;
    return ahead;
}

BlockReadAhead::BlockReadAhead(const ContainerLayout& layout, int depth) : layout(layout), depth(depth) {
    for (int i = 0; i <= depth; ++i) {
        auto slot = std::make_unique<Slot>();
        slot->data.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(layout.blockSize)]);
        if (!slot->data)
            return;
        slots.push_back(std::move(slot));
    }
}

BlockReadAhead::~BlockReadAhead() {
    Pool& pool = Pool::Instance();
    std::unique_lock<std::mutex> hold(pool.lock);
    pool.jobs.erase(std::remove_if(pool.jobs.begin(), pool.jobs.end(), [this](const Pool::Job& job) { return job.owner == this; }),
                    pool.jobs.end());
    pool.blockDone.wait(hold, [this] {
        return std::none_of(slots.begin(), slots.end(), [](const std::unique_ptr<Slot>& s) { return s->busyOnWorker; });
    });
}

void BlockReadAhead::QueueLocked(int first, int last) {
    Pool& pool = Pool::Instance();
    int window = first - 1; // blocks from the one being taken to last are wanted; any other slot may be reused
    for (int block = first; block <= last && block < layout.blocks; ++block) {
        bool held = std::any_of(slots.begin(), slots.end(), [block](const std::unique_ptr<Slot>& s) {
            return s->state != Slot::Empty && s->block == block;
        });
        if (held)
            continue;
        Slot* free = nullptr;
        for (const std::unique_ptr<Slot>& s : slots) {
            if (s.get() == served || s->state == Slot::Busy)
                continue;
            if (s->state == Slot::Empty || s->block < window || s->block > last) {
                free = s.get();
                break;
            }
        }
        if (!free)
            break;
        free->state = Slot::Queued;
        free->block = block;
        ++free->generation;
        pool.jobs.push_back({this, free, free->generation});
        // One worker per job: waking them all for one block would only send the rest back to sleep, and on a
        // busy machine every needless wake-up is time taken from the decoding threads.
        pool.workQueued.notify_one();
    }
}

const unsigned char* BlockReadAhead::Take(int block, int queueThrough) {
    Pool& pool = Pool::Instance();
    std::unique_lock<std::mutex> hold(pool.lock);
    served = nullptr;
    Slot* slot = nullptr;
    for (const std::unique_ptr<Slot>& s : slots)
        if (s->state != Slot::Empty && s->block == block)
            slot = s.get();
    bool decodeHere = false;
    if (!slot) {
        for (const std::unique_ptr<Slot>& s : slots)
            if (s->state != Slot::Busy && (s->state == Slot::Empty || s->block < block || s->block > queueThrough)) {
                slot = s.get();
                break;
            }
        if (!slot)
            return nullptr; // every buffer still being filled with blocks the reader left behind
        slot->block = block;
        ++slot->generation;
        decodeHere = true;
    } else if (slot->state == Slot::Queued) {
        ++slot->generation; // no worker has started it: faster to decode it here than to wait behind the queue
        decodeHere = true;
    }
    if (decodeHere)
        slot->state = Slot::Busy;
    served = slot; // keeps QueueLocked off it
    QueueLocked(block + 1, queueThrough);
    if (decodeHere) {
        hold.unlock();
        bool ok = readerDecoder.Decode(layout, block, slot->data.get());
        hold.lock();
        slot->state = ok ? Slot::Ready : Slot::Failed;
    } else {
        pool.blockDone.wait(hold, [slot] { return slot->state != Slot::Busy; });
    }
    if (slot->state != Slot::Ready) {
        slot->state = Slot::Empty;
        served = nullptr;
        return nullptr;
    }
    return slot->data.get();
}

} // namespace Vorn
