#pragma once
// Vorn::Text::ParsedText: the working state of one typesetting call: every word of the text in reading order,
// the lines made of them, and the root format (the copy of the first non-empty run's format, which later runs'
// copies inherit from). It also keeps every format the call made alive until the call ends, so that format
// chains stay whole while words are removed and collapsed.
//
// Threads: exists only inside one call on the main thread.

#include "engine/base/SmartPtr.h"
#include "engine/base/WeakPtr.h"
#include "engine/graphics/text/Format.h"
#include "engine/graphics/text/Line.h"
#include "engine/graphics/text/Word.h"

#include <list>
#include <vector>

namespace Vorn {
namespace Text {

struct ParsedText {
    // Characters in all words of all lines.
    int CountCharacters() const;
    // The format of the last character of the last word; null when there is none.
    Format* GetLastFormat() const;
    // True unless a second non-empty run was added (the root's child link is live) and the root's font set holds
    // other than exactly one font.
    bool UsesSingleFont() const;
    Format* GetRootFormat() const;

    std::vector<SmartPtr<Line>> lines;
    std::list<SmartPtr<Word>> words;
    WeakPtr<Format> rootFormat;
    std::vector<SmartPtr<Format>> formats; // every format this call made, held to its end
};

} // namespace Text
} // namespace Vorn
