#pragma once
// Vorn::ResidentQuads: quads that stay on the GPU from frame to frame, for a caller that draws thousands of the
// same quads again and again with only their opacity changing (a floor of fading marks). Each quad is laid once,
// in world units (its place, and its corners' offsets from it already turned) with its texels; each frame the
// caller writes one opacity byte a quad and the batcher draws a run of them at a camera (OpenGLBatcher::
// DrawResident), working out place - camera + offset on the GPU with the very operations the batcher's own
// quads get on the CPU (TransformedRun::WriteQuad), so either way draws the same pixels.
//
// The CPU keeps a copy of what it laid, so the GPU's copy can be made again (a new context, a moved list). Only
// what changed since the last draw is sent. GL thread only.

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Vorn {

class ResidentQuads {
public:
    // One corner: the quad's place, this corner's offset from it (turned), and its texel.
    struct Corner {
        float placeX, placeY;
        float offsetX, offsetY;
        float u, v;
    };
    static_assert(sizeof(Corner) == 24, "the corner layout is part of the GL attribute set-up");

    ResidentQuads() = default;
    ~ResidentQuads();
    // Moved, the buffers go with the quads (the one moved from has none).
    ResidentQuads(ResidentQuads&& other) noexcept { *this = std::move(other); }
    ResidentQuads& operator=(ResidentQuads&& other) noexcept;

    void Reserve(std::size_t quads);
    std::size_t Size() const { return opacities.size(); }
    // Appends a quad of opacity 0; its four corners to write (all 0 until written) before the next draw.
    Corner* Append();
    // Quad i's opacity for the next draw (0: nothing drawn).
    void SetOpacity(std::size_t i, uint8_t alpha) { opacities[i] = uint32_t(alpha) * 0x01010101u; }
    // Every quad's opacity as SetOpacity writes it (the byte in each of the four), for a caller that sets many.
    uint32_t* Opacities() { return opacities.data(); }
    // Moves quad from to place to (to < from), corners and opacity.
    void Move(std::size_t from, std::size_t to) {
        std::memcpy(&corners[4 * to], &corners[4 * from], 4 * sizeof(Corner));
        opacities[to] = opacities[from];
        Changed(to);
    }
    void Resize(std::size_t quads);

    // For the batcher: sends what changed, and the opacities of quads [first, first + count), to buffers of the
    // context whose batcher is `owner` (made anew when they are another's). False when they cannot be made.
    bool Send(uint64_t owner, std::size_t first, std::size_t count);
    GLuint CornerBuffer() const { return cornerBuffer; }
    GLuint OpacityBuffer() const { return opacityBuffer; }

private:
    void Changed(std::size_t i) {
        if (i < sent)
            sent = i;
    }
    void Drop();

    std::vector<Corner> corners;      // four a quad
    std::vector<uint32_t> opacities;  // a quad's byte once for each corner
    std::size_t sent = 0;             // quads before this are on the GPU as laid
    static constexpr std::size_t kLeastRoom = 1024;   // quads the GPU's buffers are first made for
    std::size_t room = 0;             // quads the GPU's buffers hold
    GLuint cornerBuffer = 0, opacityBuffer = 0;
    uint64_t madeFor = 0;   // the batcher whose context holds the buffers (0: none)
};

} // namespace Vorn
