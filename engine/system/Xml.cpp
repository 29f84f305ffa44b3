#include "engine/system/Xml.h"

#include "engine/base/Console.h"

#include <cstring>

namespace Vorn {

namespace {

// Whitespace-only text is kept when it is an element's only content, so a string value of blanks survives.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

} // namespace

Xml::Xml(char* buffer_, unsigned size) : buffer(buffer_), parsed(false) {
    Parse(size, "buffer");
}

Xml::Xml(const NarrowString& text) : buffer(nullptr), parsed(false) {
    if (text.empty()) {
        parsed = true;   // no buffer, no root: readers find no element
        return;
    }
    buffer = new char[text.size()];
    std::memcpy(buffer, text.data(), text.size());
    Parse(static_cast<unsigned>(text.size()), "string");
}

Xml::~Xml() {
    document.reset();   // the tree points into the buffer: it goes first
    delete[] buffer;
}

void Xml::Parse(unsigned size, const char* origin) {
    if (!buffer || size == 0) {
        ConsolePrint("XML error in %s: no root element", origin);
        return;
    }
    pugi::xml_parse_result result = document.load_buffer_inplace(buffer, size, kParseOptions, pugi::encoding_auto);
    parsed = static_cast<bool>(result);
    if (!parsed)
        ConsolePrint("XML error in %s: %s at offset %ld", origin, result.description(),
                     static_cast<long>(result.offset));
}

Xml* Xml::CreateFromBuffer(char* buffer, unsigned size) {
    Xml* xml = new Xml(buffer, size);
    if (!xml->parsed) {
        delete xml;
        return nullptr;
    }
    return xml;
}

Xml* Xml::CreateFromString(const NarrowString& text) {
    Xml* xml = new Xml(text);
    if (!xml->parsed) {
        delete xml;
        return nullptr;
    }
    return xml;
}

} // namespace Vorn
