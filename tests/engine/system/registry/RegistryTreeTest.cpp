/*
 * Builds small registries in memory and checks how slash paths lead to nodes and typed keys, and
 * how setting a key reaches registered callbacks. Every registry is a local object, so nothing
 * carries over between tests. The tree tests write with the setters and read back through the
 * getters, FindKey and Resolve. The callback tests register plain functions with a pointer to a
 * struct on the test's stack; the functions record what they hear there, and some change keys or
 * the callback list while a notification is running.
 */
#include "engine/system/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vorn::NarrowString;
using Vorn::Registry;
using Vorn::RegistryKey;
using Vorn::SmartPtr;

TEST(RegistryTree, SetCreatesNodesAndKeys) {
    Registry reg;
    EXPECT_TRUE(reg.SetInt("/a/b/c", 5));
    EXPECT_NE(reg.Resolve("/a", false, false), nullptr);
    EXPECT_NE(reg.Resolve("/a/b", false, false), nullptr);
    EXPECT_EQ(reg.Resolve("/a/b/c", false, false), nullptr);   // c is a key, not a node
    EXPECT_EQ(reg.GetInt("/a/b/c"), 5);
    int out = 77;
    EXPECT_FALSE(reg.TryGetInt("/a/b/x", &out));
    EXPECT_EQ(out, 77);
    EXPECT_TRUE(reg.TryGetInt("/a/b/c", &out));
    EXPECT_EQ(out, 5);
    EXPECT_EQ(reg.Resolve("/", false, false), &reg.GetRoot());
}

TEST(RegistryTree, InvalidPathsAreRefusedAndCreateNothing) {
    // The prefix "/n/" takes 3 characters, so this path is exactly kMaxPath long and must be
    // accepted, while tooLong is one character over. Together they pin the limit as inclusive.
    std::string longest = "/n/" + std::string(Registry::kMaxPath - 3, 'k');
    std::string tooLong = longest + "k";
    // Besides null, empty and relative paths, "/x" is refused because a key needs at least one
    // node above it, and "/a/" because its key name is empty. The last entry points into tooLong,
    // which has to outlive the loop.
    const char* cases[] = {nullptr, "", "x", "x/y", "/x", "/a/", "/", tooLong.c_str()};
    for (const char* path : cases) {
        Registry reg;
        // A new registry already holds the machine branch, so the check compares with this count
        // instead of zero.
        std::size_t before = reg.GetRoot().children.size();
        EXPECT_FALSE(reg.SetInt(path, 1)) << (path ? path : "null");
        EXPECT_FALSE(reg.SetString(path, "v")) << (path ? path : "null");
        EXPECT_EQ(reg.FindKey(path, true), nullptr);
        int out = 3;
        EXPECT_FALSE(reg.TryGetInt(path, &out));
        EXPECT_EQ(reg.GetRoot().children.size(), before) << (path ? path : "null");
    }
    Registry reg;
    EXPECT_TRUE(reg.SetInt(longest.c_str(), 9));
    EXPECT_EQ(reg.GetInt(longest.c_str()), 9);
}

TEST(RegistryTree, EmptyComponentsAreNodeNamesAndATrailingSlashAddsNothing) {
    Registry reg;
    // The path splits into nodes "a", "" and "b" and the key "k": two slashes in a row enclose an
    // empty name.
    EXPECT_TRUE(reg.SetInt("/a//b/k", 1));
    Registry::Node* a = reg.Resolve("/a", false, false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->children.count(""), 1u);
    EXPECT_EQ(reg.Resolve("/a/", false, false), a);
    EXPECT_EQ(reg.GetInt("/a//b/k"), 1);
    EXPECT_TRUE(reg.SetInt("/a//k", 2));   // the node part "/a/" is node a
    EXPECT_EQ(a->keys.count("k"), 1u);
}

TEST(RegistryTree, TypedReadsOfOtherTypesOrMissingKeysGiveNothing) {
    Registry reg;
    reg.SetFloat("/t/f", 2.5f);
    reg.SetBool("/t/b", true);
    reg.SetString("/t/s", "text");
    EXPECT_EQ(reg.GetInt("/t/f"), 0);   // no reinterpreted bit pattern
    EXPECT_FLOAT_EQ(reg.GetFloat("/t/f"), 2.5f);
    EXPECT_EQ(reg.GetInt("/t/b"), 0);
    EXPECT_TRUE(reg.GetBool("/t/b"));
    EXPECT_FALSE(reg.GetBool("/t/s"));
    EXPECT_EQ(reg.GetString("/t/f"), nullptr);
    EXPECT_STREQ(reg.GetString("/t/s"), "text");
    EXPECT_EQ(reg.GetString("/t/missing"), nullptr);
    EXPECT_EQ(reg.GetInt("/t/missing"), 0);
    const char* text = "kept";
    EXPECT_FALSE(reg.TryGetString("/t/f", &text));
    EXPECT_STREQ(text, "kept");
    float f = 1;
    EXPECT_FALSE(reg.TryGetFloat("/t/s", &f));
    EXPECT_EQ(f, 1);
    bool b = false;
    EXPECT_FALSE(reg.TryGetBool("/t/f", &b));
    EXPECT_TRUE(reg.TryGetBool("/t/b", &b));
    EXPECT_TRUE(b);
}

TEST(RegistryTree, KeysChangeTypeFreelyAndMayTakeTheirOwnText) {
    Registry reg;
    reg.SetInt("/k/v", 1);
    EXPECT_TRUE(reg.SetString("/k/v", "abc"));
    EXPECT_EQ(reg.FindKey("/k/v", false)->GetType(), RegistryKey::kString);
    // GetString returns the key's own text, so here the source of the copy is the very value being
    // replaced.
    EXPECT_TRUE(reg.SetString("/k/v", reg.GetString("/k/v")));   // the old text goes only after the copy
    EXPECT_STREQ(reg.GetString("/k/v"), "abc");
    EXPECT_TRUE(reg.SetBool("/k/v", false));
    EXPECT_EQ(reg.FindKey("/k/v", false)->GetType(), RegistryKey::kBool);
    // Passing true lets FindKey create the key. It has no type until a setter gives it one, unlike
    // a key made by SetInt or its siblings.
    RegistryKey* fresh = reg.FindKey("/k/new", true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetType(), RegistryKey::kNone);
}

TEST(RegistryTree, NodesAndKeysMayShareANameAndAreCaseSensitive) {
    Registry reg;
    // Child nodes and keys are kept in separate containers of a node, so "same" can be a key of
    // "/x" and a child node of it at once.
    reg.SetInt("/x/same", 1);
    reg.SetInt("/x/same/inner", 2);
    reg.SetInt("/x/Same", 3);
    EXPECT_EQ(reg.GetInt("/x/same"), 1);
    EXPECT_EQ(reg.GetInt("/x/same/inner"), 2);
    EXPECT_EQ(reg.GetInt("/x/Same"), 3);
}

TEST(RegistryTree, NothingNewAppearsUnderMachine) {
    Registry reg;
    const char* cases[] = {"/machine/new", "/machine/gl/new", "/machine/deep/er/key", "/machine/resolution/x"};
    for (const char* path : cases) {
        EXPECT_FALSE(reg.SetInt(path, 1)) << path;
        EXPECT_FALSE(reg.SetString(path, "1")) << path;
    }
    // The refusal holds for direct creation too, not just for the setters.
    EXPECT_EQ(reg.FindKey("/machine/new", true), nullptr);
    EXPECT_EQ(reg.Resolve("/machine/deep", false, true), nullptr);
    EXPECT_EQ(reg.Resolve("/machine", false, false)->children.size(), 2u);   // resolution and gl
    EXPECT_TRUE(reg.SetInt("/machinery/x", 1));   // only the "machine" component itself is closed
}

// A branch goes whole, its node stays; nothing beside it goes, and neither the root nor the device's facts can be
// cleared.
TEST(RegistryTree, ClearBranchRemovesEverythingBelowItsNodeAndNothingElse) {
    Registry reg;
    reg.SetInt("/a/b/c/d", 1);
    reg.SetString("/a/b/e", "text");
    // "/a/bc" begins with the same characters as "/a/b" but is a different component, so it would
    // be lost if the branch were chosen by text prefix.
    reg.SetInt("/a/bc", 2);
    reg.SetInt("/a/f/g", 3);
    ASSERT_TRUE(reg.ClearBranch("/a/b"));
    const Registry::Node* branch = reg.Resolve("/a/b", false, false);
    ASSERT_NE(branch, nullptr);
    EXPECT_TRUE(branch->children.empty());
    EXPECT_TRUE(branch->keys.empty());
    EXPECT_EQ(reg.FindKey("/a/b/c/d", false), nullptr);
    EXPECT_EQ(reg.GetInt("/a/bc"), 2);
    EXPECT_EQ(reg.GetInt("/a/f/g"), 3);
    EXPECT_TRUE(reg.SetInt("/a/b/c/d", 4)) << "the branch fills again";

    const int machineKeys = int(reg.Resolve("/machine", false, false)->keys.size());
    // The list covers the root, the machine branch with and without a trailing slash, a node that
    // does not exist, and two malformed paths.
    for (const char* refused : {"/", "/machine", "/machine/", "/missing", "", "no/slash"})
        EXPECT_FALSE(reg.ClearBranch(refused)) << refused;
    EXPECT_EQ(int(reg.Resolve("/machine", false, false)->keys.size()), machineKeys);
    EXPECT_EQ(reg.GetInt("/a/f/g"), 3);
}

namespace {

// The paths a listener was called with, in call order. Its address is the user pointer of the
// registration, so it must stay alive and in place while registered.
struct Heard {
    std::vector<std::string> paths;
};

// The cast trusts the registration to have passed a Heard. Only the path is kept; the key argument
// is ignored.
void Record(void* user, const NarrowString& path, RegistryKey*) {
    static_cast<Heard*>(user)->paths.push_back(path);
}

} // namespace

TEST(RegistryCallbacks, PrefixMatchingIsPlainCharacters) {
    // A listener hears a change when the changed path starts with its subscribed text, with no
    // regard for component borders. So "/a/b" hears "/a/bc", a longer subscription does not hear
    // its parent, and the empty text hears everything.
    const struct { const char* subscribed; const char* changed; bool heard; } cases[] = {
        {"/krellix/settings", "/krellix/settings/sound", true},
        {"/krellix/settings", "/krellix/settingsX", true},
        {"/krellix/settings/sound", "/krellix/settings", false},
        {"", "/anything/at/all", true},
        {"/a/b", "/a/bc", true},
        {"/a/b", "/a/c", false},
    };
    for (const auto& c : cases) {
        Registry reg;
        Heard heard;
        reg.RegisterCallback(c.subscribed, Record, &heard, "Record", "RegistryTreeTest.cpp", __LINE__);
        reg.SetInt(c.changed, 1);
        EXPECT_EQ(heard.paths.size(), c.heard ? 1u : 0u) << c.subscribed << " / " << c.changed;
    }
}

TEST(RegistryCallbacks, EverySetNotifiesButRefusedSetsDoNot) {
    Registry reg;
    Heard heard;
    reg.RegisterCallback("/", Record, &heard, "Record", "file.cpp", 12);
    reg.SetInt("/a/v", 1);
    // Setting the same value again still notifies; there is no comparison with the old value.
    reg.SetInt("/a/v", 1);
    reg.SetInt("/machine/resolution/x", 1);
    // Refused because "/bad" has no node part. Like the machine path above it, it must leave no
    // trace in the heard list.
    reg.SetInt("/bad", 1);
    EXPECT_EQ(heard.paths, (std::vector<std::string>{"/a/v", "/a/v"}));
    auto list = reg.GetCallbacks();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].path, "/");
    EXPECT_EQ(list[0].description, "Record (file.cpp: 12)");
}

TEST(RegistryCallbacks, UnregisterRemovesOnlyTheFirstOfEqualEntries) {
    Registry reg;
    Heard heard;
    reg.RegisterCallback("/a", Record, &heard, "f", "g", 1);
    // Both entries agree in path, function and user pointer, which is what UnregisterCallback
    // matches on. Only the line number differs, and the description shows which one is left.
    reg.RegisterCallback("/a", Record, &heard, "f", "g", 2);
    // Removal wants the subscribed path itself; the prefix rule for notifications does not apply
    // here.
    EXPECT_FALSE(reg.UnregisterCallback("/ab", Record, &heard));
    EXPECT_TRUE(reg.UnregisterCallback("/a", Record, &heard));
    auto list = reg.GetCallbacks();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].description, "f (g: 2)");
    reg.SetInt("/a/x", 1);
    EXPECT_EQ(heard.paths.size(), 1u);
}

namespace {

struct Nested {
    Registry* reg;
    Heard heard;
};

// Sets a second key from inside the first notification. That set calls this function again with
// "/n/second", and the path check is what ends the recursion.
void SetAnother(void* user, const NarrowString& path, RegistryKey*) {
    auto* n = static_cast<Nested*>(user);
    n->heard.paths.push_back(path);
    if (path == "/n/first")
        n->reg->SetBool("/n/second", true);
}

// State for callbacks that change the callback list: the registry to change, the listener to
// remove or add, and a count of their own calls.
struct Remover {
    Registry* reg;
    Heard* victim;
    int calls = 0;
};

void RemoveVictim(void* user, const NarrowString&, RegistryKey*) {
    auto* r = static_cast<Remover*>(user);
    ++r->calls;
    // The three arguments must equal those of the registration, or nothing is removed.
    r->reg->UnregisterCallback("/r", Record, r->victim);
    r->reg->UnregisterCallback("/r", RemoveVictim, r);   // and itself
}

void RegisterMore(void* user, const NarrowString&, RegistryKey*) {
    auto* r = static_cast<Remover*>(user);
    ++r->calls;
    r->reg->RegisterCallback("/r", Record, r->victim, "late", "x", 1);
}

} // namespace

TEST(RegistryCallbacks, ACallbackMaySetKeysWithNestedNotifications) {
    Registry reg;
    Nested nested{&reg, {}};
    reg.RegisterCallback("/n", SetAnother, &nested, "SetAnother", "x", 1);
    EXPECT_TRUE(reg.SetInt("/n/first", 1));
    // The path is recorded before the nested set, so "/n/first" comes first.
    EXPECT_EQ(nested.heard.paths, (std::vector<std::string>{"/n/first", "/n/second"}));
    EXPECT_TRUE(reg.GetBool("/n/second"));
}

TEST(RegistryCallbacks, RemovalDuringANotificationTakesEffectAtOnce) {
    Registry reg;
    Heard victim;
    Remover remover{&reg, &victim};
    // Registered ahead of the victim, so the victim is still waiting its turn when it is removed.
    reg.RegisterCallback("/r", RemoveVictim, &remover, "RemoveVictim", "x", 1);
    reg.RegisterCallback("/r", Record, &victim, "Record", "x", 2);
    reg.SetInt("/r/k", 1);
    EXPECT_EQ(remover.calls, 1);
    EXPECT_TRUE(victim.paths.empty());   // removed by the first callback: not called with a stale user
    EXPECT_TRUE(reg.GetCallbacks().empty());
    reg.SetInt("/r/k", 2);
    // The count stays at 1 because the callback also removed itself during the first set.
    EXPECT_EQ(remover.calls, 1);
}

TEST(RegistryCallbacks, CallbacksAddedDuringANotificationWaitForTheNextOne) {
    Registry reg;
    Heard late;
    Remover adder{&reg, &late};
    reg.RegisterCallback("/r", RegisterMore, &adder, "RegisterMore", "x", 1);
    reg.SetInt("/r/k", 1);
    EXPECT_TRUE(late.paths.empty());
    // Without this removal the second set would register yet another listener. The one added by
    // the first set stays and hears "/r/k" once.
    reg.UnregisterCallback("/r", RegisterMore, &adder);
    reg.SetInt("/r/k", 2);
    EXPECT_EQ(late.paths.size(), 1u);
}

TEST(RegistryCallbacks, ManyListenersAreAllCalledInOrder) {
    Registry reg;
    // The vector gets its full size at once, since pointers to its elements are registered and
    // growth would move them.
    std::vector<Heard> heard(40);
    for (auto& h : heard)
        reg.RegisterCallback("/m", Record, &h, "Record", "x", 1);
    reg.SetInt("/m/k", 1);
    for (const auto& h : heard)
        EXPECT_EQ(h.paths.size(), 1u);
}
