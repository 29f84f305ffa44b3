// The batcher: what ends a batch, blending and program state, projection of display and texture targets,
// polylines across flushes, and the two vertex paths (buffer objects and client arrays), on real GLES2.

#include "tests/engine/graphics/GraphicsTest.h"

#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/batcher/ResidentQuads.h"
#include "engine/graphics/batcher/ShaderLibrary.h"
#include "engine/graphics/pixeldata/PixelDataComposite.h"
#include "engine/graphics/surface/Rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace Vorn;
using namespace VornTest;

namespace {

// A w x h texture of one colour (bytes in the CPU order of the format).
SmartPtr<PixelDataGL> Solid(int w, int h, PixelFormat format, std::vector<uint8_t> pixel) {
    // The pixel must hold exactly as many bytes as one pixel of the format, since its size is also
    // the step between pixels. PF_RGB888 is stored blue first, so {0, 0, 255} makes a red texture,
    // while the values read back from a target are in red, green, blue, alpha order.
    SmartPtr<MemPixelData> image = new MemPixelData(w, h, format);
    for (int i = 0; i < w * h; ++i)
        std::copy(pixel.begin(), pixel.end(), image->GetData() + i * int(pixel.size()));
    return new PixelDataGL(image.Get());
}

// Gives each test a 32 x 32 target and a running record of GL calls. Blit and Fill set the whole
// batcher state before adding their quad, so a test can mix them in any order; a quad added
// directly afterwards inherits the state they left.
class BatcherTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        if (IsSkipped())
            return;
        // Made only when the base class did not skip the test. TearDown is written for the skipped
        // case too: it stops the recorder only if gl is set, and clearing a null target does
        // nothing.
        target = new PixelDataGL(32, 32, PF_RGBA8888);
        Record();
    }
    void TearDown() override {
        if (gl)
            StopRecording();
        // Released before the base class tears down, so the texture goes while what the base set
        // up still stands.
        target = nullptr;
        GraphicsTest::TearDown();
    }

    // The set-up of a textured primitive, then one quad (x, y, w, h) sampling the whole texture.
    void Blit(PixelData* texture, float x, float y, float w, float h, uint8_t alpha = 255, int mode = 0,
              PixelData* into = nullptr, bool key = false) {
        OpenGLBatcher* b = Batcher();
        // Ends a custom program left by an earlier step; a test that wants its own program must
        // therefore add its quads directly and not through Blit.
        b->SetShader(nullptr);
        b->SetTextured(true);
        PixelData* t = into ? into : target.Get();
        b->SetTarget(t, 0);
        // The alpha is given twice. Here it is batch state and decides whether blending is on; in
        // the vertices below it is the opacity that is drawn. A Blit of zero size is thus a way to
        // set the state without touching a pixel.
        b->SetTexture(texture, 0, alpha);
        Rect clip{0, 0, t->width, t->height};
        b->SetClipRect(&clip);
        b->SetBlendMode(mode);
        b->SetColorKey(key, 1.0f, 0.0f, 1.0f);
        b->SetLineMode(false);
        // Image size times texel size gives the far corner of the image in texture coordinates,
        // whatever texel size the texture reports.
        float u = texture->width * texture->texelWidth, v = texture->height * texture->texelHeight;
        b->AddQuad(V(x, y, 0, 0, 255, 255, 255, alpha), V(x + w, y, u, 0, 255, 255, 255, alpha),
                   V(x + w, y + h, u, v, 255, 255, 255, alpha), V(x, y + h, 0, v, 255, 255, 255, alpha));
    }

    void Fill(float x, float y, float w, float h, std::vector<uint8_t> c, PixelData* into = nullptr,
              bool lines = false) {
        OpenGLBatcher* b = Batcher();
        b->SetShader(nullptr);
        b->SetTextured(false);
        PixelData* t = into ? into : target.Get();
        b->SetTarget(t, 0);
        Rect clip{0, 0, t->width, t->height};
        b->SetClipRect(&clip);
        b->SetBlendMode(0);
        b->SetColorKey(false, 0, 0, 0);
        b->SetLineMode(lines);
        // Without a texture no SetTexture call carries the opacity, so it is set by itself to
        // choose blending.
        b->SetAlpha(c[3]);
        b->AddQuad(V(x, y, 0, 0, c[0], c[1], c[2], c[3]), V(x + w, y, 0, 0, c[0], c[1], c[2], c[3]),
                   V(x + w, y + h, 0, 0, c[0], c[1], c[2], c[3]), V(x, y + h, 0, 0, c[0], c[1], c[2], c[3]));
    }

    std::vector<uint8_t> At(int x, int y) {
        // Reading the target also draws what is still pending, so tests may call At without a
        // Flush before it. The copy is tightly packed, four bytes a pixel with the top row first:
        // (1, 1) starts at byte (32 + 1) * 4 = 132.
        std::vector<uint8_t> all = ReadTarget(target, 32, 32);
        return std::vector<uint8_t>(all.begin() + (y * 32 + x) * 4, all.begin() + (y * 32 + x) * 4 + 4);
    }

    SmartPtr<PixelDataGL> target;
};

} // namespace

TEST_F(BatcherTest, TwoBlitsOfOneTextureAreOneDrawCall) {
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    Blit(red, 0, 0, 4, 4);
    Blit(red, 8, 8, 4, 4);
    Batcher()->Flush();
    ASSERT_EQ(g_record.drawCalls, 1);
    // Two quads of two triangles each: 2 * 6 = 12 indices in one call.
    EXPECT_EQ(g_record.drawCounts[0], 12);
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(9, 9), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(5, 5), (std::vector<uint8_t>{0, 0, 0, 255})) << "new targets start opaque black";
}

TEST_F(BatcherTest, ATextureChangeMakesTwoDrawCalls) {
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    SmartPtr<PixelDataGL> blue = Solid(4, 4, PF_RGB888, {255, 0, 0});
    Blit(red, 0, 0, 4, 4);
    Blit(blue, 8, 8, 4, 4);
    Batcher()->Flush();
    // The first call comes when the blue texture replaces the red one, the second from the Flush.
    EXPECT_EQ(g_record.drawCalls, 2);
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(At(9, 9), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(BatcherTest, SettingAStateToItsValueKeepsTheBatch) {
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    Blit(red, 0, 0, 4, 4);
    Rect clip{0, 0, 32, 32};
    Batcher()->SetClipRect(&clip);
    Batcher()->SetBlendMode(0);
    Batcher()->SetTextured(true);
    Batcher()->SetTarget(target, 0);
    // Six indices are the one quad from Blit, still waiting: none of the four calls found a
    // changed value, so none had to draw it.
    EXPECT_EQ(Batcher()->GetPendingIndices(), 6);
    EXPECT_EQ(g_record.drawCalls, 0);
}

TEST_F(BatcherTest, AlphaBelowOpaqueTurnsBlendingOnAndBackOff) {
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    Blit(red, 0, 0, 4, 4);
    EXPECT_FALSE(Batcher()->IsBlending());
    Blit(red, 0, 0, 4, 4, 128);
    // The opaque quad has to be drawn before blending is switched on, or it would be drawn with
    // the new state. The same happens in the other direction at the next Blit.
    EXPECT_EQ(g_record.drawCalls, 1);
    EXPECT_TRUE(Batcher()->IsBlending());
    EXPECT_EQ(g_record.blendEnables, 1);
    Blit(red, 8, 0, 4, 4, 255);
    EXPECT_EQ(g_record.drawCalls, 2);
    EXPECT_FALSE(Batcher()->IsBlending());
    EXPECT_EQ(g_record.blendDisables, 1);
    Batcher()->Flush();
    std::vector<uint8_t> half = At(1, 1);
    EXPECT_NEAR(half[0], 255, 1) << "red over red stays red";
    Fill(16, 16, 4, 4, {0, 0, 0, 255});
    Blit(red, 16, 16, 4, 4, 128);
    // The source weighs 128 / 255, so 255 red over black leaves 128; the margin of 2 allows for GL
    // rounding.
    EXPECT_NEAR(At(17, 17)[0], 128, 2) << "half red over black";
}

TEST_F(BatcherTest, AdditiveBlendingAddsColours) {
    SmartPtr<PixelDataGL> dim = Solid(4, 4, PF_RGB888, {40, 80, 100});
    Blit(dim, 0, 0, 4, 4, 255, 0);
    Blit(dim, 0, 0, 4, 4, 255, 1);
    EXPECT_TRUE(Batcher()->IsBlending());
    EXPECT_EQ(g_record.blendSrc, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(g_record.blendDst, GLenum(GL_ONE));
    Blit(dim, 0, 0, 4, 4, 255, 1);
    // The texel bytes are blue 40, green 80, red 100. The first Blit replaces the black, then two
    // additive ones add the same again: red 3 * 100 is capped at 255, green is 240 and blue 120.
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{255, 240, 120, 255}));
}

TEST_F(BatcherTest, ClearDropsThePendingBatch) {
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    Blit(red, 0, 0, 4, 4);
    // The red quad was added before the clear and would be covered by it, so it is discarded and
    // never reaches GL, which leaves the count of draw calls at 0.
    Batcher()->Clear(0, 1, 0, 1);
    Batcher()->Flush();
    EXPECT_EQ(g_record.drawCalls, 0);
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(BatcherTest, ANewTargetIsClearedWhollyEvenUnderASmallerClip) {
    Fill(0, 0, 4, 4, {255, 255, 255, 255});
    Rect small{0, 0, 2, 2};
    Batcher()->SetClipRect(&small);
    SmartPtr<PixelDataGL> second = new PixelDataGL(16, 16, PF_RGBA8888);
    // The 2 x 2 clip is still in force when the new target is bound. The last pixel, (15, 15),
    // lies outside it and would stay undefined if the first clear obeyed the clip.
    Batcher()->SetTarget(second, 0);
    std::vector<uint8_t> pixels = ReadTarget(second, 16, 16);
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 4, pixels.end()), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(BatcherTest, TextureTargetsKeepImageRowsInOrder) {
    Fill(0, 0, 32, 4, {255, 0, 0, 255}); // a red band at the top of the image
    std::vector<uint8_t> pixels = ReadTarget(target, 32, 32);
    EXPECT_EQ(pixels[0], 255) << "row 0 of the texture is the top of the image";
    // First pixel of the bottom row, 31, which the four-row band must not reach. A flipped
    // projection would put the band here and leave row 0 black.
    EXPECT_EQ(pixels[size_t(31 * 32) * 4], 0);
    EXPECT_EQ(Batcher()->GetStats().drawCalls, 1u);
}

TEST_F(BatcherTest, DisplayProjectionPointsYDown) {
    SmartPtr<PixelDataGL> display = PixelDataGL::CreateWindowTarget(64, 64);
    // The empty quad only makes the display the current target, so that the Clear after it acts on
    // the display.
    Fill(0, 0, 0, 0, {0, 0, 0, 255}, display);
    Batcher()->Clear(0, 0, 0, 1);
    Fill(0, 0, 8, 4, {0, 255, 0, 255}, display);
    Fill(60, 60, 4, 4, {0, 0, 255, 255}, display);
    Batcher()->Flush();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> top = ReadDisplayPixels(0, 0, 64, 64, 64);
    EXPECT_EQ(top[1], 255) << "(0, 0) is the top-left corner of the display";
    // Blue byte of pixel (63, 63), in the opposite corner. With the green check at (0, 0) it shows
    // that rows are not mirrored.
    EXPECT_EQ(top[size_t(63 * 64 + 63) * 4 + 2], 255);
    EXPECT_EQ(top[size_t(5 * 64) * 4 + 1], 0);
    // The display's scissor box is flipped to GL's bottom-left origin.
    Rect clip{0, 0, 8, 8};
    // Eight rows from the top of a 64-row display become GL rows starting at 64 - 0 - 8 = 56.
    // Without the flip the red clear would land in the bottom-left corner, and the red byte of row
    // 63 below would be 255.
    Batcher()->SetClipRect(&clip);
    Batcher()->Clear(1, 0, 0, 1);
    top = ReadDisplayPixels(0, 0, 64, 64, 64);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[size_t(63 * 64) * 4], 0);
}

TEST_F(BatcherTest, TextureTargetViewportIsSetOnEveryProjectionUpdate) {
    SmartPtr<PixelDataGL> display = PixelDataGL::CreateWindowTarget(64, 64);
    SmartPtr<PixelDataGL> other = new PixelDataGL(32, 32, PF_RGBA8888);
    Fill(0, 0, 1, 1, {1, 1, 1, 255}, display);
    int viewports = g_record.viewports;
    Fill(0, 0, 1, 1, {1, 1, 1, 255}, target);
    Fill(0, 0, 1, 1, {1, 1, 1, 255}, other);
    // One viewport call for each texture target, even though the second has the same size as the
    // first.
    EXPECT_EQ(g_record.viewports, viewports + 2);
    Fill(0, 0, 1, 1, {1, 1, 1, 255}, display);
    Fill(0, 0, 1, 1, {1, 1, 1, 255}, display);
    // Only the return to the display adds a call; the second Fill finds the display already bound.
    EXPECT_EQ(g_record.viewports, viewports + 3);
}

TEST_F(BatcherTest, PolylinesStayJoinedAcrossFlushes) {
    g_batcher = nullptr;
    g_batcher = new OpenGLBatcher(false); // client arrays: the recorder sees the indices
    // Switches to line mode through Fill. The Flush and the new Record below keep this set-up out
    // of the recorded draws.
    Fill(0, 0, 0, 0, {255, 255, 255, 255}, nullptr, true);
    Batcher()->Flush();
    Record();
    // AddLine starts the polyline with two vertices, and each AddPoint adds one vertex and a
    // segment back to the one before. That makes 1 + 20000 segments, or 40002 indices, which at
    // fewer than 16384 a draw need at least three draws.
    Batcher()->AddLine(V(0, 0), V(1, 0));
    for (int i = 0; i < 20000; ++i)
        Batcher()->AddPoint(V(float(i % 30), float(i % 7)));
    Batcher()->Flush();
    ASSERT_GE(g_record.drawCalls, 3);
    int segments = 0;
    for (const std::vector<uint16_t>& indices : g_record.drawIndices) {
        EXPECT_LT(indices.size(), 16384u);
        ASSERT_EQ(indices.size() % 2, 0u);
        // Starts at the second segment, because the first pair of a draw has nothing before it in
        // the same list. A later pair names the new vertex and then the previous one, as in (2, 1)
        // and (3, 2). Taking the larger index of the pair before finds its newest vertex whichever
        // way round that pair is.
        for (size_t i = 2; i < indices.size(); i += 2) {
            EXPECT_EQ(indices[i], indices[i + 1] + 1) << "each point joins the vertex before it";
            EXPECT_EQ(indices[i + 1], std::max(indices[i - 2], indices[i - 1])) << "segments follow each other";
        }
        segments += int(indices.size() / 2);
    }
    EXPECT_EQ(segments, 20001) << "no segment lost or broken at a flush";
}

TEST_F(BatcherTest, ColourKeyKeepsItsProgramAndTheAlphaOnlyFlagFollowsTheTexture) {
    SmartPtr<PixelDataGL> mask = Solid(4, 4, PF_A8, {200});
    OpenGLBatcher* b = Batcher();
    b->SetTarget(target, 0);
    b->SetColorKey(true, 1, 0, 1);
    b->SetTexture(mask, 0, 255);
    // The colour key outranks the alpha-only program, yet the flag is still updated with the
    // texture. That is why switching the key off below can choose AlphaTexturing without the
    // texture being set again.
    EXPECT_EQ(b->GetCurrentProgram(), &b->GetBuiltIn(OpenGLBatcher::ColorKey));
    EXPECT_TRUE(b->IsAlphaOnly());
    b->SetColorKey(false, 0, 0, 0);
    EXPECT_EQ(b->GetCurrentProgram(), &b->GetBuiltIn(OpenGLBatcher::AlphaTexturing));
    SmartPtr<PixelDataGL> rgb = Solid(4, 4, PF_RGB888, {1, 2, 3});
    b->SetTexture(rgb, 0, 255);
    EXPECT_FALSE(b->IsAlphaOnly());
    EXPECT_EQ(b->GetCurrentProgram(), &b->GetBuiltIn(OpenGLBatcher::Texturing));
    b->SetTextured(false);
    EXPECT_EQ(b->GetCurrentProgram(), &b->GetBuiltIn(OpenGLBatcher::Solid));
}

TEST_F(BatcherTest, ColourKeyDiscardsKeyTexels) {
    SmartPtr<MemPixelData> image = new MemPixelData(2, 1, PF_RGB888);
    const uint8_t pixels[] = {255, 0, 255, 0, 0, 255}; // magenta, red (blue, green, red)
    std::copy(pixels, pixels + 6, image->GetData());
    SmartPtr<PixelDataGL> keyed = new PixelDataGL(image.Get());
    Fill(0, 0, 32, 32, {0, 255, 0, 255});
    // Drawn over green, so a discarded texel shows up as the background left in place and not as
    // black.
    Blit(keyed, 0, 0, 2, 1, 255, 0, nullptr, true);
    EXPECT_EQ(At(0, 0), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(At(1, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(BatcherTest, AlphaTextureTintsByVertexColour) {
    SmartPtr<PixelDataGL> mask = Solid(4, 4, PF_A8, {255});
    Fill(0, 0, 32, 32, {0, 0, 0, 255});
    OpenGLBatcher* b = Batcher();
    Blit(mask, 0, 0, 4, 4);
    // Added directly, so it shares the texture and state of the Blit before it and differs only in
    // its blue vertices. White and blue results from one mask show that the colour comes from the
    // vertices and the texture gives only the alpha.
    b->AddQuad(V(8, 0, 0, 0, 0, 0, 255, 255), V(12, 0, 1, 0, 0, 0, 255, 255), V(12, 4, 1, 1, 0, 0, 255, 255),
               V(8, 4, 0, 1, 0, 0, 255, 255));
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(At(9, 1), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST_F(BatcherTest, CompositeTakesColourAndAlphaFromTwoTextures) {
    SmartPtr<PixelDataGL> colour = Solid(4, 4, PF_RGB888, {0, 0, 255});
    SmartPtr<PixelDataGL> alpha = Solid(4, 4, PF_RGB888, {0, 0, 0}); // alpha = 1 - red of the alpha part
    SmartPtr<PixelDataComposite> composite = new PixelDataComposite(colour.Get(), alpha.Get());
    // A blue background, so that a composite read as transparent would leave blue and one read as
    // opaque gives red.
    Fill(0, 0, 32, 32, {0, 0, 255, 255});
    Blit(composite, 0, 0, 4, 4);
    EXPECT_EQ(Batcher()->GetCurrentProgram(), &Batcher()->GetBuiltIn(OpenGLBatcher::CompositeTexturing));
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(BatcherTest, EndingACustomProgramReturnsToTheBuiltInOneAtOnce) {
    OpenGLShader custom;
    custom.SetSource(ShaderLibrary::TintVertex, ShaderLibrary::TintFragment);
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    Blit(red, 0, 0, 4, 4);
    Batcher()->SetShader(&custom);
    EXPECT_TRUE(Batcher()->IsCustomProgramActive());
    EXPECT_EQ(Batcher()->GetCurrentProgram(), &custom);
    // The checks below come before any further drawing: the built-in program has to be back as
    // soon as the call returns, not at the next quad.
    Batcher()->SetShader(nullptr);
    EXPECT_FALSE(Batcher()->IsCustomProgramActive());
    EXPECT_EQ(Batcher()->GetCurrentProgram(), &Batcher()->GetBuiltIn(OpenGLBatcher::Texturing));
    Blit(red, 4, 0, 4, 4); // same texture and state as before the custom program: still drawn right
    EXPECT_EQ(At(5, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(BatcherTest, ClientArraysDrawTheSameAsBufferObjects) {
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    // Placed off the corner with unequal sides, so that swapped axes or a wrong offset in one
    // vertex path would change the pixels compared.
    Blit(red, 2, 3, 5, 6);
    std::vector<uint8_t> withBuffers = ReadTarget(target, 32, 32);
    EXPECT_TRUE(Batcher()->IsUsingBufferObjects());

    g_batcher = nullptr; // one batcher at a time: the old one's teardown resets shared GL state
    g_batcher = new OpenGLBatcher(false);
    EXPECT_FALSE(Batcher()->IsUsingBufferObjects());
    SmartPtr<PixelDataGL> second = new PixelDataGL(32, 32, PF_RGBA8888);
    Blit(red, 2, 3, 5, 6, 255, 0, second);
    EXPECT_EQ(ReadTarget(second, 32, 32), withBuffers);
}

TEST_F(BatcherTest, DestroyingTheBoundTargetDropsItsPendingGeometry) {
    SmartPtr<PixelDataGL> doomed = new PixelDataGL(16, 16, PF_RGBA8888);
    Fill(0, 0, 4, 4, {255, 0, 0, 255}, doomed);
    EXPECT_EQ(Batcher()->GetPendingIndices(), 6);
    // A target that dies takes its pending quads with it, since there is nowhere left to draw
    // them. A dying texture is the opposite case: quads that sample it are drawn first, as later
    // tests check.
    doomed = nullptr;
    EXPECT_EQ(Batcher()->GetPendingIndices(), 0);
    Fill(0, 0, 4, 4, {0, 255, 0, 255}); // the next target is bound for real
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(BatcherTest, CustomProgramReadsAnExtraTextureBoundOnAnotherUnit) {
    // A custom composite program: colour from unit 1 (bound with BindTexture), alpha from unit 0.
    OpenGLShader custom(OpenGLShader::KIND_COMPOSITE);
    custom.SetSource(ShaderLibrary::TexturingCommonVertex, ShaderLibrary::CompositeTexturingFragment);
    SmartPtr<PixelDataGL> colour = Solid(4, 4, PF_RGB888, {0, 255, 0});   // green
    SmartPtr<PixelDataGL> opaque = Solid(4, 4, PF_RGB888, {0, 0, 0});     // red 0: alpha 1
    Fill(0, 0, 32, 32, {0, 0, 0, 255});
    Batcher()->SetShader(&custom);
    Batcher()->SetTextured(true);
    Batcher()->SetTarget(target, 0);
    Batcher()->SetTexture(opaque, 0, 255);
    // BindTexture uploads the texture when needed and switches GL to unit 1 for the call. It must
    // switch back, because later texture calls expect unit 0 to be active.
    Batcher()->BindTexture(1, colour, 0);
    EXPECT_TRUE(colour->uploaded);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0) << "unit 0 is active again";
    EXPECT_EQ(Batcher()->GetCurrentProgram(), &custom) << "the custom program keeps precedence";
    // Added directly because Blit would end the custom program. Green shows that the two units
    // were not swapped: the texture on unit 0 has no colour of its own and only makes the result
    // opaque.
    Batcher()->AddQuad(V(0, 0, 0, 0), V(4, 0, 0.5f, 0), V(4, 4, 0.5f, 0.5f), V(0, 4, 0, 0.5f));
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(BatcherTest, ReleasingACompositeBeforeItsBatchIsDrawnDrawsItFirst) {
    Fill(0, 0, 32, 32, {0, 0, 255, 255});
    {
        SmartPtr<PixelDataGL> colour = Solid(4, 4, PF_RGB888, {0, 0, 255});       // red
        SmartPtr<PixelDataGL> clear = Solid(4, 4, PF_RGB888, {0, 0, 255});        // red 255: alpha 0
        SmartPtr<PixelDataComposite> composite = new PixelDataComposite(colour.Get(), clear.Get());
        // The quad samples both parts but is not yet drawn when the block ends. An alpha part with
        // red 255 gives 1 - 1 = 0, so the right result is the untouched blue background.
        Blit(composite, 0, 0, 4, 4);
    } // the alpha part goes first, while the quad is still pending
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{0, 0, 255, 255})) << "drawn with its own (transparent) alpha";
}

TEST_F(BatcherTest, ATextureOnAnyUnitOfThePendingBatchFlushesWhenItDies) {
    OpenGLShader custom(OpenGLShader::KIND_COMPOSITE);
    custom.SetSource(ShaderLibrary::TexturingCommonVertex, ShaderLibrary::CompositeTexturingFragment);
    SmartPtr<PixelDataGL> opaque = Solid(4, 4, PF_RGB888, {0, 0, 0}); // red 0: alpha 1
    Fill(0, 0, 32, 32, {0, 0, 0, 255});
    int drawn = 0;
    {
        SmartPtr<PixelDataGL> colour = Solid(4, 4, PF_RGB888, {0, 255, 0}); // green, on unit 1
        Batcher()->SetShader(&custom);
        Batcher()->SetTextured(true);
        Batcher()->SetTarget(target, 0);
        Batcher()->SetTexture(opaque, 0, 255);
        Batcher()->BindTexture(1, colour, 0);
        Batcher()->AddQuad(V(0, 0, 0, 0), V(4, 0, 0.5f, 0), V(4, 4, 0.5f, 0.5f), V(0, 4, 0, 0.5f));
        // Taken after the quad is added, so the one extra call counted below can only come from
        // the texture's release at the end of the block.
        drawn = g_record.drawCalls;
        EXPECT_EQ(Batcher()->GetPendingIndices(), 6);
    }
    EXPECT_EQ(Batcher()->GetPendingIndices(), 0);
    EXPECT_EQ(g_record.drawCalls, drawn + 1) << "drawn before the unit-1 texture was deleted";
    Batcher()->SetShader(nullptr);
    EXPECT_EQ(At(1, 1), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(BatcherTest, ANewTargetKeepsTheCompositesAlphaOnUnitZero) {
    SmartPtr<PixelDataGL> green = Solid(4, 4, PF_RGB888, {0, 255, 0});  // red 0: opaque if read as alpha
    SmartPtr<PixelDataGL> clear = Solid(4, 4, PF_RGB888, {0, 0, 255});  // red 255: alpha 0
    SmartPtr<PixelDataComposite> composite = new PixelDataComposite(green.Get(), clear.Get());
    // Puts both parts of the composite on their units. The next Blit names the same composite, so
    // unit 0 has to get its alpha part back after the new target's upload although the texture has
    // not changed.
    Blit(composite, 0, 0, 4, 4);
    // A target never drawn into is uploaded on its first use, which binds it on unit 0 for a moment.
    SmartPtr<PixelDataGL> fresh = new PixelDataGL(16, 16, PF_RGBA8888);
    Blit(composite, 0, 0, 4, 4, 255, 0, fresh);
    std::vector<uint8_t> pixels = ReadTarget(fresh, 16, 16);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + (16 + 1) * 4, pixels.begin() + (16 + 1) * 4 + 4),
              (std::vector<uint8_t>{0, 0, 0, 255}))
        << "still transparent: the alpha part is what unit 0 samples";
}

TEST_F(BatcherTest, QuadsWrittenIntoTheirRoomMakeTheBatchesOfQuadsAddedOneByOne) {
    g_batcher = nullptr;
    g_batcher = new OpenGLBatcher(false); // client arrays: the recorder sees the indices
    constexpr int kQuads = 7000;          // past two full batches
    // The four corners lie on one line, so nothing visible is drawn: only the indices and the
    // points where batches end are compared.
    auto quad = [](Vertex* out, int i) {
        for (int c = 0; c < 4; ++c)
            out[c] = V(float(i % 30 + c), float(i % 7));
    };
    // The triangle first: the quads start off a multiple of four vertices and six indices.
    auto draw = [&](bool inRoom) {
        // Sets the same state for both runs; the Flush and the new Record then make each run start
        // from an empty batch and an empty record.
        Fill(0, 0, 1, 1, {255, 255, 255, 255});
        Batcher()->Flush();
        Record();
        Batcher()->AddTriangle(V(0, 0), V(1, 0), V(0, 1));
        if (!inRoom) {
            for (int i = 0; i < kQuads; ++i)
                quad(Batcher()->AddQuadRoom(), i);
        } else {
            // Runs of 1, 4, 13, ... quads, each cut short where the room ends.
            for (int done = 0, run = 1; done < kQuads; run = run * 3 + 1) {
                int room = 0;
                // QuadsRoom reports how many quads fit at the returned pointer. The caller may
                // fill up to that many, four vertices each, and nothing joins the batch until
                // QuadsAdded says how many were written.
                Vertex* out = Batcher()->QuadsRoom(room);
                EXPECT_GT(room, 0);
                // The shortest of what fits, what this run wants and what is left. It stays
                // positive only if the room is, and a run of 0 would never move done forward,
                // hence the check above.
                const int n = std::min({room, run, kQuads - done});
                for (int q = 0; q < n; ++q)
                    quad(out + 4 * q, done + q);
                Batcher()->QuadsAdded(n);
                done += n;
            }
        }
        Batcher()->Flush();
        return g_record.drawIndices;
    };
    const std::vector<std::vector<uint16_t>> oneByOne = draw(false);
    // Fewer than three draws would mean that no batch filled up twice, and the comparison would
    // say little about where batches end.
    ASSERT_GE(oneByOne.size(), 3u);
    EXPECT_EQ(draw(true), oneByOne) << "the same draws, the same indices, flushed at the same quads";
}

namespace {

// Quads placed in map units about a camera far from the map's corner, each with its own turn and opacity.
struct PlacedQuad {
    // The place in map units; each corner is an offset from it.
    float x, y;
    float offsets[4][2];
    uint8_t alpha;
};

// With the camera at (1000, -490) these fall inside the 32 x 32 target: the first has its centre
// at (10.3, 7.71) and spans x 7.8 to 12.8 and y 6.21 to 9.21. Fractional places put the edges
// between pixel centres, and the opacities run from faint to opaque.
const PlacedQuad kPlaced[] = {
    {1010.3f, -482.29f, {{-2.5f, -1.5f}, {2.5f, -1.5f}, {2.5f, 1.5f}, {-2.5f, 1.5f}}, 200},
    {1014.49f, -477.5f, {{-3.1f, 0.2f}, {0.4f, -3.3f}, {3.9f, 0.2f}, {0.4f, 3.7f}}, 255},
    {1003.26f, -480.77f, {{-4.0f, -4.0f}, {4.0f, -4.0f}, {4.0f, 4.0f}, {-4.0f, 4.0f}}, 90},
    {1020.51f, -469.51f, {{-6.0f, -2.0f}, {6.0f, -2.0f}, {6.0f, 2.0f}, {-6.0f, 2.0f}}, 30},
};
const float kTexels[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Append returns the four corners of a new quad to fill in. The opacity is set separately by quad
// index, which for the quad just added is Size() - 1.
void LayPlaced(ResidentQuads& quads) {
    for (const PlacedQuad& placed : kPlaced) {
        ResidentQuads::Corner* corners = quads.Append();
        for (int k = 0; k < 4; ++k)
            corners[k] = {placed.x,       placed.y,      placed.offsets[k][0],
                          placed.offsets[k][1], kTexels[k][0], kTexels[k][1]};
        quads.SetOpacity(quads.Size() - 1, placed.alpha);
    }
}

} // namespace

// Quads kept on the GPU and placed there at a camera draw what the same quads placed on the CPU and added to the
// batch draw, bit for bit, with and without the colour key, and the batch goes on drawing right after them.
TEST_F(BatcherTest, ResidentQuadsDrawWhatTheSameQuadsInTheBatchDraw) {
    SmartPtr<MemPixelData> image = new MemPixelData(4, 4, PF_RGB888);
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = image->GetData() + 3 * i;
        // Blue grows by 60 with each column and green by 60 with each row, so a shift in sampling
        // changes the colours.
        p[0] = uint8_t(60 * (i % 4));
        p[1] = uint8_t(60 * (i / 4));
        p[2] = i == 5 ? 255 : 100;
    }
    image->GetData()[3 * 5 + 1] = 0;
    SmartPtr<PixelDataGL> texture = new PixelDataGL(image.Get());
    SmartPtr<PixelDataGL> red = Solid(4, 4, PF_RGB888, {0, 0, 255});
    // Both ways of drawing subtract this from the map places, so they must be given the same
    // values.
    const float camera[2] = {1000.0f, -490.0f};
    ResidentQuads quads;
    LayPlaced(quads);
    for (bool key : {false, true}) {
        // The set-up, blending, then the quads drawn one way or the other, then a quad of the batch on top.
        auto draw = [&](bool resident) {
            Fill(0, 0, 32, 32, {0, 0, 0, 255});
            // An empty quad that sets texture and colour key. Its alpha of 254 is just below
            // opaque, which turns on the blending that DrawResident requires; the placed quads
            // bring their own opacities.
            Blit(texture, 0, 0, 0, 0, 254, 0, nullptr, key);
            if (resident) {
                EXPECT_TRUE(Batcher()->DrawResident(quads, 0, std::size(kPlaced), camera[0], camera[1]));
            } else {
                for (const PlacedQuad& placed : kPlaced) {
                    Vertex v[4];
                    // The large place and camera values are subtracted first and the small offset
                    // is added afterwards. Float addition depends on grouping, so another order
                    // could round differently and break the exact comparison.
                    for (int k = 0; k < 4; ++k)
                        v[k] = V(placed.offsets[k][0] + (placed.x - camera[0]),
                                 placed.offsets[k][1] + (placed.y - camera[1]), kTexels[k][0], kTexels[k][1], 255, 255,
                                 255, placed.alpha);
                    Batcher()->AddQuad(v[0], v[1], v[2], v[3]);
                }
            }
            // Lies partly over the first placed quad at half opacity, so the pixels beneath it
            // count. It would come out differently if the batch were drawn before the resident
            // quads or with state they had left behind.
            Blit(red, 9, 8, 2, 2, 128);
            return ReadTarget(target, 32, 32);
        };
        const std::vector<uint8_t> inBatch = draw(false);
        EXPECT_TRUE(draw(true) == inBatch) << "colour key " << key;
        // A target that is only black has three zero bytes in each of its 32 * 32 pixels and 255
        // as alpha. A different number of zeros shows that the two equal pictures are not both
        // empty.
        EXPECT_NE(std::count(inBatch.begin(), inBatch.end(), uint8_t(0)), std::ptrdiff_t(3 * 32 * 32))
            << "the quads drew something";
    }
}

// Where the set-up or the GL cannot draw them, resident quads draw nothing and say so, and the caller's batch is
// untouched; quads kept for a batcher that has gone are made again for the next.
TEST_F(BatcherTest, ResidentQuadsDrawOnlyWhereTheyCanAndOutliveTheirBatcher) {
    SmartPtr<PixelDataGL> white = Solid(4, 4, PF_RGB888, {255, 255, 255});
    ResidentQuads quads;
    LayPlaced(quads);
    Fill(0, 0, 32, 32, {0, 0, 0, 255});
    Blit(white, 0, 0, 0, 0, 255);
    EXPECT_FALSE(Batcher()->DrawResident(quads, 0, 1, 0, 0)) << "an opaque set-up does not blend";
    OpenGLShader custom;
    custom.SetSource(ShaderLibrary::TintVertex, ShaderLibrary::TintFragment);
    // Blending is on again here, which leaves the custom program as the only reason to refuse.
    Blit(white, 0, 0, 0, 0, 254);
    Batcher()->SetShader(&custom);
    EXPECT_FALSE(Batcher()->DrawResident(quads, 0, 1, 0, 0)) << "a custom program";
    Batcher()->SetShader(nullptr);
    EXPECT_EQ(At(9, 10), (std::vector<uint8_t>{0, 0, 0, 255}));

    g_batcher = nullptr;
    g_batcher = new OpenGLBatcher(false);
    // Again a set-up that blends, with a built-in program, so the refusal comes from the missing
    // buffer objects alone.
    Blit(white, 0, 0, 0, 0, 254);
    EXPECT_FALSE(Batcher()->DrawResident(quads, 0, 1, 0, 0)) << "client arrays";
    EXPECT_EQ(At(9, 10), (std::vector<uint8_t>{0, 0, 0, 255}));

    g_batcher = nullptr;
    // The same ResidentQuads object now meets its third batcher, this time one with buffer
    // objects, and has to be drawable without its corners being laid again.
    g_batcher = new OpenGLBatcher(true);
    Fill(0, 0, 32, 32, {0, 0, 0, 255});
    Blit(white, 0, 0, 0, 0, 254);
    EXPECT_TRUE(Batcher()->DrawResident(quads, 0, 1, 1000.0f, -490.0f)) << "a new batcher";
    const std::vector<uint8_t> drawn = At(10, 7);
    // Pixel (10, 7) lies inside the first quad. White at opacity 200 over black gives 255 * 200 /
    // 255 = 200 in each colour; the alpha byte is left out of the comparison.
    EXPECT_EQ(std::vector<uint8_t>(drawn.begin(), drawn.begin() + 3), (std::vector<uint8_t>{200, 200, 200}));
}
