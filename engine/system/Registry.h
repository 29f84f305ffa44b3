#pragma once
// Vorn::Registry: the one store of settings and state: a tree of named nodes holding typed keys (bool, int,
// float, string), addressed by slash paths such as "/krellix/settings/sound".
//
// Paths begin with '/' and hold at most kMaxPath characters (longer ones are refused). After the leading '/',
// each '/' ends a component ("//" makes a component with an empty name; a trailing '/' adds nothing); a key
// path is a node path, '/', and a non-empty key name, and never names a key directly under the root.
// Setters create missing nodes and keys; typed getters of a missing key, or of a key of another type, give 0,
// false or null (the Try forms give false and leave the output alone). Keys are removed only with a whole branch
// (ClearBranch), for scratch data that has turned out useless.
//
// "/machine" holds read-only live facts about the device (MachineKeys.h); nothing new can be created there.
//
// Change callbacks are registered on a path prefix (a plain character prefix: "/a/b" hears "/a/b/c" and
// "/a/bc"). Every successful set notifies, also when the value is unchanged; the callbacks run on the thread
// that made the change, after the callback lock is released, so they may set keys and register or remove
// callbacks. A callback removed during a notification is not called afterwards in that notification.
//
// Persistence (RegistryXml.cpp): a subtree is saved as XML, plain or encrypted, and XML is merged back in.
//
// Threads: only the callback list is locked. The tree is used by one thread at a time (a loader thread fills
// it before the main thread uses it).
//
// Scripts use the Lua class "Registry": registry:Get(path) and registry:Set(path, value).

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Lunar.h"
#include "engine/system/RegistryKey.h"
#include "engine/system/XmlIt.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Vorn {

class Registry : public RefCounter, public LunarObject {
public:
    static constexpr std::size_t kMaxPath = 255;

    struct Node {
        Node() = default;
        // Frees the branch level by level, so a deep one (a save may nest as deep as its paths allow) takes no
        // deep recursion on a small thread stack.
        ~Node();
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        std::map<std::string, std::unique_ptr<Node>, std::less<>> children;        // by strcmp order
        std::map<std::string, std::unique_ptr<RegistryKey>, std::less<>> keys;     // by strcmp order
    };

    // True for "/machine" and every path below it.
    static bool IsMachinePath(std::string_view path);

    using CallbackFunction = void (*)(void* user, const NarrowString& path, RegistryKey* key);

    // What the console lists of one callback.
    struct CallbackInfo {
        NarrowString path;
        NarrowString description;   // "function (file: line)"
    };

    Registry();
    ~Registry() override;

    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Tree access: null for an invalid path or a missing node/key (with create, missing parts are made).
    Node* Resolve(const char* path, bool stripLast, bool create);
    RegistryKey* FindKey(const char* path, bool create);
    const Node& GetRoot() const { return root; }
    // Removes every node and key below the node at path (which stays, empty); false when there is no such node, or
    // for the root and "/machine". Pointers to the removed keys (GetString's text) die with them.
    bool ClearBranch(const char* path);

    bool GetBool(const char* path);
    int GetInt(const char* path);
    float GetFloat(const char* path);
    const char* GetString(const char* path);   // the key's own text, valid until the key changes

    bool TryGetBool(const char* path, bool* out);
    bool TryGetInt(const char* path, int* out);
    bool TryGetFloat(const char* path, float* out);
    bool TryGetString(const char* path, const char** out);

    bool SetBool(const char* path, bool value);
    bool SetInt(const char* path, int value);
    bool SetFloat(const char* path, float value);
    bool SetString(const char* path, const char* text);

    void RegisterCallback(const NarrowString& path, CallbackFunction function, void* user,
                          const NarrowString& functionName, const NarrowString& fileName, int line);
    // Removes the first entry with this path, function and user; false when there was none.
    bool UnregisterCallback(const NarrowString& path, CallbackFunction function, void* user);
    void Notify(const NarrowString& path, RegistryKey* key);
    std::vector<CallbackInfo> GetCallbacks();

    // Persistence. Serialize gives "" for a missing subtree; the savers write the file aside and replace the
    // old one only when complete; the loaders parse the whole document before merging anything.
    NarrowString Serialize(const char* subtreePath);
    bool Save(const NarrowString& filePath, const char* subtreePath);
    bool SaveEncrypted(const NarrowString& filePath, const NarrowString& key, const char* subtreePath);
    bool Load(const NarrowString& filePath, bool notify, const char* mountPath);
    bool LoadEncrypted(const NarrowString& filePath, const NarrowString& key, bool notify, const char* mountPath);
    bool LoadFromString(const NarrowString& text, bool notify, const char* mountPath);
    bool LoadXml(XmlIt root, bool notify, const char* mountPath);

    // Lua methods.
    int Get(lua_State* L);
    int Set(lua_State* L);
    static const char className[];
    static const Lunar<Registry>::MethodEntry methods[];

private:
    struct Callback {
        CallbackFunction function;
        void* user;
        NarrowString path;
        NarrowString description;
        uint64_t id;
    };

    template <class Setter>
    bool SetKey(const char* path, Setter setter);
    RegistryKey* FindTyped(const char* path, int type);
    void NotifyPath(std::string_view path, RegistryKey* key);
    bool IsCallbackLive(uint64_t id);
    // Merges element's keys and nodes into node and below, depth first in document order, with a list of its own
    // in place of recursion.
    void LoadNode(Node* node, XmlIt element, const std::string& join, bool notify);
    void LoadKeys(Node* node, XmlIt element, const std::string& path, bool notify);
    void CreateMachineKeys();

    Node root;
    bool machineSetup = false;
    std::mutex callbackMutex;
    std::vector<Callback> callbacks;   // registration order, ids ascending
    uint64_t nextCallbackId = 1;
};

extern SmartPtr<Registry> g_registry;

} // namespace Vorn
