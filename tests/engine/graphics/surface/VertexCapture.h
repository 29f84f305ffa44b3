#pragma once
// VertexCapture: while it lives, g_capturedVertices gathers the vertex bytes every flush hands to GL, in order
// (g_gl's BufferData wrapped, and put back when it goes). One at a time; GL thread.

#include "tests/engine/graphics/GraphicsTest.h"

#include <cstdint>
#include <vector>

namespace VornTest {

inline std::vector<uint8_t> g_capturedVertices;
inline Vorn::GLFunctions g_beneathCapture;

struct VertexCapture {
    VertexCapture() {
        g_capturedVertices.clear();
        g_beneathCapture = Vorn::g_gl;
        Vorn::g_gl.BufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
            if (target == GL_ARRAY_BUFFER && data) {
                const uint8_t* bytes = static_cast<const uint8_t*>(data);
                g_capturedVertices.insert(g_capturedVertices.end(), bytes, bytes + size);
            }
            g_beneathCapture.BufferData(target, size, data, usage);
        };
    }
    ~VertexCapture() { Vorn::g_gl = g_beneathCapture; }
    VertexCapture(const VertexCapture&) = delete;
    VertexCapture& operator=(const VertexCapture&) = delete;
};

} // namespace VornTest
