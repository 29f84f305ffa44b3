// Registry persistence: the registry XML document, written from a subtree and merged back into the tree.
//
// Document: the declaration, <registry>, one <node name="subtree path"> holding <key name=".." type="bool|int|
// float|string">value</key> lines (keys first, in name order) and child <node name=".."> elements, </registry>;
// one tab per depth level, "\n" line ends.
//
// Text that XML cannot carry as it is still comes back byte for byte: control bytes (and '\r', which parsers
// fold) are written as character references; bytes that are not valid UTF-8 are written as the references
// &#xDC80; to &#xDCFF; (a lone-surrogate range no real text uses) and turned back into those bytes on loading.
// Floats are written with "%f" and, when six decimals would lose the value, with as many more as it needs.

#include "engine/system/Registry.h"

#include "engine/base/Console.h"
#include "engine/vfs/Vfs.h"
#include "engine/system/Xml.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Vorn {

namespace {

// Length of the well-formed UTF-8 sequence at text (RFC 3629: no overlong forms, surrogates or values above
// U+10FFFF), or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(const unsigned char* text, std::size_t available) {
    unsigned char c = text[0];
    std::size_t length;
    unsigned min;
    unsigned value;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) { length = 2; min = 0x80; value = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { length = 3; min = 0x800; value = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { length = 4; min = 0x10000; value = c & 0x07; }
    else return 0;
    if (available < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[i] & 0x3F);
    }
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return length;
}

void AppendReference(NarrowString& out, unsigned code) {
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%X;", code);
    out += reference;
}

// Appends text escaped for element content (attribute false) or a double-quoted attribute value.
void AppendEscaped(NarrowString& out, const char* text, bool attribute) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    std::size_t left = std::strlen(reinterpret_cast<const char*>(p));
    while (left > 0) {
        unsigned char c = *p;
        std::size_t step = 1;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (c < 0x20) {
                // Tabs and line feeds are plain content in elements; attributes fold them into blanks.
                if (!attribute && (c == '\t' || c == '\n'))
                    out += static_cast<char>(c);
                else
                    AppendReference(out, c);
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else {
                step = Utf8SequenceLength(p, left);
                if (step == 0) {
                    AppendReference(out, 0xDC00 + c);
                    step = 1;
                } else {
                    out.append(reinterpret_cast<const char*>(p), step);
                }
            }
        }
        p += step;
        left -= step;
    }
}

// Turns the UTF-8 of U+DC80..U+DCFF (ED B2 80 .. ED B3 BF) back into the single bytes 0x80..0xFF.
NarrowString Unescape(const char* text) {
    NarrowString out;
    for (const char* p = text; *p; ++p) {
        auto b0 = static_cast<unsigned char>(p[0]);
        if (b0 == 0xED) {
            auto b1 = static_cast<unsigned char>(p[1]);
            auto b2 = b1 ? static_cast<unsigned char>(p[2]) : 0;
            if ((b1 == 0xB2 || b1 == 0xB3) && (b2 & 0xC0) == 0x80) {
                unsigned code = 0xD000u | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
                out += static_cast<char>(code - 0xDC00u);
                p += 2;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

// The float reader of registry files: decimal text read exactly (so a saved float comes back bit for bit);
// what that reader rejects falls back to the engine's decimal parser.
float ParseFloat(const char* text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    double value = 0;
    auto [end, error] = std::from_chars(p, p + std::strlen(p), value);
    if (error != std::errc() || end == p) {
        if (error == std::errc::result_out_of_range)
            return negative ? -HUGE_VALF : HUGE_VALF;
        return static_cast<float>(StringToDouble(text, nullptr));
    }
    if (std::isfinite(value) && std::fabs(value) > 3.4028234663852886e38)
        value = std::copysign(HUGE_VAL, value);   // out of float range: an infinity, not an overflow
    return static_cast<float>(negative ? -value : value);
}

void AppendFloat(NarrowString& out, float value) {
    char text[512];
    for (int decimals = 6; decimals <= 160; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        float back = ParseFloat(text);
        if (std::memcmp(&back, &value, sizeof value) == 0 || std::isnan(value))
            break;
    }
    out += text;
}

void AppendTabs(NarrowString& out, int depth) {
    out.append(static_cast<std::size_t>(depth), '\t');
}

// The node's opening tag and its keys, at depth.
void WriteNodeHead(NarrowString& out, const Registry::Node& node, const char* name, int depth) {
    AppendTabs(out, depth);
    out += "<node name=\"";
    AppendEscaped(out, name, true);
    out += "\">\n";
    for (const auto& [keyName, key] : node.keys) {
        RegistryKey::Data data = key->GetRaw();
        const char* type;
        switch (key->GetType()) {
        case RegistryKey::kBool: type = "bool"; break;
        case RegistryKey::kInt: type = "int"; break;
        case RegistryKey::kFloat: type = "float"; break;
        case RegistryKey::kString: type = "string"; break;
        default: continue;   // never set: not written
        }
        AppendTabs(out, depth + 1);
        out += "<key name=\"";
        AppendEscaped(out, keyName.c_str(), true);
        out += "\" type=\"";
        out += type;
        out += "\">";
        switch (key->GetType()) {
        case RegistryKey::kBool: out += data.b ? "true" : "false"; break;
        case RegistryKey::kInt: out.AppendInt(data.i); break;
        case RegistryKey::kFloat: AppendFloat(out, data.f); break;
        default: AppendEscaped(out, data.s, false); break;
        }
        out += "</key>\n";
    }
}

// The node and everything below it, depth first, with a list of the open levels in place of recursion: a tree
// may be as deep as its paths allow.
void WriteNode(NarrowString& out, const Registry::Node& node, const char* name, int depth) {
    using Children = decltype(node.children);
    struct Open {
        Children::const_iterator next, end;
    };
    std::vector<Open> open;
    WriteNodeHead(out, node, name, depth);
    open.push_back({node.children.begin(), node.children.end()});
    while (!open.empty()) {
        Open& level = open.back();
        const int at = depth + int(open.size()) - 1;
        if (level.next == level.end) {
            AppendTabs(out, at);
            out += "</node>\n";
            open.pop_back();
            continue;
        }
        const auto& [childName, child] = *level.next++;
        WriteNodeHead(out, *child, childName.c_str(), at + 1);
        open.push_back({child->children.begin(), child->children.end()});
    }
}

bool ParseBool(const char* text, bool* out) {
    if (std::strcmp(text, "true") == 0) {
        *out = true;
        return true;
    }
    if (std::strcmp(text, "false") == 0) {
        *out = false;
        return true;
    }
    return false;
}

// "%i" rules (decimal, 0x hexadecimal, leading-0 octal); a value outside the int range is refused.
bool ParseInt(const char* text, int* out) {
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 0);
    if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;
    *out = static_cast<int>(value);
    return true;
}

// Paths while loading. A node is tracked by its join: "/" + component for every component from the root ("" for
// the root, "/a" for a, "/a/" for a's child with the empty name). Its path is the join, with one more '/' when
// the last component is empty (a trailing '/' alone adds nothing), and "/" for the root.
std::string JoinOf(const char* path) {
    std::string join;
    std::string_view rest(path + 1);
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        join += '/';
        join += rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    }
    return join;
}

std::string NodePath(const std::string& join) {
    if (join.empty())
        return "/";
    return join.back() == '/' ? join + "/" : join;
}

// A name attribute as stored in the tree; false when it does not count: missing, holding a '/' (no path could
// reach it), or empty for a key. An empty node name is a real node ("/a//b" passes through one), so it loads.
bool ReadName(const XmlIt& element, NarrowString& name, bool node) {
    const char* raw = element.GetAttribute("name");
    if (!raw || (!node && !*raw))
        return false;
    name = Unescape(raw);
    if ((!node && name.empty()) || name.find('/') != NarrowString::npos) {
        ConsolePrint("Registry: skipping the element named \"%s\"", raw);
        return false;
    }
    return true;
}

} // namespace

NarrowString Registry::Serialize(const char* subtreePath) {
    Node* node = Resolve(subtreePath, false, false);
    if (!node)
        return NarrowString();
    NarrowString out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<registry>\n";
    WriteNode(out, *node, subtreePath, 1);
    out += "</registry>\n";
    return out;
}

bool Registry::Save(const NarrowString& filePath, const char* subtreePath) {
    NarrowString text = Serialize(subtreePath);
    if (text.empty())
        return false;
    SmartPtr<File> file = OpenFileForWrite(filePath.c_str());
    if (!file) {
        ConsolePrint("Registry: cannot write %s", filePath.c_str());
        return false;
    }
    bool written = file->Write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
    // Closing stores the file; on any failure the previous file stays as it was.
    bool stored = file->Close();
    if (!written || !stored)
        ConsolePrint("Registry: saving %s failed", filePath.c_str());
    return written && stored;
}

bool Registry::SaveEncrypted(const NarrowString& filePath, const NarrowString& key, const char* subtreePath) {
    NarrowString text = Serialize(subtreePath);
    if (text.empty())
        return false;
    SmartPtr<File> file = OpenEncryptedFileForWrite(filePath.c_str(), key);
    if (!file) {
        ConsolePrint("Registry: cannot write %s", filePath.c_str());
        return false;
    }
    bool written = file->Write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
    // Close enciphers and stores the content (written aside, then renamed over the old file), once.
    bool stored = file->Close();
    if (!written || !stored)
        ConsolePrint("Registry: saving %s failed", filePath.c_str());
    return written && stored;
}

bool Registry::Load(const NarrowString& filePath, bool notify, const char* mountPath) {
    SmartPtr<File> file = OpenFile(filePath.c_str());
    if (!file)
        return false;
    SmartPtr<Xml> xml = Xml::CreateFromStream(file);
    if (!xml) {
        ConsolePrint("Registry: %s is not a registry file", filePath.c_str());
        return false;
    }
    return LoadXml(xml->GetRoot(), notify, mountPath);
}

bool Registry::LoadEncrypted(const NarrowString& filePath, const NarrowString& key, bool notify,
                             const char* mountPath) {
    SmartPtr<File> file = OpenEncryptedFile(filePath.c_str(), key);
    if (!file)
        return false;
    SmartPtr<Xml> xml = Xml::CreateFromStream(file);
    if (!xml) {
        ConsolePrint("Registry: %s is not a registry file", filePath.c_str());
        return false;
    }
    return LoadXml(xml->GetRoot(), notify, mountPath);
}

bool Registry::LoadFromString(const NarrowString& text, bool notify, const char* mountPath) {
    SmartPtr<Xml> xml = Xml::CreateFromString(text);
    if (!xml)
        return false;
    return LoadXml(xml->GetRoot(), notify, mountPath);
}

bool Registry::LoadXml(XmlIt root, bool notify, const char* mountPath) {
    const char* rootName = root.GetName();
    if (!rootName || std::strcmp(rootName, "registry") != 0) {
        ConsolePrint("Registry: the document is not a registry");
        return false;
    }
    XmlIt element(root, "node");
    if (!element.IsValid()) {
        ConsolePrint("Registry: the document holds no node");
        return false;
    }
    NarrowString target;
    if (mountPath && *mountPath) {
        target = mountPath;
    } else {
        const char* name = element.GetAttribute("name");
        target = Unescape(name ? name : "");
    }
    Node* node = Resolve(target.c_str(), false, true);
    if (!node) {
        ConsolePrint("Registry: cannot load into \"%s\"", target.c_str());
        return false;
    }
    LoadNode(node, element, JoinOf(target.c_str()), notify);
    return true;
}

void Registry::LoadNode(Node* node, XmlIt element, const std::string& join, bool notify) {
    // A node being merged: its place in the tree, and the child element to look at next.
    struct Level {
        Node* node;
        std::string join;
        bool machine;   // nothing new may appear under "/machine"
        XmlIt next;
    };
    // A save may nest nodes as deep as its paths allow (a level of empty names adds one character), and it is
    // read on a loader thread with a small stack: the levels are kept here rather than in nested calls.
    std::vector<Level> levels;
    auto enter = [&](Node* at, XmlIt atElement, std::string atJoin) {
        std::string path = NodePath(atJoin);
        LoadKeys(at, atElement, path, notify);
        levels.push_back({at, std::move(atJoin), IsMachinePath(path), XmlIt(atElement, "node")});
    };
    enter(node, element, join);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (!level.next.IsValid()) {
            levels.pop_back();
            continue;
        }
        XmlIt item = level.next;
        level.next.Next();
        NarrowString name;
        if (!ReadName(item, name, true))
            continue;
        std::string childJoin = level.join + "/" + name;
        std::string childPath = NodePath(childJoin);
        if (childPath.size() > kMaxPath) {
            ConsolePrint("Registry: skipping node %s: path too long", childPath.c_str());
            continue;
        }
        auto found = level.node->children.find(std::string_view(name));
        Node* child = nullptr;
        if (found != level.node->children.end())
            child = found->second.get();
        else if (!level.machine)
            child = level.node->children.emplace(name, std::make_unique<Node>()).first->second.get();
        if (child)
            enter(child, item, std::move(childJoin));   // level is not used past here: the push may move it
    }
}

void Registry::LoadKeys(Node* node, XmlIt element, const std::string& path, bool notify) {
    // Nothing new may appear under "/machine"; its keys are read-only and refuse the values.
    bool machine = IsMachinePath(path);
    for (XmlIt item(element, "key"); item.IsValid(); item.Next()) {
        NarrowString name;
        if (!ReadName(item, name, false))
            continue;
        std::string keyPath = path + "/" + name;
        if (keyPath.size() > kMaxPath) {
            ConsolePrint("Registry: skipping key %s: path too long", keyPath.c_str());
            continue;
        }
        const char* type = item.GetAttribute("type");
        const char* text = item.GetText();
        if (!type || !text)
            continue;
        int kind;
        bool boolValue = false;
        int intValue = 0;
        float floatValue = 0;
        bool parsed = true;
        if (std::strcmp(type, "bool") == 0) {
            kind = RegistryKey::kBool;
            parsed = ParseBool(text, &boolValue);
        } else if (std::strcmp(type, "int") == 0) {
            kind = RegistryKey::kInt;
            parsed = ParseInt(text, &intValue);
        } else if (std::strcmp(type, "float") == 0) {
            kind = RegistryKey::kFloat;
            floatValue = ParseFloat(text);
        } else if (std::strcmp(type, "string") == 0) {
            kind = RegistryKey::kString;
        } else {
            continue;   // unknown type: nothing to set
        }
        if (!parsed) {
            ConsolePrint("Registry: key %s: \"%s\" is not a %s value", keyPath.c_str(), text, type);
            continue;
        }
        auto found = node->keys.find(std::string_view(name));
        RegistryKey* key = nullptr;
        if (found != node->keys.end())
            key = found->second.get();
        else if (!machine)
            key = node->keys.emplace(name, std::make_unique<RegistryKey>()).first->second.get();
        if (!key)
            continue;
        switch (kind) {
        case RegistryKey::kBool: key->SetBool(boolValue); break;
        case RegistryKey::kInt: key->SetInt(intValue); break;
        case RegistryKey::kFloat: key->SetFloat(floatValue); break;
        default: key->SetString(Unescape(text).c_str()); break;
        }
        if (notify)
            NotifyPath(keyPath, key);   // also for read-only keys that kept their value
    }
}

} // namespace Vorn
