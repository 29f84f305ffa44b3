#pragma once
// TextureUploads: the images of a level sent to the GPU a few at a time while the loading screen is still drawn.
// Textures are made at their first draw; left to the level's first frame, every one of them would be made in that
// one frame (a third of a second and more on a software renderer, the loading screen frozen or the level late).
// After the level is built, Gather takes the live images of the asset dictionary whose textures are not made yet,
// and each frame Step makes some of them, through the batcher as a first draw would (with the image's own
// filtering), until none is left.
//
// Main (GL) thread only; without a batcher (no GL context) there is nothing to do.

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

    // Adds the dictionary's live images whose textures are not made yet.
    void Gather(Vorn::AssetDict& assets);
    // Makes textures until one was made and byteBudget is spent. False when there was none left to make: the frame
    // that made the last ones is still a frame of the loading screen.
    bool Step(long long byteBudget = kBytesPerFrame);
    bool IsDone() const { return next >= pending.size(); }
    std::size_t GetPendingCount() const { return pending.size() - next; }

private:
    std::vector<Vorn::SmartPtr<Vorn::Surface>> pending;
    std::size_t next = 0;
};

} // namespace KrellixAI
