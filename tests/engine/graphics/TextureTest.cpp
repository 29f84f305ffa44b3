// Texture pixel data: power-of-two layout, conversion of CPU pixels, upload and read-back on a real GLES2
// context, the live-texture registry, ageing and GL names released only on the GL thread.

#include "tests/engine/graphics/GraphicsTest.h"

#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/pixeldata/PixelDataComposite.h"
#include "engine/graphics/pixeldata/PixelDataRLE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace Vorn;
using namespace VornTest;

namespace {

// Byte i holds i * 37 + 11 modulo 256, so the image starts 11, 48, 85. As 37 is odd, 256 bytes in
// a row are all different, and a swapped channel or shifted row shows up as a wrong value.
SmartPtr<MemPixelData> Image(int w, int h, PixelFormat format) {
    SmartPtr<MemPixelData> image = new MemPixelData(w, h, format);
    int bytes = w * h * BytesPerPixel(format);
    for (int i = 0; i < bytes; ++i)
        image->GetData()[i] = uint8_t(i * 37 + 11);
    return image;
}

// The flag is static and so shared by all textures. Tying it to a scope turns it off again even
// when an ASSERT leaves the test early. The destructor sets false, not the earlier value, so these
// objects must not be nested.
struct KeepPixelData {
    KeepPixelData() { PixelDataGL::SetKeepPixelData(true); }
    ~KeepPixelData() { PixelDataGL::SetKeepPixelData(false); }
};

} // namespace

TEST(PixelDataGL, TextureMadeBySizeIsPaddedToPowersOfTwo) {
    PixelDataGL data(100, 60, PF_RGBA8888);
    EXPECT_EQ(data.kind, PixelData::KIND_TEXTURE);
    // The pitch stays at the image's own 100 pixels; only the upload record knows the padded 128.
    EXPECT_EQ(data.pitch, 100);
    ASSERT_NE(data.upload, nullptr);
    EXPECT_EQ(data.upload->textureWidth, 128);
    EXPECT_EQ(data.upload->textureHeight, 64);
    // Texel sizes are fractions of the padded texture, so the image's right edge lies at 100 / 128
    // = 0.78125 and not at 1.
    EXPECT_FLOAT_EQ(data.texelWidth, 1.0f / 128);
    EXPECT_FLOAT_EQ(data.texelHeight, 1.0f / 64);
    EXPECT_EQ(data.GetData(), nullptr);
    EXPECT_EQ(data.framebuffer, PixelDataGL::invalid_fbo);
    EXPECT_FALSE(data.uploaded);

    // A side of 0 is raised to 1, the smallest power of two, so the texture never has an empty
    // side.
    PixelDataGL empty(0, 0, PF_RGB888);
    EXPECT_EQ(empty.upload->textureWidth, 1);
    EXPECT_EQ(empty.upload->textureHeight, 1);
}

TEST(PixelDataGL, BlockStorageOfCompressedFormats) {
    // The sizes follow from the bits per texel: 64 x 64 at 4 bits is 2048 bytes, at 2 bits 1024,
    // and DXT5 at 8 bits 4096. The small cases are rounded up first: PVRTC4 at 4 x 4 counts as 8 x
    // 8, so 64 * 4 / 8 = 32 bytes, and PVRTC2 as 16 x 8, so 128 * 2 / 8 = 32.
    struct Case { int w, h; PixelFormat format; int bytes; GLenum internal; } cases[] = {
        {64, 64, PF_PVRTC4_RGBA, 2048, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG},
        {64, 64, PF_PVRTC2_RGB, 1024, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG},
        {64, 64, PF_DXT5, 4096, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {64, 64, PF_ETC1, 2048, GL_ETC1_RGB8_OES},
        {64, 64, PF_DXT1, 2048, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        // Never smaller than one block (or the PVRTC minimum of 8 x 8 / 16 x 8 texels).
        {1, 1, PF_DXT1, 8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT},
        {2, 2, PF_DXT5, 16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
        {4, 4, PF_PVRTC4_RGB, 32, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG},
        {4, 4, PF_PVRTC2_RGBA, 32, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG},
    };
    for (const Case& c : cases) {
        PixelDataGL data(c.w, c.h, c.format);
        EXPECT_EQ(data.upload->size, c.bytes) << c.format << " " << c.w;
        // Block formats get a CPU buffer even when made by size, unlike the RGBA texture in the
        // test above, whose GetData is null.
        EXPECT_NE(data.GetData(), nullptr);
        EXPECT_EQ(data.upload->internalFormat, c.internal);
        // Compressed uploads pass only an internal format to GL, so there is no pixel format to
        // record.
        EXPECT_EQ(data.upload->glFormat, 0u);
    }
}

TEST(PixelDataGL, RunLengthOrUnknownFormatBySizeBecomesRGB888) {
    // Neither format describes plain pixels that could be allocated by size, so both requests end
    // as three-byte RGB and format reports the replacement, not what was asked for.
    PixelDataGL rle(10, 10, PF_RLE);
    EXPECT_EQ(rle.format, PF_RGB888);
    PixelDataGL unknown(10, 10, PixelFormat(40));
    EXPECT_EQ(unknown.format, PF_RGB888);
    EXPECT_EQ(unknown.upload->glFormat, GLenum(GL_RGB));
}

TEST(PixelDataGL, ConversionRepeatsTheLastColumnAndReordersChannels) {
    // 3 x 2 RGB888 (stored blue, green, red) becomes 4 x 2 red, green, blue.
    SmartPtr<MemPixelData> image = new MemPixelData(3, 2, PF_RGB888);
    uint8_t bgr[18];
    for (int i = 0; i < 18; ++i)
        bgr[i] = uint8_t(10 + i);
    std::copy(bgr, bgr + 18, image->GetData());
    PixelDataGL texture(image.Get());
    EXPECT_EQ(image->GetData(), nullptr) << "the source's pixels are freed once copied";
    ASSERT_NE(texture.GetData(), nullptr);
    EXPECT_EQ(texture.upload->textureWidth, 4);
    EXPECT_EQ(texture.upload->textureHeight, 2);
    EXPECT_EQ(texture.format, PF_RGB888);
    const uint8_t* p = texture.GetData();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Column 3 is padding and reads source column 2. For x = 3, y = 1 the input is
            // bgr[15..17] = 25, 26, 27 and the output at byte 21 must be 27, 26, 25.
            int sx = x < 3 ? x : 2;
            const uint8_t* in = bgr + (y * 3 + sx) * 3;
            const uint8_t* out = p + (y * 4 + x) * 3;
            EXPECT_EQ(out[0], in[2]);
            EXPECT_EQ(out[1], in[1]);
            EXPECT_EQ(out[2], in[0]);
        }
}

TEST(PixelDataGL, ConversionRepeatsTheLastRow) {
    SmartPtr<MemPixelData> image = Image(3, 3, PF_RGBA8888);
    // A source row is 3 * 4 = 12 bytes, so the last one is bytes 24 to 35. It is copied now
    // because the conversion takes the pixels away from the image.
    std::vector<uint8_t> lastRow(image->GetData() + 24, image->GetData() + 36);
    PixelDataGL texture(image.Get());
    EXPECT_EQ(texture.upload->textureHeight, 4);
    const uint8_t* p = texture.GetData();
    // Padded rows are 4 * 4 = 16 bytes. Row 3 lies outside the image and must equal row 2, its
    // last real row.
    EXPECT_EQ(std::vector<uint8_t>(p + 3 * 16, p + 4 * 16), std::vector<uint8_t>(p + 2 * 16, p + 3 * 16));
    EXPECT_EQ(p[2 * 16 + 0], lastRow[2]); // blue and red exchanged
    EXPECT_EQ(p[2 * 16 + 2], lastRow[0]);
    EXPECT_EQ(p[2 * 16 + 3], lastRow[3]);
}

TEST(PixelDataGL, ConversionPadsTheMemoryBufferInPlaceWithEveryTexelAsACopyWouldGive) {
    // Rows move to their padded places in the loader's own buffer; each texel, padding included, must be what
    // a copy into a fresh buffer gives: the source pixel at (min(x, w - 1), min(y, h - 1)), red and blue swapped.
    struct Case { int w, h; PixelFormat format; } cases[] = {
        {3, 3, PF_RGBA8888}, {5, 3, PF_RGB888}, {7, 9, PF_A8}, {4, 5, PF_RGB565}, {8, 4, PF_RGBA8888},
        {33, 17, PF_RGB888}, {1, 1, PF_RGBA8888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " format " << c.format);
        SmartPtr<MemPixelData> image = Image(c.w, c.h, c.format);
        const int bpp = BytesPerPixel(c.format);
        // A real copy, since the conversion rewrites this very buffer and would otherwise change
        // the expected values too.
        const std::vector<uint8_t> source(image->GetData(), image->GetData() + c.w * c.h * bpp);
        const uint8_t* buffer = image->GetData();
        PixelDataGL texture(image.Get());
        // Keeping the address means the loader's buffer must have room for the padded size: 33 x
        // 17 RGB888 is 1683 bytes of image but 64 * 32 * 3 = 6144 bytes of texture.
        EXPECT_EQ(texture.GetData(), buffer) << "the loader's buffer is taken over, not copied";
        EXPECT_EQ(image->GetData(), nullptr);
        const int tw = texture.upload->textureWidth, th = texture.upload->textureHeight;
        const uint8_t* p = texture.GetData();
        for (int y = 0; y < th; ++y)
            for (int x = 0; x < tw; ++x) {
                // Clamping sends padding to the nearest edge pixel. For a 3 x 3 image, texel (3,
                // 3) reads pixel (2, 2), index 2 * 3 + 2 = 8.
                const uint8_t* in = source.data() + (std::min(y, c.h - 1) * c.w + std::min(x, c.w - 1)) * bpp;
                const uint8_t* out = p + (y * tw + x) * bpp;
                for (int b = 0; b < bpp; ++b) {
                    // Bytes 0 and 2 trade places only in formats of three or four bytes. Green,
                    // alpha and the one- and two-byte formats keep their byte order.
                    const int from = bpp >= 3 && b == 0 ? 2 : bpp >= 3 && b == 2 ? 0 : b;
                    ASSERT_EQ(out[b], in[from]) << "texel " << x << "," << y << " byte " << b;
                }
            }
    }
}

TEST(PixelDataGL, EmptyOrUnconvertibleSourcesGiveDefinedPixels) {
    // One empty side is enough to make the image empty. The result still owns a buffer, and its
    // first byte is zero rather than leftover memory.
    SmartPtr<MemPixelData> empty = new MemPixelData(0, 5, PF_RGB888);
    PixelDataGL fromEmpty(empty.Get());
    EXPECT_EQ(fromEmpty.upload->textureWidth, 1);
    ASSERT_NE(fromEmpty.GetData(), nullptr);
    EXPECT_EQ(fromEmpty.GetData()[0], 0);

    // The block texture has data of its own, but it cannot be unpacked into pixels, so the new
    // texture gets none. Callers must expect a null GetData here.
    SmartPtr<PixelDataGL> blocks = new PixelDataGL(8, 8, PF_DXT1);
    PixelDataGL fromBlocks(blocks.Get());
    EXPECT_EQ(fromBlocks.GetData(), nullptr);
}

TEST(PixelDataGL, RegistryCountsLiveTextures) {
    // Textures from elsewhere may still be alive, so the test compares with a starting count and
    // not with zero.
    size_t before = PixelDataGL::LiveCount();
    {
        PixelDataGL a(4, 4, PF_A8);
        SmartPtr<PixelDataGL> b = new PixelDataGL(4, 4, PF_RGB888);
        EXPECT_EQ(PixelDataGL::LiveCount(), before + 2);
    }
    EXPECT_EQ(PixelDataGL::LiveCount(), before);
}

// 4 threads make and destroy 500 textures each, 2000 in all, so the registry has to stand
// concurrent adding and removing. No fixture and no GL context are involved: building a texture
// from pixels must not touch GL.
TEST(PixelDataGL, TexturesBuiltOnManyThreadsAtOnce) {
    size_t before = PixelDataGL::LiveCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i) {
                SmartPtr<MemPixelData> image = new MemPixelData(3, 3, PF_RGB888);
                SmartPtr<PixelDataGL> texture = new PixelDataGL(image.Get());
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(PixelDataGL::LiveCount(), before);
}

TEST(PixelDataComposite, TakesItsSizeFromTheColourAndMarksBothParts) {
    SmartPtr<PixelDataGL> colour = new PixelDataGL(30, 20, PF_RGB888);
    SmartPtr<PixelDataGL> alpha = new PixelDataGL(30, 20, PF_A8);
    PixelDataComposite composite(colour.Get(), alpha.Get());
    EXPECT_EQ(composite.kind, PixelData::KIND_COMPOSITE);
    EXPECT_EQ(composite.format, PF_RGBA8888);
    EXPECT_EQ(composite.width, 30);
    // The colour part is 30 wide and padded to 32, and the composite takes over that texel size.
    EXPECT_FLOAT_EQ(composite.texelWidth, 1.0f / 32);
    // Both ages start away from zero, so the zeros below prove that MarkUsed reached each part.
    // Otherwise one part could age out while the composite is still being drawn.
    colour->framesUnused = 9;
    alpha->framesUnused = 9;
    composite.MarkUsed();
    EXPECT_EQ(colour->framesUnused, 0);
    EXPECT_EQ(alpha->framesUnused, 0);
}

// --- on the GPU --------------------------------------------------------------------------------------------

using TextureUpload = GraphicsTest;

TEST_F(TextureUpload, OddSizesReadBackBitExact) {
    // The padded rows of 1 x 7 A8 and 1 x 3 RGB888 are 1 and 3 bytes long. GL assumes rows aligned
    // to 4 bytes unless told otherwise, so these sizes come back sheared if the upload leaves that
    // setting alone.
    struct Case { int w, h; PixelFormat format; } cases[] = {
        {1, 7, PF_A8}, {1, 1, PF_A8}, {3, 2, PF_RGB888}, {1, 3, PF_RGB888}, {5, 3, PF_RGB888},
        {3, 5, PF_RGBA8888}, {2, 3, PF_RGB565}, {6, 1, PF_A8},
    };
    for (const Case& c : cases) {
        SmartPtr<MemPixelData> image = Image(c.w, c.h, c.format);
        int bpp = BytesPerPixel(c.format);
        std::vector<uint8_t> source(image->GetData(), image->GetData() + c.w * c.h * bpp);
        SmartPtr<PixelDataGL> texture = new PixelDataGL(image.Get());
        texture->Upload(0);
        ASSERT_NE(texture->texture, 0u);
        // The padded size is worked out here because the upload record is gone once the pixels
        // have been dropped; 1 x 7 gives 1 x 8.
        int tw = 1, th = 1;
        while (tw < c.w) tw <<= 1;
        while (th < c.h) th <<= 1;
        std::vector<uint8_t> pixels = ReadTexture(texture->texture, tw, th, c.format == PF_A8);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const uint8_t* in = source.data() + (y * c.w + x) * bpp;
                // The read-back has four bytes per texel whatever the format, and its rows are tw
                // texels long, not c.w.
                const uint8_t* out = pixels.data() + (y * tw + x) * 4;
                SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " format " << c.format << " at " << x
                                                << "," << y);
                switch (c.format) {
                // A8 has no colour of its own, so only the fourth byte is compared.
                case PF_A8: EXPECT_EQ(out[3], in[0]); break;
                case PF_RGB888:
                    EXPECT_EQ(out[0], in[2]); EXPECT_EQ(out[1], in[1]); EXPECT_EQ(out[2], in[0]); break;
                case PF_RGBA8888:
                    EXPECT_EQ(out[0], in[2]); EXPECT_EQ(out[1], in[1]); EXPECT_EQ(out[2], in[0]);
                    EXPECT_EQ(out[3], in[3]); break;
                case PF_RGB565: {
                    // The two bytes are low byte first with red in the top five bits, so this
                    // format needs no channel swap. The first pixel, 11 and 48, is v = 0x300B: r =
                    // 6, g = 0, b = 11.
                    unsigned v = unsigned(in[0] | in[1] << 8);
                    unsigned r = v >> 11, g = (v >> 5) & 63, b = v & 31;
                    // Repeating the top bits in the low ones stretches 5 or 6 bits over the full
                    // range: 31 becomes 248 | 7 = 255, and 6 becomes 48 | 1 = 49.
                    EXPECT_EQ(out[0], (r << 3) | (r >> 2));
                    EXPECT_EQ(out[1], (g << 2) | (g >> 4));
                    EXPECT_EQ(out[2], (b << 3) | (b >> 2));
                    break;
                }
                default: break;
                }
            }
        // The padding repeats the last column.
        if (c.w < tw && c.format != PF_A8) {
            // Checks the red byte of row 0 only: the last padded texel against the last real one.
            EXPECT_EQ(pixels[size_t(tw - 1) * 4], pixels[size_t(c.w - 1) * 4]);
        }
    }
}

TEST_F(TextureUpload, RunLengthRowsReadBackBitExact) {
    // Row 0: transparent, opaque red, translucent (alpha 16) blue x 2; row 1: opaque literal green, white, and
    // an opaque fill of two black pixels.
    std::vector<uint8_t> data = {0x0A, 12, 0, 0, 1, 0, 4, 1, 0, 0x00, 0xF8, 3, 2, 0, 16, 0x1F, 0x00};
    // The length leaves out the row's first three bytes, so the placeholder is replaced by 17 - 3
    // = 14. It is computed so that editing the row cannot leave a stale length.
    data[1] = uint8_t(data.size() - 3);
    std::vector<uint8_t> row1 = {0x0A, 0, 0, 2, 2, 0, 0xE0, 0x07, 0xFF, 0xFF, 4, 2, 0, 0x00, 0x00};
    // Same rule for the second row: 15 - 3 = 12. It must be set before the row is appended.
    row1[1] = uint8_t(row1.size() - 3);
    data.insert(data.end(), row1.begin(), row1.end());
    SmartPtr<PixelDataRLE> rle = new PixelDataRLE(4, 2, int(data.size()), data.data());
    SmartPtr<PixelDataGL> texture = new PixelDataGL(rle.Get());
    EXPECT_EQ(texture->format, PF_RGBA8888);
    EXPECT_EQ(rle->GetData(), nullptr);
    texture->Upload(0);
    std::vector<uint8_t> pixels = ReadTexture(texture->texture, 4, 2);
    // Alpha 16 reads back as 132 because it is widened from five bits like a colour: (16 << 3) |
    // (16 >> 2) = 128 | 4. Opaque pixels get 255 and the skipped one is zero in all four bytes.
    std::vector<uint8_t> expected = {0, 0, 0, 0,       255, 0, 0, 255, 0, 0, 255, 132, 0, 0, 255, 132,
                                     0, 255, 0, 255,   255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    EXPECT_EQ(pixels, expected);
}

TEST_F(TextureUpload, UploadDropsThePixelsUnlessTheyAreKept) {
    // The temporary image dies at the end of this statement, so the texture must own the pixels by
    // then.
    SmartPtr<PixelDataGL> dropped = new PixelDataGL(Image(3, 3, PF_RGB888).Get());
    dropped->Upload(0);
    EXPECT_TRUE(dropped->uploaded);
    EXPECT_EQ(dropped->GetData(), nullptr);
    EXPECT_EQ(dropped->upload, nullptr);

    // Declared only after the first texture has been uploaded, so that one runs under the default.
    // It covers both building and uploading the second.
    KeepPixelData keep;
    SmartPtr<PixelDataGL> kept = new PixelDataGL(Image(3, 3, PF_RGB888).Get());
    kept->Upload(0);
    EXPECT_NE(kept->GetData(), nullptr);
}

TEST_F(TextureUpload, AgeingReleasesAfterFiftyUnusedFramesAndTheNextBindUploadsAgain) {
    KeepPixelData keep;
    SmartPtr<PixelDataGL> texture = new PixelDataGL(Image(2, 2, PF_RGBA8888).Get());
    SmartPtr<PixelDataGL> target = new PixelDataGL(8, 8, PF_RGBA8888);
    Batcher()->SetTarget(target, 0);
    Batcher()->SetTexture(texture, 0, 255); // bound in frame N
    ASSERT_TRUE(texture->uploaded);
    // The bind set the age to 0 and each call adds one, so this makes it 1, and the 49 calls in
    // the loop bring it to 50.
    PixelDataGL::ReleaseUnused();           // end of frame N
    for (int frame = 1; frame < 50; ++frame) {
        // Resets the target's age on every pass, so only the texture grows old. A target made by
        // size has no pixels to come back from.
        target->MarkUsed();
        PixelDataGL::ReleaseUnused();
    }
    EXPECT_TRUE(texture->uploaded);
    EXPECT_EQ(texture->framesUnused, 50);
    // Release needs an age above 50, so the texture survives the call that reaches 50 and goes on
    // this one.
    PixelDataGL::ReleaseUnused();           // end of frame N + 50
    EXPECT_EQ(texture->framesUnused, 51);
    EXPECT_FALSE(texture->uploaded);
    EXPECT_EQ(texture->texture, 0u);
    EXPECT_TRUE(target->uploaded);

    // The batcher was last given this very texture, so a shortcut for an unchanged texture must
    // not skip the upload when the GL object is gone.
    Batcher()->SetTexture(texture, 0, 255);
    EXPECT_TRUE(texture->uploaded);
    EXPECT_EQ(texture->framesUnused, 0);
    std::vector<uint8_t> pixels = ReadTexture(texture->texture, 2, 2);
    // Source byte 2 is red, 2 * 37 + 11 = 85. The kept copy already has red first, so the second
    // upload must not swap again.
    EXPECT_EQ(pixels[0], uint8_t(2 * 37 + 11)); // red of the first pixel came back from the kept copy
}

TEST_F(TextureUpload, ReleaseAllKeepsObjectsAndRebuildsWithoutPixelsBySize) {
    SmartPtr<PixelDataGL> texture = new PixelDataGL(Image(3, 3, PF_RGB888).Get());
    texture->Upload(0);
    // Works on every live texture without being handed them. The objects stay valid and only lose
    // their GL names.
    PixelDataGL::ReleaseAll();
    EXPECT_EQ(texture->texture, 0u);
    EXPECT_FALSE(texture->uploaded);
    texture->Upload(0); // its pixels were dropped: it comes back as an uninitialised texture of its size
    EXPECT_TRUE(texture->uploaded);
    EXPECT_TRUE(glIsTexture(texture->texture));
}

TEST_F(TextureUpload, DestroyedOnAnotherThreadTheNamesWaitForTheGLThread) {
    SmartPtr<PixelDataGL> texture = new PixelDataGL(Image(2, 2, PF_RGB888).Get());
    texture->Upload(0);
    // Saved because the object no longer exists when the name is checked.
    GLuint name = texture->texture;
    ASSERT_TRUE(glIsTexture(name));
    // Detach hands over the reference without dropping it, so the worker's Release is the last one
    // and the destructor runs there.
    PixelDataGL* raw = texture.Detach();
    std::thread worker([raw] { raw->Release(); });
    worker.join();
    EXPECT_TRUE(PixelDataGL::HasQueuedNames());
    EXPECT_TRUE(glIsTexture(name)) << "no GL call away from the GL thread";
    // The first flush on the GL thread empties the queue and deletes the names.
    Batcher()->Flush();
    EXPECT_FALSE(PixelDataGL::HasQueuedNames());
    EXPECT_FALSE(glIsTexture(name));
}

TEST_F(TextureUpload, CompositeUploadsBothParts) {
    SmartPtr<PixelDataGL> colour = new PixelDataGL(Image(2, 2, PF_RGB888).Get());
    SmartPtr<PixelDataGL> alpha = new PixelDataGL(Image(2, 2, PF_A8).Get());
    SmartPtr<PixelDataComposite> composite = new PixelDataComposite(colour.Get(), alpha.Get());
    composite->Upload(0);
    EXPECT_TRUE(colour->uploaded);
    EXPECT_TRUE(alpha->uploaded);
    // Comparing names shows a repeat upload, which would have made a new texture.
    GLuint name = colour->texture;
    composite->Upload(0);
    EXPECT_EQ(colour->texture, name) << "a part on the GPU is not uploaded twice";
}
