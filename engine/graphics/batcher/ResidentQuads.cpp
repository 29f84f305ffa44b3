#include "engine/graphics/batcher/ResidentQuads.h"

#include "engine/graphics/GLFunctions.h"
#include "engine/graphics/OpenGL.h"
#include "engine/graphics/batcher/OpenGLBatcher.h"

#include <algorithm>

namespace Vorn {

ResidentQuads::~ResidentQuads() { Drop(); }

ResidentQuads& ResidentQuads::operator=(ResidentQuads&& other) noexcept {
    if (this == &other)
        return *this;
    Drop();
    corners = std::move(other.corners);
    opacities = std::move(other.opacities);
    sent = std::exchange(other.sent, 0);
    room = std::exchange(other.room, 0);
    cornerBuffer = std::exchange(other.cornerBuffer, 0);
    opacityBuffer = std::exchange(other.opacityBuffer, 0);
    madeFor = std::exchange(other.madeFor, 0);
    other.corners.clear();
    other.opacities.clear();
    return *this;
}

void ResidentQuads::Drop() {
    // Names of a context that is gone (or of another thread's) are not ours to delete: a new context reuses them.
    if (madeFor != 0 && madeFor == OpenGLBatcher::LiveSerial() && OpenGL::IsGLThread()) {
        const GLuint names[2] = {cornerBuffer, opacityBuffer};
        g_gl.DeleteBuffers(2, names);
    }
    cornerBuffer = opacityBuffer = 0;
    madeFor = 0;
    room = 0;
    sent = 0;
}

void ResidentQuads::Reserve(std::size_t quads) {
    corners.reserve(4 * quads);
    opacities.reserve(quads);
}

ResidentQuads::Corner* ResidentQuads::Append() {
    corners.resize(corners.size() + 4);
    opacities.push_back(0);
    return corners.data() + corners.size() - 4;
}

void ResidentQuads::Resize(std::size_t quads) {
    corners.resize(4 * quads);
    opacities.resize(quads, 0);
    sent = std::min(sent, quads);
}

bool ResidentQuads::Send(uint64_t owner, std::size_t first, std::size_t count) {
    if (owner != madeFor) {
        // Another context's buffers (the one they were made in has gone): made again, everything sent again.
        Drop();
        madeFor = owner;
    }
    if (cornerBuffer == 0) {
        GLuint names[2] = {0, 0};
        g_gl.GenBuffers(2, names);
        cornerBuffer = names[0];
        opacityBuffer = names[1];
        if (cornerBuffer == 0 || opacityBuffer == 0)
            return false;
    }
    const std::size_t quads = Size();
    if (quads > room) {
        // Twice what they held, so a busy floor re-makes its buffers a few times a level, not a frame; not the CPU
        // copy's room, which is taken large up front and mostly never written.
        room = std::max({quads, 2 * room, kLeastRoom});
        g_gl.BindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        g_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(room * 4 * sizeof(Corner)), nullptr, GL_DYNAMIC_DRAW);
        g_gl.BindBuffer(GL_ARRAY_BUFFER, opacityBuffer);
        g_gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(room * sizeof(uint32_t)), nullptr, GL_STREAM_DRAW);
        sent = 0;
    }
    if (sent < quads) {
        g_gl.BindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
        g_gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(sent * 4 * sizeof(Corner)),
                           GLsizeiptr((quads - sent) * 4 * sizeof(Corner)), corners.data() + 4 * sent);
        sent = quads;
    }
    if (count != 0) {
        g_gl.BindBuffer(GL_ARRAY_BUFFER, opacityBuffer);
        g_gl.BufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(uint32_t)), GLsizeiptr(count * sizeof(uint32_t)),
                           opacities.data() + first);
    }
    return true;
}

} // namespace Vorn
