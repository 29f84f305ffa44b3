#pragma once
// Read access to an XML document: the engine's data files (layouts, maps, atlases, fonts, animations, registry
// files, text dictionaries) are all read through this and XmlIt.
//
// An Xml is a parsed document that owns its text buffer; the tree points into that buffer, so nothing is copied
// per element. Factories return a new document with a reference count of 0, or null when the text is not
// well-formed XML (the parse error goes to the developer console). A document is used by one thread at a time;
// separate documents may be parsed on several threads at once.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/system/XmlIt.h"

#include <pugixml.hpp>

namespace Vorn {

class SeekableStream;

class Xml : public RefCounter {
public:
    // Takes over a new[] buffer and parses size bytes of it in place.
    Xml(char* buffer, unsigned size);
    // Parses a copy of the text; an empty text gives a document without a root element.
    explicit Xml(const NarrowString& text);
    ~Xml() override;

    Xml(const Xml&) = delete;
    Xml& operator=(const Xml&) = delete;

    static Xml* CreateFromBuffer(char* buffer, unsigned size);     // buffer taken over; null on a parse error
    static Xml* CreateFromString(const NarrowString& text);        // null on a parse error
    static Xml* CreateFromStream(SeekableStream* stream);          // the whole stream; null on a read or parse error
    static Xml* CreateFromFile(const char* path);                   // through the virtual file system; null when missing

    // A cursor on the root element (at no element for a document without one).
    XmlIt GetRoot() const { return XmlIt(document.document_element()); }
    // True when the text parsed (an empty NarrowString text counts as parsed, with no root).
    bool IsParsed() const { return parsed; }

private:
    // Parses buffer[0, size) in place; reports a failure on the console under the given name.
    void Parse(unsigned size, const char* origin);

    pugi::xml_document document;
    char* buffer;
    bool parsed;
};

} // namespace Vorn
