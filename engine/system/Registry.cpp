/*
 * Stores typed keys in a tree of nodes and tells listeners about changes. Resolve walks a path to
 * a node and FindKey adds the key lookup; the typed getters go through FindTyped and the setters
 * through SetKey, which creates what is missing, runs the setter and then notifies. NotifyPath
 * copies the matching callbacks under the lock and calls them after releasing it. Both lookups
 * refuse to create anything under "/machine" unless machineSetup is true, which holds only while
 * the constructor runs.
 */
#include "engine/system/Registry.h"

#include <algorithm>
#include <cstring>

namespace Vorn {

SmartPtr<Registry> g_registry;

namespace {

// Every lookup relies on this check: the leading '/' guarantees that searching backwards for a
// slash finds one.
bool IsValidPath(const char* path) {
    return path && path[0] == '/' && std::strlen(path) <= Registry::kMaxPath;
}

// Small callback snapshots stay on the stack, so a set with a few listeners allocates nothing.
struct Snapshot {
    struct Entry {
        Registry::CallbackFunction function;
        void* user;
        uint64_t id;
    };
    Entry local[16];
    std::vector<Entry> spill;
    std::size_t count = 0;

    void Add(const Entry& entry) {
        if (count < std::size(local))
            local[count] = entry;
        else
            spill.push_back(entry);
        ++count;
    }
    // Indexes past the local array continue in spill: entry 15 is local[15], entry 16 is spill[0].
    const Entry& At(std::size_t i) const { return i < std::size(local) ? local[i] : spill[i - std::size(local)]; }
};

} // namespace

// The character after the prefix decides: "/machine" and "/machine/gl" match, while "/machinery"
// has an 'r' at index 8 and is an ordinary path.
bool Registry::IsMachinePath(std::string_view path) {
    constexpr std::string_view machine = "/machine";
    return path.substr(0, machine.size()) == machine && (path.size() == machine.size() || path[machine.size()] == '/');
}

Registry::Registry() {
    // Lifts the creation ban under "/machine" just for the call below; from then on that subtree
    // takes no new nodes or keys.
    machineSetup = true;
    CreateMachineKeys();
    machineSetup = false;
}

Registry::~Registry() = default;

Registry::Node::~Node() {
    std::vector<std::unique_ptr<Node>> pending;
    for (auto& entry : children)
        pending.push_back(std::move(entry.second));
    // The entries hold null pointers by now, so clearing the map deletes no node and starts no
    // recursion.
    children.clear();
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& entry : node->children)
            pending.push_back(std::move(entry.second));
        node->children.clear();
    }   // each node goes with its children taken away: its own destructor finds nothing to walk
}

Registry::Node* Registry::Resolve(const char* path, bool stripLast, bool create) {
    if (!IsValidPath(path))
        return nullptr;
    std::string_view rest(path);
    if (!machineSetup && IsMachinePath(rest))
        create = false;
    // With stripLast the final component is a key name: "/a/b" resolves node "/a", while "/a" (cut
    // at 0) and "/a/" (nothing after the cut) are refused.
    if (stripLast) {
        std::size_t cut = rest.rfind('/');
        if (cut == 0 || cut + 1 == rest.size())
            return nullptr;   // a key directly under the root, or an empty key name
        rest = rest.substr(0, cut);
    }
    Node* node = &root;
    // For the path "/" nothing remains after this, the loop is skipped and the root itself is
    // returned.
    rest.remove_prefix(1);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view name = rest.substr(0, slash);
        // "/a//b" yields the components "a", "" and "b"; for "/a/" the rest is empty after "a", so
        // the trailing slash adds no node.
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        auto found = node->children.find(name);
        if (found != node->children.end()) {
            node = found->second.get();
            continue;
        }
        if (!create)
            return nullptr;
        auto inserted = node->children.emplace(std::string(name), std::make_unique<Node>());
        node = inserted.first->second.get();
    }
    return node;
}

RegistryKey* Registry::FindKey(const char* path, bool create) {
    if (!IsValidPath(path))
        return nullptr;
    // The same test in Resolve is not enough: "/machine/gl" already exists and would be found, and
    // an unknown key name would then be added to it below.
    if (!machineSetup && IsMachinePath(path))
        create = false;
    Node* node = Resolve(path, true, create);
    if (!node)
        return nullptr;
    // Resolve has already refused an empty key name, so at least one character follows the last
    // slash.
    std::string_view name = std::strrchr(path, '/') + 1;
    auto found = node->keys.find(name);
    if (found != node->keys.end())
        return found->second.get();
    if (!create)
        return nullptr;
    return node->keys.emplace(std::string(name), std::make_unique<RegistryKey>()).first->second.get();
}

bool Registry::ClearBranch(const char* path) {
    if (!IsValidPath(path) || IsMachinePath(path))
        return false;
    Node* node = Resolve(path, false, false);
    // The path "/" resolves to the root, and clearing that would take the "/machine" keys with it.
    if (!node || node == &root)
        return false;
    // No callback is told about the keys removed here.
    node->children.clear();
    node->keys.clear();
    return true;
}

// There is no conversion between types: a float key read with GetInt counts as missing and gives
// 0.
RegistryKey* Registry::FindTyped(const char* path, int type) {
    RegistryKey* key = FindKey(path, false);
    return key && key->GetType() == type ? key : nullptr;
}

bool Registry::GetBool(const char* path) {
    RegistryKey* key = FindTyped(path, RegistryKey::kBool);
    return key ? key->GetRaw().b : false;
}

int Registry::GetInt(const char* path) {
    RegistryKey* key = FindTyped(path, RegistryKey::kInt);
    return key ? key->GetRaw().i : 0;
}

float Registry::GetFloat(const char* path) {
    RegistryKey* key = FindTyped(path, RegistryKey::kFloat);
    return key ? key->GetRaw().f : 0.0f;
}

const char* Registry::GetString(const char* path) {
    RegistryKey* key = FindTyped(path, RegistryKey::kString);
    return key ? key->GetRaw().s : nullptr;
}

bool Registry::TryGetBool(const char* path, bool* out) {
    RegistryKey* key = FindTyped(path, RegistryKey::kBool);
    if (!key)
        return false;
    *out = key->GetRaw().b;
    return true;
}

bool Registry::TryGetInt(const char* path, int* out) {
    RegistryKey* key = FindTyped(path, RegistryKey::kInt);
    if (!key)
        return false;
    *out = key->GetRaw().i;
    return true;
}

bool Registry::TryGetFloat(const char* path, float* out) {
    RegistryKey* key = FindTyped(path, RegistryKey::kFloat);
    if (!key)
        return false;
    *out = key->GetRaw().f;
    return true;
}

bool Registry::TryGetString(const char* path, const char** out) {
    RegistryKey* key = FindTyped(path, RegistryKey::kString);
    if (!key)
        return false;
    *out = key->GetRaw().s;
    return true;
}

template <class Setter>
bool Registry::SetKey(const char* path, Setter setter) {
    // The key need not have the setter's type already: SetInt on a plain string key frees the text
    // and makes it an int. If the setter refuses, nobody is notified.
    RegistryKey* key = FindKey(path, true);
    if (!key || !setter(key))
        return false;
    NotifyPath(path, key);
    return true;
}

bool Registry::SetBool(const char* path, bool value) {
    return SetKey(path, [value](RegistryKey* key) { return key->SetBool(value); });
}

bool Registry::SetInt(const char* path, int value) {
    return SetKey(path, [value](RegistryKey* key) { return key->SetInt(value); });
}

bool Registry::SetFloat(const char* path, float value) {
    return SetKey(path, [value](RegistryKey* key) { return key->SetFloat(value); });
}

bool Registry::SetString(const char* path, const char* text) {
    return SetKey(path, [text](RegistryKey* key) { return key->SetString(text); });
}

void Registry::RegisterCallback(const NarrowString& path, CallbackFunction function, void* user,
                                const NarrowString& functionName, const NarrowString& fileName, int line) {
    NarrowString description = functionName + " (" + fileName + ": ";
    description.AppendInt(line);
    description += ")";
    std::lock_guard<std::mutex> guard(callbackMutex);
    // The id is taken under the same lock as the append, which keeps ids ascending in the list, as
    // IsCallbackLive needs. Duplicates aren't filtered: registering the same callback twice gets
    // it called twice.
    callbacks.push_back(Callback{function, user, path, std::move(description), nextCallbackId++});
}

bool Registry::UnregisterCallback(const NarrowString& path, CallbackFunction function, void* user) {
    std::lock_guard<std::mutex> guard(callbackMutex);
    for (auto it = callbacks.begin(); it != callbacks.end(); ++it) {
        if (it->function == function && it->user == user && it->path == path) {
            // Erasing keeps the order of the remaining entries, so the list stays sorted by id.
            callbacks.erase(it);
            return true;
        }
    }
    return false;
}

std::vector<Registry::CallbackInfo> Registry::GetCallbacks() {
    std::lock_guard<std::mutex> guard(callbackMutex);
    std::vector<CallbackInfo> list;
    list.reserve(callbacks.size());
    for (const Callback& c : callbacks)
        list.push_back(CallbackInfo{c.path, c.description});
    return list;
}

void Registry::Notify(const NarrowString& path, RegistryKey* key) {
    NotifyPath(path, key);
}

// Looks up the id and not the function and user, so a callback removed and registered again during
// a notification counts as new and isn't called for the old entry.
bool Registry::IsCallbackLive(uint64_t id) {
    std::lock_guard<std::mutex> guard(callbackMutex);
    auto found = std::lower_bound(callbacks.begin(), callbacks.end(), id,
                                  [](const Callback& c, uint64_t wanted) { return c.id < wanted; });
    return found != callbacks.end() && found->id == id;
}

void Registry::NotifyPath(std::string_view path, RegistryKey* key) {
    // Callbacks may register or remove others, which takes callbackMutex and can move the vector's
    // storage. So the matches are copied first and called with the lock released; one registered
    // meanwhile is first heard on a later change.
    Snapshot snapshot;
    {
        std::lock_guard<std::mutex> guard(callbackMutex);
        // Comparing sizes first keeps memcmp inside both strings. A callback registered with an
        // empty path matches every change.
        for (const Callback& c : callbacks)
            if (c.path.size() <= path.size() && std::memcmp(c.path.data(), path.data(), c.path.size()) == 0)
                snapshot.Add({c.function, c.user, c.id});
    }
    if (snapshot.count == 0)
        return;
    NarrowString text(path);
    for (std::size_t i = 0; i < snapshot.count; ++i) {
        // The first entry skips the liveness check, since no earlier callback of this notification
        // could have removed it.
        const Snapshot::Entry& entry = snapshot.At(i);
        // A callback that an earlier one removed may no longer have a live user: skip it.
        if (i > 0 && !IsCallbackLive(entry.id))
            continue;
        entry.function(entry.user, text, key);
    }
}

} // namespace Vorn
