/*
 * Parses a dictionary file into a map from identifier to wide text and answers lookups from it;
 * filling placeholders works on the caller's string alone and never reads the map.
 */
#include "engine/system/TextDict.h"

#include "engine/system/Xml.h"

namespace Vorn {

SmartPtr<TextDict> g_textDict;

WideString TextDict::GetText(const NarrowString& id) const {
    auto found = texts.find(id);
    if (found != texts.end())
        return found->second;
    return WideString(id);
}

void TextDict::Load(const NarrowString& path) {
    SmartPtr<Xml> xml = Xml::CreateFromFile(path.c_str());
    if (!xml)
        return;
    // Cleared only once the parse has succeeded, so a failed load leaves the old entries in place.
    texts.clear();
    for (XmlIt it(xml->GetRoot(), "string"); it.IsValid(); it.Next()) {
        const char* id = it.GetAttribute("id");
        if (!id)
            continue;
        WideString text;
        it.GetText(text);
        texts.emplace(NarrowString(id), std::move(text));   // emplace keeps the first entry of an id
    }
}

int TextDict::Substitute(WideString& text, const NarrowString& name, const WideString& value) {
    WideString needle(NarrowString("$(" + name + ")"));
    if (needle.empty())
        return 0;
    int count = 0;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = text.find(needle, from);
        if (at == WideString::npos)
            return count;
        text.replace(at, needle.size(), value);
        // Resumes behind the inserted value: with name n and value "x$(n)", "$(n)!" becomes
        // "x$(n)!" and from is 5, at the '!'.
        from = at + value.size();
        ++count;
    }
}

} // namespace Vorn
