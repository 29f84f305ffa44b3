#pragma once
// TextureUploads: images sent to the GPU a few at a time while the loading screen is drawn. Textures are made at
// their first draw; the atlases the start-up loads for play are drawn first in a level's first frame, which would
// then make them all (a third of a second and more on a software renderer). The gameplay job gathers the
// dictionary's live images whose textures are not made yet before its preload starts, and each frame of its loading
// screen Step makes some of them, through the batcher as a first draw would (with the image's own filtering),
// until none is left or the level's first frame comes (Clear: the rest are made where they are first drawn).
//
// Main (GL) thread only; without a batcher (no GL context) there is nothing to do. Only textures change: a loader
// thread that reads the same images meanwhile reads their sizes, which stay.

#include "engine/base/SmartPtr.h"

#include <cstddef>
#include <vector>

namespace Vorn {
class AssetDict;
class Surface;
} // namespace Vorn

namespace KrellixAI {

class TextureUploads {
public:
    // Bytes of texture one frame makes, beyond the first texture (which is always made).
    static constexpr long long kBytesPerFrame = 4ll * 1024 * 1024;

    // Adds the dictionary's live images whose textures are not made yet, the largest first.
    void Gather(Vorn::AssetDict& assets);
    // Makes textures until one was made and byteBudget is spent. False when there was none left to make.
    bool Step(long long byteBudget = kBytesPerFrame);
    // Forgets what is left.
    void Clear();
    bool IsDone() const { return next >= pending.size(); }
    std::size_t GetPendingCount() const { return pending.size() - next; }

private:
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pending;
    std::size_t next = 0;
};

} // namespace KrellixAI
