#pragma once
// Vorn::Text::FontSet: bitmap fonts by name, one of them the default. Formats (Format.h) name a font; the set
// they carry finds it, falling back to the default font for a name it does not hold. The first font added
// becomes the default; a second font under a taken name is dropped.
//
// Threads: one at a time (built by the caller, then read by layout on the main thread).

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/base/SmartPtr.h"
#include "engine/graphics/text/FontEx.h"

#include <map>

namespace Vorn {
namespace Text {

class FontSet : public RefCounter {
public:
    FontSet() = default;
    ~FontSet() override;

    // Stores font under name unless the name is taken; the first name added becomes the default name.
    void AddFont(const NarrowString& name, FontEx* font);
    // The font under name, else the font under the default name; null when neither is stored (raw pointer).
    FontEx* Find(const NarrowString& name) const;
    // True when a (non-null) font is stored under the default name.
    bool HasDefaultFont() const;
    int GetFontCount() const { return int(fonts.size()); }
    bool HasFont(const NarrowString& name) const { return fonts.count(name) != 0; }
    // Overwrites the default name; the font need not be stored (yet).
    void SetDefaultFont(const NarrowString& name) { defaultFontName = name; }
    const NarrowString& GetDefaultFontName() const { return defaultFontName; }

    NarrowString defaultFontName;
    std::map<NarrowString, SmartPtr<FontEx>> fonts;
};

} // namespace Text
} // namespace Vorn
