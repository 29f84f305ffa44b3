/*
 * Collects runs of text, copying each format without its links; AddRun returns the string so calls
 * can be chained.
 */
#include "engine/graphics/text/RichString.h"

namespace Vorn {

RichString::RichString(const WideString& text, const Text::Format& format) {
    runs.emplace_back(text, format);
}

RichString& RichString::AddRun(const WideString& text, const Text::Format& format) {
    runs.emplace_back(text, format);
    return *this;
}

} // namespace Vorn
