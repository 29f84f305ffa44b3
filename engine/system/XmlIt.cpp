/*
 * Walks sibling elements of a pugixml tree and converts their text and attribute values to typed
 * results. The constructors place the cursor, Next moves it on by the same tag rule, and a null
 * node marks the end. Typed attribute readers fetch their value through Counted, which turns an
 * empty value into null, while the text readers start from the raw GetText. Integer readers share
 * ScanInteger, which accepts null; the other conversions don't, so their callers test the pointer
 * first.
 */
#include "engine/system/XmlIt.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Vorn {

namespace {

pugi::xml_node FirstChild(pugi::xml_node parent, const char* tag) {
    if (!parent)
        return pugi::xml_node();
    if (tag)
        return parent.child(tag);
    // Without a tag, comments, character data and other nodes that aren't elements are stepped
    // over.
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            return child;
    return pugi::xml_node();
}

bool ReadFloat(const char* text, float* out) {
    *out = static_cast<float>(StringToDouble(text, nullptr));
    return true;
}

bool ReadAttributeBool(const char* text, bool* out) {
    static const struct { const char* word; bool value; } words[] = {
        {"yes", true}, {"no", false}, {"1", true}, {"0", false}, {"true", true}, {"false", false},
    };
    // Whole words are compared exactly, so "Yes" or " 1" matches nothing and leaves out as it was.
    for (const auto& w : words) {
        if (std::strcmp(text, w.word) == 0) {
            *out = w.value;
            return true;
        }
    }
    return false;
}

// Reads a leading integer the way scanf's %i (base 0) or %d/%u (base 10) do - blanks before it and text after it
// are allowed - but a value that does not fit T is a failed read, never a wrapped or truncated one. A minus sign
// is out of range for the unsigned types.
template <class T>
bool ScanInteger(const char* text, int base, T* out) {
    if (!text)
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it; a stale ERANGE from an earlier call
    // would make a good value fail.
    errno = 0;
    long long value = std::strtoll(text, &end, base);
    // No digits at all leaves end at text, as for "abc"; "12px" stops at the p and reads as 12.
    if (end == text || errno == ERANGE)
        return false;
    // The check runs on the wide value, before the cast could truncate it: for unsigned short
    // "65535" passes, while "65536" and "-1" fail.
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max()))
        return false;
    *out = static_cast<T>(value);
    return true;
}

} // namespace

// Anything but an element becomes the null node, so a cursor made here is either at an element or
// at its end.
XmlIt::XmlIt(pugi::xml_node element) : tag(nullptr), node(element.type() == pugi::node_element ? element : pugi::xml_node()) {}

// The tag pointer is stored, not the characters, and Next reads it again, so the string must
// outlive the cursor and its copies.
XmlIt::XmlIt(pugi::xml_node parent, const char* tag_) : tag(tag_), node(FirstChild(parent, tag_)) {}

XmlIt::XmlIt(const XmlIt& parent, const char* tag_) : tag(tag_), node(FirstChild(parent.node, tag_)) {}

void XmlIt::Next() {
    if (!node)
        return;
    if (tag) {
        node = node.next_sibling(tag);
        return;
    }
    // The step comes before the test, so the cursor leaves its current element even though that
    // one already satisfies the condition.
    do
        node = node.next_sibling();
    while (node && node.type() != pugi::node_element);
}

const char* XmlIt::GetName() const {
    return node ? node.name() : nullptr;
}

const char* XmlIt::GetText() const {
    return node ? node.child_value() : nullptr;
}

// The base matters: "0x10" gives 16 here, but the short reader below uses base 10, stops at the x
// and gives 0. Likewise "010" is 8 here and 10 there.
bool XmlIt::GetText(int* out) const { return ScanInteger(GetText(), 0, out); }
bool XmlIt::GetText(short* out) const { return ScanInteger(GetText(), 10, out); }

bool XmlIt::GetText(float* out) const {
    const char* text = GetText();
    return text && *text && ReadFloat(text, out);
}

bool XmlIt::GetText(float* x, float* y, float* z) const {
    const char* text = GetText();
    // Scanning into locals keeps the outputs untouched when only some numbers match: "1, 2"
    // converts two values and fails. Blanks in the format match zero or more blanks, so "1,2,3"
    // works too.
    float a, b, c;
    if (!text || std::sscanf(text, " %f , %f , %f ", &a, &b, &c) != 3)
        return false;
    *x = a;
    *y = b;
    *z = c;
    return true;
}

// Narrower than the attribute reader: "1" and "yes" fail here, and so does " true", since the
// whole text is compared.
bool XmlIt::GetText(bool* out) const {
    const char* text = GetText();
    if (!text)
        return false;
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

bool XmlIt::GetText(NarrowString& out) const {
    const char* text = GetText();
    if (!text)
        return false;
    out = text;
    return true;
}

bool XmlIt::GetText(WideString& out) const {
    const char* text = GetText();
    if (!text)
        return false;
    out = WideString(NarrowString(text));
    return true;
}

const char* XmlIt::GetAttribute(const char* name) const {
    if (!node || !name)
        return nullptr;
    pugi::xml_attribute attribute = node.attribute(name);
    // pugixml gives "" as the value of a missing attribute, so the handle is tested first to keep
    // missing (null) apart from present but empty.
    return attribute ? attribute.value() : nullptr;
}

const char* XmlIt::Counted(const char* name) const {
    const char* value = GetAttribute(name);
    return value && *value ? value : nullptr;
}

bool XmlIt::HasAttribute(const char* name, bool emptyResult) const {
    const char* value = GetAttribute(name);
    if (!value)
        return false;
    // Only emptiness is looked at, not meaning: a value of "0" or "false" still returns true.
    return *value ? true : emptyResult;
}

bool XmlIt::GetAttribute(const char* name, int* out) const { return ScanInteger(Counted(name), 0, out); }
bool XmlIt::GetAttribute(const char* name, unsigned* out) const { return ScanInteger(Counted(name), 10, out); }
bool XmlIt::GetAttribute(const char* name, short* out) const { return ScanInteger(Counted(name), 10, out); }
bool XmlIt::GetAttribute(const char* name, unsigned short* out) const {
    return ScanInteger(Counted(name), 10, out);
}

bool XmlIt::GetAttribute(const char* name, float* out) const {
    const char* value = Counted(name);
    return value && ReadFloat(value, out);
}

bool XmlIt::GetAttribute(const char* name, bool* out) const {
    const char* value = Counted(name);
    return value && ReadAttributeBool(value, out);
}

// An empty attribute fails and keeps the old string, whereas the text reader for the same type
// assigns "" and succeeds.
bool XmlIt::GetAttribute(const char* name, NarrowString& out) const {
    const char* value = Counted(name);
    if (!value)
        return false;
    out = value;
    return true;
}

bool XmlIt::GetAttribute(const char* name, WideString& out) const {
    const char* value = Counted(name);
    if (!value)
        return false;
    out = WideString(NarrowString(value));
    return true;
}

} // namespace Vorn
