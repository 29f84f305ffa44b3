#pragma once
// Vorn::TextDict: the player-visible text of each text identifier. A missing identifier is its own text, so an
// empty dictionary shows the identifiers written in layouts and scripts. The global g_textDict is replaced by a
// fresh dictionary at the game's start. Used from one thread at a time.
//
// Dictionary file: any root element whose "string" children carry an "id" attribute and the UTF-8 text as
// content; the first entry of an identifier wins.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/system/Lunar.h"

#include <map>

namespace Vorn {

class TextDict : public RefCounter, public WeakRefCounter, public LunarObject {
public:
    TextDict() = default;

    // The text of id, or id itself decoded from UTF-8.
    WideString GetText(const NarrowString& id) const;
    // Replaces the whole content with the file's entries; a missing or malformed file changes nothing.
    void Load(const NarrowString& path);
    // Replaces every "$(name)" in text by value; returns the count. Text inserted by a replacement is never
    // searched again, so a value that contains the placeholder cannot loop.
    static int Substitute(WideString& text, const NarrowString& name, const WideString& value);

    // For the developer console's listing.
    const std::map<NarrowString, WideString>& GetTexts() const { return texts; }

    // Lua: dict:Get(id) -> the text as UTF-8.
    int Get(lua_State* L);
    static const char className[];
    static const Lunar<TextDict>::MethodEntry methods[];

private:
    std::map<NarrowString, WideString> texts;
};

extern SmartPtr<TextDict> g_textDict;

} // namespace Vorn
