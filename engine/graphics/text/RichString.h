#pragma once
// Vorn::RichString: the typesetter's input: wide text in runs, each with its own format (copied in). Colours,
// fonts and other attributes change only between runs; there is no markup. Later runs inherit what they leave
// unset from the first non-empty run (Typesetter.h).
//
// Threads: one at a time.

#include "engine/base/NarrowString.h"
#include "engine/base/RefCounter.h"
#include "engine/graphics/text/Format.h"

#include <list>

namespace Vorn {

class RichString : public RefCounter {
public:
    struct Run {
        Run(const WideString& text, const Text::Format& format) : text(text), format(format) {}
        WideString text;
        Text::Format format;
    };

    RichString() = default;
    // One run holding copies of text and format.
    RichString(const WideString& text, const Text::Format& format);
    ~RichString() override = default;

    // Appends a run holding copies of text and format.
    RichString& AddRun(const WideString& text, const Text::Format& format);

    std::list<Run> runs;
};

} // namespace Vorn
