#include "engine/graphics/text/ParsedText.h"

namespace Vorn {
namespace Text {

int ParsedText::CountCharacters() const {
    int n = 0;
    for (const SmartPtr<Line>& line : lines)
        for (const SmartPtr<Word>& w : line->words)
            n += w->GetCharacterCount();
    return n;
}

Format* ParsedText::GetLastFormat() const {
    return words.empty() ? nullptr : words.back()->GetFormat();
}

Format* ParsedText::GetRootFormat() const {
    // Formats are used on one thread; the cell names the root while it exists (see Format::GetParent).
    WeakRefCounter::WeakReference* cell = rootFormat.GetCell();
    WeakRefCounter* target = cell ? cell->GetTarget() : nullptr;
    return target ? static_cast<Format*>(target) : nullptr;
}

bool ParsedText::UsesSingleFont() const {
    Format* root = GetRootFormat();
    if (!root || !root->GetChild())
        return true;
    return root->fontSet && root->fontSet->GetFontCount() == 1;
}

} // namespace Text
} // namespace Vorn
