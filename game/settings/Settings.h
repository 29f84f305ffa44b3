#pragma once
// Typed reads and writes of the keys in RegistryKeys.h, on the registry Vorn::g_registry or on one given.
//
// Get gives the stored value, or the key's fallback when the key is missing, holds another type or there is no
// registry; Find gives the stored value only when there is one of the key's type, for the callers that tell
// "missing" apart; Set stores the value (false without a registry or for a path the registry refuses).
// The functions take a SettingKey or a BuiltKey alike (anything with a path and a typed fallback).
//
// Threads: the registry's own rules (Registry.h): the main thread, or the start-up loader thread before the main
// thread uses the registry.

#include "engine/system/Registry.h"
#include "game/settings/RegistryKeys.h"

#include <optional>
#include <type_traits>

namespace KrellixAI::Settings {

namespace Detail {

inline bool TryGet(Vorn::Registry& registry, const char* path, bool* out) { return registry.TryGetBool(path, out); }
inline bool TryGet(Vorn::Registry& registry, const char* path, int* out) { return registry.TryGetInt(path, out); }
inline bool TryGet(Vorn::Registry& registry, const char* path, float* out) { return registry.TryGetFloat(path, out); }
inline bool TryGet(Vorn::Registry& registry, const char* path, const char** out) {
    return registry.TryGetString(path, out);
}

inline bool Put(Vorn::Registry& registry, const char* path, bool value) { return registry.SetBool(path, value); }
inline bool Put(Vorn::Registry& registry, const char* path, int value) { return registry.SetInt(path, value); }
inline bool Put(Vorn::Registry& registry, const char* path, float value) { return registry.SetFloat(path, value); }
inline bool Put(Vorn::Registry& registry, const char* path, const char* value) {
    return registry.SetString(path, value);
}

template <class Key>
using ValueOf = std::remove_cv_t<decltype(Key::fallback)>;

} // namespace Detail

template <class Key>
std::optional<Detail::ValueOf<Key>> Find(Vorn::Registry* registry, const Key& key) {
    Detail::ValueOf<Key> value{};
    if (registry && Detail::TryGet(*registry, key.path, &value))
        return value;
    return std::nullopt;
}

template <class Key>
Detail::ValueOf<Key> Get(Vorn::Registry* registry, const Key& key) {
    return Find(registry, key).value_or(key.fallback);
}

template <class Key>
bool Set(Vorn::Registry* registry, const Key& key, Detail::ValueOf<Key> value) {
    return registry && Detail::Put(*registry, key.path, value);
}

template <class Key>
std::optional<Detail::ValueOf<Key>> Find(const Key& key) {
    return Find(Vorn::g_registry.Get(), key);
}

template <class Key>
Detail::ValueOf<Key> Get(const Key& key) {
    return Get(Vorn::g_registry.Get(), key);
}

template <class Key>
bool Set(const Key& key, Detail::ValueOf<Key> value) {
    return Set(Vorn::g_registry.Get(), key, value);
}

} // namespace KrellixAI::Settings
