// The live list's removal rule: out at once outside a walk, marked and freed after the outermost walk inside
// one, whatever order many removals come in, with cursors and the list order kept.
#include "game/core/LiveList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KrellixAI;

namespace {

struct Tracked {
    Tracked(int v, int* live) : value(v), alive(live) { ++*alive; }
    ~Tracked() { --*alive; }
    int value;
    int* alive;
};

struct Fixture {
    explicit Fixture(int count) {
        for (int i = 0; i < count; ++i)
            objects.push_back(list.Append(std::make_unique<Tracked>(i, &alive)));
    }
    std::vector<int> Values() const {
        std::vector<int> values;
        list.ForEach([&](const Tracked* t) { values.push_back(t->value); });
        return values;
    }
    int alive = 0;
    LiveList<Tracked> list;
    std::vector<Tracked*> objects;
};

} // namespace

TEST(LiveList, RemovalOutsideAWalkFreesAtOnceAndIgnoresWhatIsNotThere) {
    Fixture f(5);
    f.list.Remove(f.objects[3]);
    f.list.Remove(f.objects[0]);
    EXPECT_EQ(f.alive, 3);
    EXPECT_EQ(f.list.Size(), 3u);
    EXPECT_EQ(f.Values(), (std::vector<int>{1, 2, 4}));
    int otherAlive = 0;
    Tracked stranger(9, &otherAlive);
    f.list.Remove(&stranger);
    f.list.Remove(nullptr);
    EXPECT_EQ(f.Values(), (std::vector<int>{1, 2, 4}));
    // A new object may reuse a freed one's address: it is found as itself.
    Tracked* added = f.list.Append(std::make_unique<Tracked>(7, &f.alive));
    f.list.Remove(added);
    EXPECT_EQ(f.Values(), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(f.alive, 3);
}

TEST(LiveList, RemovalsInsideNestedWalksWaitForTheOutermostInAnyOrder) {
    // Every other object goes, removed back to front from inside a walk (some before the walk reaches them, some
    // after, one while visited), plus two the walk itself drops; a nested walk and a hold must not free any.
    Fixture f(40);
    std::vector<int> visited;
    f.list.Walk([&](Tracked* t) {
        visited.push_back(t->value);
        if (t->value == 10) {
            for (int i = 38; i >= 0; i -= 2)
                f.list.Remove(f.objects[std::size_t(i)]);
            f.list.Remove(f.objects[10]);   // twice: once is enough
            f.list.Hold([&] { f.list.Walk([](Tracked*) { return true; }); });
            EXPECT_EQ(f.alive, 40) << "nothing is freed while the outer walk runs";
            EXPECT_EQ(t->value, 10) << "the visited object is still there";
        }
        return t->value != 15 && t->value != 21;
    });
    std::vector<int> wantVisited;
    for (int i = 0; i <= 10; ++i)
        wantVisited.push_back(i);
    for (int i = 11; i < 40; i += 2)
        wantVisited.push_back(i);
    EXPECT_EQ(visited, wantVisited);
    std::vector<int> left;
    for (int i = 1; i < 40; i += 2)
        if (i != 15 && i != 21)
            left.push_back(i);
    EXPECT_EQ(f.Values(), left);
    EXPECT_EQ(f.alive, int(left.size()));
    EXPECT_EQ(f.list.Size(), left.size());

    // What is left can still be removed one by one, outside a walk, and what is appended inside a walk is visited.
    f.list.Remove(f.objects[1]);
    f.list.Walk([&](Tracked* t) {
        if (t->value == 39)
            f.list.Append(std::make_unique<Tracked>(100, &f.alive));
        if (t->value == 100)
            f.list.Remove(f.objects[3]);
        return true;
    });
    left.erase(left.begin(), left.begin() + 2);
    left.push_back(100);
    EXPECT_EQ(f.Values(), left);
}

TEST(LiveList, CursorsStepOverRemovedObjectsAndOutliveTheList) {
    int alive = 0;
    auto list = std::make_unique<LiveList<Tracked>>();
    std::vector<Tracked*> objects;
    for (int i = 0; i < 6; ++i)
        objects.push_back(list->Append(std::make_unique<Tracked>(i, &alive)));
    LiveList<Tracked>::Cursor cursor(list.get());
    EXPECT_EQ(cursor.Next()->value, 0);
    // The cursor stands on 1: removed outside a walk it moves to 2; removed inside one it is stepped over.
    list->Remove(objects[1]);
    EXPECT_EQ(cursor.Next()->value, 2);
    list->Walk([&](Tracked* t) {
        if (t->value == 0) {
            list->Remove(objects[3]);
            list->Remove(objects[4]);
        }
        return true;
    });
    EXPECT_EQ(cursor.Next()->value, 5);
    EXPECT_EQ(cursor.Next(), nullptr);
    list.reset();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(cursor.Next(), nullptr);
}
