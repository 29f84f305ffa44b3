#pragma once
// The game's own settings: keys, secrets and server addresses live in the registry node "/config", never in the
// code. Their defaults come with "defaultconfig.xml" (loaded by the start-up job); "/config" is never written into
// a save. Read on the main thread, or on the start-up loader thread before the main thread uses the registry.

namespace GameSettings {

// String: the key of the encrypted save files and of the synced data script. Changing it makes existing saves
// unreadable.
constexpr const char* kSaveKeyPath = "/config/savekey";
// String: host (and optional port) of the content server for the synced data script; empty turns the sync off.
constexpr const char* kSyncServerPath = "/config/syncserver";
// String: host (and optional ":port") of the SNTP server the free-cash timer asks; empty turns network time off.
constexpr const char* kTimeServerPath = "/config/timeserver";

} // namespace GameSettings
