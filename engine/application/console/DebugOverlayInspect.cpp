// The console's inspection commands: asset dictionary, registry tree and callbacks, registry assignment and the
// text dictionary. Each prints to the connection that asked (null: the console).

#include "engine/application/AssetDict.h"
#include "engine/application/console/DebugOverlay.h"
#include "engine/system/Registry.h"
#include "engine/system/TextDict.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace Vorn {
namespace {

// Colour escapes as DrawText reads them: the marker byte, then red, green and blue.
const char kLightBlue[] = "\x01\xC0\xC0\xFF";
const char kLightRed[] = "\x01\xFF\x80\x80";
const char kWhite[] = "\x01\xFF\xFF\xFF";

} // namespace

// Prints one line per entry. "C " stands for an entry marked held and takes precedence over "* ",
// which stands for one that is only live. Both kinds count towards the first number of the closing
// total.
void DebugOverlay::ListAssets(Connection* connection) {
    if (!g_assetDict) {
        Print("AssetDict not available", connection);
        return;
    }
    Print("Assets maintained by AssetDict:", connection);
    std::vector<AssetDict::EntryInfo> entries = g_assetDict->ListEntries();
    std::size_t held = 0;
    for (const AssetDict::EntryInfo& entry : entries) {
        const char* prefix = entry.held ? "C " : entry.live ? "* " : "  ";
        if (entry.held || entry.live)
            ++held;
        Print(NarrowString(prefix) + entry.name, connection);
    }
    char line[64];
    std::snprintf(line, sizeof line, "Held/total: %zu/%zu", held, entries.size());
    Print(line, connection);
}

void DebugOverlay::ListRegistry(Connection* connection) {
    if (!g_registry) {
        Print("Registry not available", connection);
        return;
    }
    DumpRegistryNode("root", g_registry->GetRoot(), 0, connection);
}

// Prints a node's header, then its keys, then calls itself for each child two columns further in.
// A child's header therefore lines up with the keys of its parent: the root starts at column 0,
// its keys and its children's headers at column 2.
void DebugOverlay::DumpRegistryNode(const NarrowString& name, const Registry::Node& node, int indent,
                                    Connection* connection) {
    NarrowString header(std::size_t(indent), ' ');
    header += kLightBlue;
    header += "[";
    header += name;
    header += "]";
    Print(header, connection);
    for (const auto& [keyName, key] : node.keys) {
        NarrowString line(std::size_t(indent + 2), ' ');
        line += kLightRed;
        line += keyName;
        line += kWhite;
        RegistryKey::Data data = key->GetRaw();
        char number[64];
        // The type decides which member of data is read. A key of another type is printed with its
        // name alone.
        switch (key->GetType()) {
        case RegistryKey::kBool: line += data.b ? ": true" : ": false"; break;
        case RegistryKey::kInt:
            std::snprintf(number, sizeof number, ": %i", int(data.i));
            line += number;
            break;
        case RegistryKey::kFloat:
            std::snprintf(number, sizeof number, ": %f", double(data.f));
            line += number;
            break;
        case RegistryKey::kString:
            line += ": \"";
            // Appending a null pointer to a string is undefined, so a null value is shown as an
            // empty pair of quotes.
            line += data.s ? data.s : "";
            line += "\"";
            break;
        default: break;
        }
        Print(line, connection);
    }
    for (const auto& [childName, child] : node.children)
        DumpRegistryNode(childName, *child, indent + 2, connection);
}

void DebugOverlay::ListRegistryCallbacks(Connection* connection) {
    if (!g_registry) {
        Print("Registry not available", connection);
        return;
    }
    // GetCallbacks copies the list under the registry's callback lock.
    std::map<NarrowString, std::vector<NarrowString>> byPath;
    // The map gathers callbacks of the same path under one heading and sorts the paths. Within a
    // path the descriptions keep the order in which GetCallbacks gave them.
    for (const Registry::CallbackInfo& info : g_registry->GetCallbacks())
        byPath[info.path].push_back(info.description);
    for (const auto& [path, descriptions] : byPath) {
        Print(path, connection);
        for (const NarrowString& description : descriptions)
            Print(NarrowString("  ") + description, connection);
    }
}

// Takes "path value" and derives the key's type from how the value is written. The split is at the
// first space, so a path can't contain one while a value can. Each failure prints a message and
// ends the call; success prints nothing.
void DebugOverlay::SetRegistryValue(const NarrowString& text, Connection* connection) {
    if (!g_registry) {
        Print("Registry not available", connection);
        return;
    }
    std::size_t space = text.find(' ');
    if (space == NarrowString::npos) {
        Print("Bad params", connection);
        return;
    }
    NarrowString path(text.substr(0, space));
    NarrowString value(text.substr(space + 1));
    // Has to come before front() and back() below, which are undefined on an empty string. It also
    // comes before the key is looked up, so a missing value never reaches the registry.
    if (value.empty()) {
        Print("Empty value", connection);
        return;
    }
    RegistryKey* key = g_registry->FindKey(path.c_str(), true);
    if (!key) {
        Print("Bad registry path", connection);
        return;
    }
    bool ok;
    char first = value.front(), last = value.back();
    // The bare words come first; in quotes they are strings, so 'true' stores text and true stores
    // a bool.
    if (value == "true") {
        ok = key->SetBool(true);
    } else if (value == "false") {
        ok = key->SetBool(false);
    } else if ((first == '\'' && last == '\'') || (first == '"' && last == '"')) {
        // A lone quote character is both the first and the last: an empty string.
        ok = key->SetString(value.size() >= 2 ? value.substr(1, value.size() - 2).c_str() : "");
    } else {
        double v = StringToDouble(value.c_str(), nullptr);
        // The number decides the type, not its spelling: 2.0 is stored as the int 2, 2.5 as a
        // float, and 3000000000 as a float because it exceeds an int. The range is tested before
        // the cast, which is undefined outside it. Infinities and NaN fail the test and go to
        // SetFloat.
        if (v == std::floor(v) && v >= -2147483648.0 && v <= 2147483647.0)
            ok = key->SetInt(int(v));
        else
            ok = key->SetFloat(float(v));
    }
    if (!ok)
        Print("Setting registry value failed", connection);
}

// Prints one "id -> text" line per entry, with the text converted to a narrow string for the
// console.
void DebugOverlay::ListTexts(Connection* connection) {
    if (!g_textDict) {
        Print("TextDict not available", connection);
        return;
    }
    for (const auto& [id, text] : g_textDict->GetTexts())
        Print(id + " -> " + NarrowString(text), connection);
}

} // namespace Vorn
