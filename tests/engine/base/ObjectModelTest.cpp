/*
 * Checks intrusive reference counting, weak pointers and the Any container through one probe class
 * whose destructor bumps a shared counter. The tests read the strong count from the object and the
 * number of destructions from the counter. A strong handle adds one to the count in the object,
 * while weak pointers share a cell that outlives it, so after the last release only the cell and
 * the counter may be consulted. The last test has four threads lock and copy weak pointers while
 * the main thread drops its handle.
 */
#include "engine/base/Any.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Atomic because in the threaded test the last handle, and with it the destructor, can end on a
// worker thread.
std::atomic<int> g_destroyed{0};

class Counted : public Vorn::RefCounter, public Vorn::WeakRefCounter {
public:
    ~Counted() override { ++g_destroyed; }
    int value = 7;
};

class ObjectModel : public ::testing::Test {
protected:
    // Zeroed for each test, so the expected totals are absolute numbers.
    void SetUp() override { g_destroyed = 0; }
};

TEST_F(ObjectModel, NewObjectIsUnownedAndDiesWithItsFirstHandle) {
    Counted* object = new Counted;
    EXPECT_EQ(object->GetRefCount(), 0);
    { Vorn::SmartPtr<Counted> handle(object); EXPECT_EQ(object->GetRefCount(), 1); }
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectModel, ReleaseReportsWhetherTheObjectLives) {
    Counted* object = new Counted;
    object->AddRef();
    object->AddRef();
    EXPECT_TRUE(object->Release());
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_FALSE(object->Release());
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectModel, ReleaseAtCountZeroDestroys) {
    Counted* object = new Counted;
    EXPECT_FALSE(object->Release());
    EXPECT_EQ(g_destroyed, 1);
}

TEST_F(ObjectModel, SelfAssignmentKeepsCountAndObject) {
    Vorn::SmartPtr<Counted> handle(new Counted);
    // The object has a single owner here, so dropping the old reference before taking the new one
    // would bring the count from 1 to 0 and destroy it in mid-assignment.
    handle = handle.Get();
    handle = handle;
    EXPECT_EQ(handle->GetRefCount(), 1);
    EXPECT_EQ(g_destroyed, 0);
}

TEST_F(ObjectModel, AssignmentTakesNewBeforeReleasingOld) {
    Vorn::SmartPtr<Counted> a(new Counted), b(new Counted);
    Counted* second = b.Get();
    // The object first held by a loses its only handle and dies; the second goes from 1 to 2.
    a = b;
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(second->GetRefCount(), 2);
    a = nullptr;
    EXPECT_EQ(second->GetRefCount(), 1);
}

TEST_F(ObjectModel, WeakPointersShareOneCellAndSeeTheObjectDie) {
    Vorn::SmartPtr<Counted> strong(new Counted);
    Vorn::WeakPtr<Counted> first(strong), second(strong);
    ASSERT_EQ(first.GetCell(), second.GetCell());
    // One count per weak pointer; the object itself adds none.
    EXPECT_EQ(first.GetCell()->GetRefCount(), 2);
    EXPECT_EQ(first.Lock()->value, 7);
    strong = nullptr;
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(first.Lock(), nullptr);
    EXPECT_EQ(second.Lock(), nullptr);
}

TEST_F(ObjectModel, ObjectGetsAFreshCellAfterItsWeakPointersAreGone) {
    Vorn::SmartPtr<Counted> strong(new Counted);
    Vorn::WeakRefCounter::WeakReference* oldCell;
    {
        Vorn::WeakPtr<Counted> weak(strong);
        oldCell = weak.GetCell();
        EXPECT_EQ(strong->GetWeakReference(), oldCell);
    }
    Vorn::WeakPtr<Counted> again(strong);
    ASSERT_NE(again.GetCell(), nullptr);
    // A count of 1 shows that the cell belongs to this pointer alone. Comparing with oldCell would
    // prove nothing, since freed memory can be handed out again at the same address.
    EXPECT_EQ(again.GetCell()->GetRefCount(), 1);
    EXPECT_EQ(again.Lock().Get(), strong.Get());
}

TEST_F(ObjectModel, LockTakesAStrongReference) {
    Vorn::SmartPtr<Counted> strong(new Counted);
    Vorn::WeakPtr<Counted> weak(strong);
    {
        Vorn::SmartPtr<Counted> locked = weak.Lock();
        EXPECT_EQ(strong->GetRefCount(), 2);
    }
    EXPECT_EQ(strong->GetRefCount(), 1);
    EXPECT_TRUE(Vorn::WeakPtr<Counted>().Lock() == nullptr);
}

TEST_F(ObjectModel, AnyCopiesTakeAndDropReferences) {
    Vorn::SmartPtr<Counted> strong(new Counted);
    {
        Vorn::Any first(strong);
        EXPECT_EQ(strong->GetRefCount(), 2);
        {
            Vorn::Any copy(first);
            EXPECT_EQ(strong->GetRefCount(), 3);
            ASSERT_NE(copy.Get<Vorn::SmartPtr<Counted>>(), nullptr);
            EXPECT_EQ(copy.Get<Vorn::SmartPtr<Counted>>()->Get(), strong.Get());
            EXPECT_EQ(copy.Get<int>(), nullptr);
        }
        EXPECT_EQ(strong->GetRefCount(), 2);
    }
    EXPECT_EQ(strong->GetRefCount(), 1);
    Vorn::Any empty, emptyCopy(empty);
    EXPECT_TRUE(emptyCopy.IsEmpty());
}

// Objects and weak pointers shared across threads: runs clean under the sanitizers or not at all.
TEST_F(ObjectModel, ThreadsShareObjectsAndWeakPointers) {
    constexpr int kRounds = 2000;
    for (int round = 0; round < 20; ++round) {
        Vorn::SmartPtr<Counted> shared(new Counted);
        Vorn::WeakPtr<Counted> weak(shared);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&] {
                // Spinning on the flag lets the threads start together, so that their locks
                // overlap the release below.
                while (!go) {}
                for (int i = 0; i < kRounds; ++i) {
                    Vorn::WeakPtr<Counted> copy(weak);
                    // Lock yields null or a handle that keeps the object alive for this block, so
                    // value can be read even if shared has been dropped meanwhile.
                    if (Vorn::SmartPtr<Counted> locked = copy.Lock()) {
                        EXPECT_EQ(locked->value, 7);
                    }
                    Vorn::WeakPtr<Counted> fresh;
                    if (Vorn::SmartPtr<Counted> again = weak.Lock())
                        fresh = again;
                }
            });
        }
        go = true;
        shared = nullptr;   // the object dies while the threads still lock
        for (auto& thread : threads)
            thread.join();
        // The workers are joined, so no temporary handle can still hold the object.
        EXPECT_EQ(weak.Lock(), nullptr);
    }
    EXPECT_EQ(g_destroyed, 20);
}

} // namespace
