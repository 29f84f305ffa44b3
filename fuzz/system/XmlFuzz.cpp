// Parses arbitrary bytes as an XML document and walks every element with every reader.
#include "engine/base/Console.h"
#include "engine/base/SmartPtr.h"
#include "engine/system/Xml.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Reads the children of parent, then recurses into each one; the parent itself is only iterated.
// The depth limit bounds the call stack on deeply nested input: with the first call at depth 0,
// elements more than 65 levels below the root are skipped.
void Walk(const Vorn::XmlIt& parent, int depth) {
    if (depth > 64)
        return;
    for (Vorn::XmlIt it(parent, nullptr); it.IsValid(); it.Next()) {
        int i;
        short s;
        float f, y, z;
        bool b;
        unsigned u;
        unsigned short us;
        Vorn::NarrowString narrow;
        Vorn::WideString wide;
        // The values are thrown away. What counts is that the same text goes through each
        // conversion, whether or not it looks like that type.
        it.GetText(&i);
        it.GetText(&s);
        it.GetText(&f);
        it.GetText(&f, &y, &z);
        it.GetText(&b);
        it.GetText(narrow);
        it.GetText(wide);
        // The names come from the element itself, so the typed getters are asked for attributes
        // that exist and get as far as converting the value.
        for (pugi::xml_attribute a = it.GetNode().first_attribute(); a; a = a.next_attribute()) {
            it.GetAttribute(a.name(), &i);
            it.GetAttribute(a.name(), &u);
            it.GetAttribute(a.name(), &s);
            it.GetAttribute(a.name(), &us);
            it.GetAttribute(a.name(), &f);
            it.GetAttribute(a.name(), &b);
            it.GetAttribute(a.name(), wide);
            it.HasAttribute(a.name(), true);
        }
        Walk(it, depth + 1);
    }
}

} // namespace

// Damaged input is reported on the console by design; the lines would only slow the fuzzer down.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Vorn::SetConsoleSink([](const char*, void*) {}, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return 0;
    // The parser gets a mutable char pointer while the fuzzer's input is const, hence the copy. It
    // has no terminating zero.
    char* buffer = new char[size ? size : 1];
    std::memcpy(buffer, data, size);
    Vorn::SmartPtr<Vorn::Xml> xml = Vorn::Xml::CreateFromBuffer(buffer, static_cast<unsigned>(size));
    if (xml)
        Walk(xml->GetRoot(), 0);
    return 0;
}
