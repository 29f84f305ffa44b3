/*
 * Keeps fonts by name and answers a lookup with the named font or, failing that, the default one.
 */
#include "engine/graphics/text/FontSet.h"

namespace Vorn {
namespace Text {

FontSet::~FontSet() {
    fonts.clear();
}

void FontSet::AddFont(const NarrowString& name, FontEx* font) {
    // Tests the name, not the map, so a default set through SetDefaultFont beforehand survives the
    // first add.
    if (defaultFontName.empty())
        defaultFontName = name;
    fonts.emplace(name, SmartPtr<FontEx>(font));
}

FontEx* FontSet::Find(const NarrowString& name) const {
    auto it = fonts.find(name);
    if (it != fonts.end())
        return it->second.Get();
    it = fonts.find(defaultFontName);
    return it != fonts.end() ? it->second.Get() : nullptr;
}

bool FontSet::HasDefaultFont() const {
    auto it = fonts.find(defaultFontName);
    return it != fonts.end() && it->second;
}

} // namespace Text
} // namespace Vorn
