#pragma once
// A cursor over the elements of an Xml document, with typed readers for element text and attributes.
//
// A cursor is two pointers (the tag it walks and the current element), copied freely, valid while its document
// lives, and owns nothing. Every reader returns false (or null) when the cursor is at no element, the text or
// attribute is missing, or the value does not parse, and then leaves its output unchanged. Typed attribute
// readers follow the engine's rule for its data files: an attribute counts only when it is present and not
// empty. Numbers follow the C "%i" rules (decimal, 0x hexadecimal, leading-0 octal); float readers use the
// engine's decimal parser (no exponents). Same threading as the document.

#include "engine/base/NarrowString.h"

#include <pugixml.hpp>

namespace Vorn {

class XmlIt {
public:
    XmlIt() : tag(nullptr) {}
    // A cursor on the element itself, walking every element (used on a document's root).
    explicit XmlIt(pugi::xml_node element);
    // The children of parent: the first child element named tag, or the first child element when tag is null.
    XmlIt(pugi::xml_node parent, const char* tag);
    XmlIt(const XmlIt& parent, const char* tag);
    XmlIt(const XmlIt&) = default;
    XmlIt& operator=(const XmlIt&) = default;

    // To the next sibling element of the same name (every name when the cursor has no tag).
    void Next();
    bool IsValid() const { return !node.empty(); }   // at an element
    const char* GetName() const;                      // the element's name; null at no element
    pugi::xml_node GetNode() const { return node; }

    // Element text: the first run of character data (entities decoded), "" for an element without text.
    // The integer readers read like scanf's conversion named beside them, but a value outside the type's range
    // (a minus sign for the unsigned ones) is a failed read that leaves out unchanged.
    const char* GetText() const;
    bool GetText(int* out) const;                       // "%i"
    bool GetText(short* out) const;                     // "%hd"
    bool GetText(float* out) const;                     // decimal; false for an empty text
    bool GetText(float* x, float* y, float* z) const;   // "x, y, z": all three or false
    bool GetText(bool* out) const;                      // exactly "true" or "false"
    bool GetText(NarrowString& out) const;
    bool GetText(WideString& out) const;                // decoded from UTF-8

    // Attributes of the current element.
    const char* GetAttribute(const char* name) const;   // raw value (may be ""), null when missing
    // false when missing, true when present and not empty, emptyResult when present and empty.
    bool HasAttribute(const char* name, bool emptyResult) const;
    bool GetAttribute(const char* name, int* out) const;             // "%i"
    bool GetAttribute(const char* name, unsigned* out) const;        // "%u"
    bool GetAttribute(const char* name, short* out) const;           // "%hd"
    bool GetAttribute(const char* name, unsigned short* out) const;  // "%hu"
    bool GetAttribute(const char* name, float* out) const;           // decimal
    bool GetAttribute(const char* name, bool* out) const;            // yes/no, 1/0, true/false (case-sensitive)
    bool GetAttribute(const char* name, NarrowString& out) const;
    bool GetAttribute(const char* name, WideString& out) const;      // decoded from UTF-8

private:
    // The attribute's value when present and not empty, else null.
    const char* Counted(const char* name) const;

    const char* tag;
    pugi::xml_node node;
};

} // namespace Vorn
