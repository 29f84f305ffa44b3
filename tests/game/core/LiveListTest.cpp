// The live list's removal rule: out at once outside a walk, marked and freed after the outermost walk inside
// one, whatever order many removals come in, with cursors and the list order kept.
#include "game/core/LiveList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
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
    Tracked* Find(int value) const {
        Tracked* found = nullptr;
        list.ForEach([&](Tracked* t) {
            if (t->value == value)
                found = t;
        });
        return found;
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

namespace {

// Reads a cursor until the end; the values in order.
std::vector<int> Rest(LiveList<Tracked>::Cursor& cursor) {
    std::vector<int> values;
    while (const Tracked* t = cursor.Next())
        values.push_back(t->value);
    return values;
}

std::vector<int> Range(int from, int to) {
    std::vector<int> values;
    for (int i = from; i < to; ++i)
        values.push_back(i);
    return values;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(LiveList, WalksKeepTheirOrderWhateverTheVisitsDoToTheList) {
    struct Case {
        const char* name;
        int count;
        // Called on each visit; answers whether the walk keeps the object.
        std::function<bool(Fixture&, int value)> visit;
        std::vector<int> visited;
        std::vector<int> left;
    };
    const auto appendHundred = [](Fixture& f) {
        for (int i = 100; i < 200; ++i)
            f.objects.push_back(f.list.Append(std::make_unique<Tracked>(i, &f.alive)));
    };
    const std::vector<Case> cases = {
        {"the visited object removed", 5,
         [](Fixture& f, int v) {
             if (v == 2)
                 f.list.Remove(f.objects[2]);
             return true;
         },
         {0, 1, 2, 3, 4}, {0, 1, 3, 4}},
        {"the next object removed", 5,
         [](Fixture& f, int v) {
             if (v == 2)
                 f.list.Remove(f.objects[3]);
             return true;
         },
         {0, 1, 2, 4}, {0, 1, 2, 4}},
        {"an earlier object removed", 5,
         [](Fixture& f, int v) {
             if (v == 2)
                 f.list.Remove(f.objects[0]);
             return true;
         },
         {0, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"one object removed three times", 5,
         [](Fixture& f, int v) {
             if (v == 2) {
                 f.list.Remove(f.objects[2]);
                 f.list.Remove(f.objects[2]);
             }
             return v != 2;
         },
         {0, 1, 2, 3, 4}, {0, 1, 3, 4}},
        {"every object dropped", 5, [](Fixture&, int) { return false; }, {0, 1, 2, 3, 4}, {}},
        {"appends past the room taken by a visit that drops its object, one removed before the walk reaches it", 3,
         [&](Fixture& f, int v) {
             if (v == 0)
                 appendHundred(f);
             if (v == 110) {
                 f.list.Remove(f.objects[1]);
                 f.list.Remove(f.objects[3 + 20]);   // value 120
             }
             return v != 0;
         },
         Join(Join({0, 1, 2}, Range(100, 120)), Range(121, 200)), Join({2}, Join(Range(100, 120), Range(121, 200)))},
        {"a nested walk and a hold remove ahead of the outer walk", 6,
         [](Fixture& f, int v) {
             if (v == 1) {
                 f.list.Walk([](Tracked* t) { return t->value != 3; });
                 f.list.Hold([&] { f.list.Remove(f.objects[4]); });
             }
             return true;
         },
         {0, 1, 2, 5}, {0, 1, 2, 5}},
        {"appends from inside a nested walk", 3,
         [&](Fixture& f, int v) {
             if (v == 1)
                 f.list.Walk([&](Tracked* t) {
                     if (t->value == 2)
                         appendHundred(f);
                     return t->value != 150;
                 });
             return true;
         },
         Join({0, 1, 2}, Join(Range(100, 150), Range(151, 200))), Join({0, 1, 2}, Join(Range(100, 150), Range(151, 200)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.count);
        std::vector<int> visited;
        f.list.Walk([&](Tracked* t) {
            visited.push_back(t->value);
            return c.visit(f, t->value);
        });
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(f.Values(), c.left);
        EXPECT_EQ(f.alive, int(c.left.size()));
        EXPECT_EQ(f.list.Size(), c.left.size());
        // What is left walks again in the same order, and its first object is still found by a removal.
        visited.clear();
        f.list.Walk([&](Tracked* t) {
            visited.push_back(t->value);
            return true;
        });
        EXPECT_EQ(visited, c.left);
        if (!c.left.empty()) {
            f.list.Remove(f.Find(c.left.front()));
            EXPECT_EQ(f.Values(), std::vector<int>(c.left.begin() + 1, c.left.end()));
            EXPECT_EQ(f.alive, int(c.left.size()) - 1);
        }
    }
}

TEST(LiveList, CursorsKeepTheirPlaceThroughSweepsClosingUpAndAppends) {
    struct Case {
        const char* name;
        int count;
        int readFirst;   // values the cursor reports before the changes
        std::function<void(Fixture&)> change;
        std::vector<int> rest;   // what it reports after them
    };
    const std::vector<Case> cases = {
        {"its object removed in a walk and swept", 6, 1,
         [](Fixture& f) { f.list.Walk([](Tracked* t) { return t->value != 1; }); }, {2, 3, 4, 5}},
        {"its object and the next removed outside a walk", 6, 1,
         [](Fixture& f) {
             f.list.Remove(f.objects[1]);
             f.list.Remove(f.objects[2]);
         },
         {3, 4, 5}},
        {"objects before it removed, closing up the list", 8, 4,
         [](Fixture& f) {
             for (int i = 0; i < 4; ++i)
                 f.list.Remove(f.objects[std::size_t(i)]);
         },
         {4, 5, 6, 7}},
        {"its object and all before swept in one walk, closing up the list", 8, 3,
         [](Fixture& f) { f.list.Walk([](Tracked* t) { return t->value > 4; }); }, {5, 6, 7}},
        {"appends past the room taken, from inside a walk", 2, 1,
         [](Fixture& f) {
             f.list.Walk([&](Tracked* t) {
                 if (t->value == 0)
                     for (int i = 100; i < 200; ++i)
                         f.list.Append(std::make_unique<Tracked>(i, &f.alive));
                 return true;
             });
         },
         Join({1}, Range(100, 200))},
        {"all after it removed, then one appended: the end stays the end", 4, 2,
         [](Fixture& f) {
             f.list.Remove(f.objects[3]);
             f.list.Remove(f.objects[2]);
             f.list.Append(std::make_unique<Tracked>(9, &f.alive));
         },
         {}},
        {"its object, the last, removed and one appended: the end stays the end", 10, 9,
         [](Fixture& f) {
             f.list.Remove(f.objects[9]);
             f.list.Append(std::make_unique<Tracked>(10, &f.alive));
         },
         {}},
        {"a quarter removed back to front from inside a hold", 40, 20,
         [](Fixture& f) {
             f.list.Hold([&] {
                 for (int i = 39; i >= 0; i -= 4)
                     f.list.Remove(f.objects[std::size_t(i)]);
             });
         },
         {20, 21, 22, 24, 25, 26, 28, 29, 30, 32, 33, 34, 36, 37, 38}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.count);
        LiveList<Tracked>::Cursor cursor(&f.list);
        for (int i = 0; i < c.readFirst; ++i)
            ASSERT_EQ(cursor.Next()->value, i);
        c.change(f);
        EXPECT_EQ(Rest(cursor), c.rest);
        EXPECT_EQ(cursor.Next(), nullptr) << "the end is for good";
    }

    // A cursor made on an empty list is at its end; so is one that has read it all, through later appends.
    Fixture f(0);
    LiveList<Tracked>::Cursor early(&f.list);
    f.list.Append(std::make_unique<Tracked>(1, &f.alive));
    EXPECT_EQ(early.Next(), nullptr);
    LiveList<Tracked>::Cursor later(&f.list);
    EXPECT_EQ(Rest(later), std::vector<int>{1});
    f.list.Append(std::make_unique<Tracked>(2, &f.alive));
    EXPECT_EQ(later.Next(), nullptr);
}

TEST(LiveList, ManyRemovalsInAnyOrderLeaveWhatAPlainListWouldAndFindEachObject) {
    // Removals outside walks close the list up now and then, moving objects: each later removal must still take
    // out its own object, and cursors the same ones a plain list's would.
    Fixture f(300);
    std::vector<int> order = Range(0, 300);
    std::mt19937 shuffle(5);
    std::shuffle(order.begin(), order.end(), shuffle);
    std::vector<int> plain = Range(0, 300);
    LiveList<Tracked>::Cursor cursor(&f.list);
    int read = 0;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const int value = order[n];
        if (n % 3 == 0) {
            // Every third removal is made from inside a walk, when it visits the first object.
            f.list.Walk([&](Tracked* t) {
                if (t->value == plain.front())
                    f.list.Remove(f.objects[std::size_t(value)]);
                return true;
            });
        } else {
            f.list.Remove(f.objects[std::size_t(value)]);
        }
        plain.erase(std::find(plain.begin(), plain.end(), value));
        ASSERT_EQ(f.Values(), plain) << "after removing " << value;
        ASSERT_EQ(f.alive, int(plain.size()));
        ASSERT_EQ(f.list.Size(), plain.size());
        // The cursor reads one object now and then: the next of the plain list still there after the last read.
        if (n % 7 == 0) {
            const auto next = std::upper_bound(plain.begin(), plain.end(), read - 1);
            const Tracked* got = cursor.Next();
            if (next == plain.end()) {
                EXPECT_EQ(got, nullptr);
            } else {
                ASSERT_NE(got, nullptr);
                EXPECT_EQ(got->value, *next);
                read = *next + 1;
            }
        }
    }
}

TEST(LiveList, AWalksLookAheadSeesEachOwnedObjectBeforeItsVisit) {
    // A hole left by a removal outside a walk, an object the walk drops and one removed ahead of the walk: the
    // look-ahead reads each object it is handed (a freed one would be caught), in order, before its visit, and
    // is handed most of them.
    Fixture f(12);
    f.list.Remove(f.objects[3]);
    std::vector<int> looked, visited;
    f.list.Walk(
        [&](Tracked* t) {
            visited.push_back(t->value);
            if (t->value == 5)
                f.list.Remove(f.objects[8]);
            return t->value != 6;
        },
        [&](const Tracked* t) {
            EXPECT_EQ(std::find(visited.begin(), visited.end(), t->value), visited.end())
                << t->value << " looked at after its visit";
            looked.push_back(t->value);
        });
    EXPECT_GE(looked.size(), 8u);
    EXPECT_TRUE(std::is_sorted(looked.begin(), looked.end()));
    EXPECT_EQ(std::find(looked.begin(), looked.end(), 3), looked.end());
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 4, 5, 6, 7, 9, 10, 11}));
    EXPECT_EQ(f.Values(), (std::vector<int>{0, 1, 2, 4, 5, 7, 9, 10, 11}));
}
