/*
 * Checks how an image file is matched to a loader, from the extension list and the probing of the
 * first bytes to loaded pixels and a surface opened by path. Most tests feed a MemFile with bytes
 * built here; C565 makes a small raw image that needs no host tool. Tests that go by name write
 * into a TempDir and mount it with a ScopedVfs declared after it, so the mount is dropped before
 * the folder is deleted.
 */
#include "ImageTestUtil.h"

#include "engine/graphics/image/ImageLoader565.h"
#include "engine/graphics/image/JpegImageLoader.h"
#include "engine/graphics/image/JpgaImageLoader.h"
#include "engine/graphics/image/PngImageLoader.h"
#include "engine/graphics/image/DdsImageLoader.h"
#include "engine/graphics/image/PvrPlusImageLoader.h"
#include "engine/graphics/image/RLEImageLoader.h"
#include "engine/graphics/pixeldata/MemPixelData.h"
#include "engine/graphics/surface/Surface.h"
#include "engine/vfs/Vfs.h"

#include <typeinfo>

using namespace ImageTest;
using Vorn::ImageLoader;
using Vorn::SmartPtr;

namespace {

std::vector<std::string> Extensions(bool dxtc, bool etc, bool pvr) {
    // Eight extensions at most, as with all three capabilities on, plus the closing null that ends
    // the loop below.
    const char* list[9];
    ImageLoader::BuildExtensions(dxtc, etc, pvr, list);
    std::vector<std::string> out;
    for (const char** e = list; *e; ++e)
        out.push_back(*e);
    return out;
}

// A 12-byte header (tag, width, height) and then the pixels. The pixel byte count is given apart
// from the size so that a test can make the two disagree; a matching 3 x 2 image at two bytes a
// pixel needs 12.
Bytes C565(int w, int h, int pixelBytes) {
    Bytes b;
    PutText(b, "C565");
    PutLE32(b, uint32_t(w));
    PutLE32(b, uint32_t(h));
    for (int i = 0; i < pixelBytes; ++i)
        b.push_back(uint8_t(i * 37 + 1));
    return b;
}

} // namespace

TEST(ImageLoaderTest, ExtensionsFollowTheCapabilities) {
    using V = std::vector<std::string>;
    // The plus forms come before the plain etc and pvr, and the formats that need no capability
    // close the list.
    EXPECT_EQ(Extensions(false, true, true), (V{"etc+", "pvr+", "etc", "pvr", "png", "jpga", "jpg"}));
    EXPECT_EQ(Extensions(false, false, true), (V{"pvr+", "pvr", "png", "jpga", "jpg"}));
    EXPECT_EQ(Extensions(false, false, false), (V{"png", "jpga", "jpg"}));
    EXPECT_EQ(Extensions(true, true, true), (V{"dds", "etc+", "pvr+", "etc", "pvr", "png", "jpga", "jpg"}));
}

TEST(ImageLoaderTest, ExtensionListIsBuiltOnceAndStays) {
    const char** first = ImageLoader::GetExtensions();
    ASSERT_NE(first[0], nullptr);
    // The pointers are compared, not the texts, so a second list with the same content would fail.
    EXPECT_EQ(ImageLoader::GetExtensions(), first);
}

TEST(ImageLoaderTest, ProbesChooseTheLoaderByContentInTheirOrder) {
    struct Case {
        Bytes bytes;
        const std::type_info* loader; // null: no loader
    };
    // Only the start counts: the C565 tag further in must not win over the PNG one.
    Bytes pngThenJunk = {0x89, 'P', 'N', 'G', 'C', '5', '6', '5'};
    // The two differ in the fourth byte alone, so the JPEG probe has to look that far.
    Bytes jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
    Bytes exif = {0xFF, 0xD8, 0xFF, 0xE1, 0, 0};
    Bytes crle, c565, dds, pvrPlus, jpga, twoBytes = {0x89, 'P'};
    PutText(crle, "CRLE....");
    PutText(c565, "C565....");
    PutText(dds, "DDS ....");
    PutText(pvrPlus, "PVR+....");
    PutText(jpga, "JPGA 1\nx\ny\n");
    Bytes jpgaLower;
    PutText(jpgaLower, "jpga 1\n");
    const Case cases[] = {
        {pngThenJunk, &typeid(Vorn::PngImageLoader)}, {jfif, &typeid(Vorn::JpegImageLoader)},
        {exif, nullptr},                              {crle, &typeid(Vorn::RLEImageLoader)},
        {c565, &typeid(Vorn::ImageLoader565)},        {dds, &typeid(Vorn::DdsImageLoader)},
        {pvrPlus, &typeid(Vorn::PvrPlusImageLoader)}, {jpga, &typeid(Vorn::JpgaImageLoader)},
        {jpgaLower, nullptr},                         {twoBytes, nullptr},
        {Bytes(), nullptr},
    };
    for (const Case& c : cases) {
        SmartPtr<Vorn::File> file = new MemFile(c.bytes);
        SmartPtr<ImageLoader> loader = ImageLoader::CreateLoader(file.Get());
        if (!c.loader) {
            EXPECT_EQ(loader.Get(), nullptr);
            EXPECT_FALSE(ImageLoader::IsSupported(file.Get()));
        } else {
            // Must hold before the next line, since typeid of a dereferenced null pointer throws.
            ASSERT_NE(loader.Get(), nullptr);
            EXPECT_EQ(typeid(*loader.Get()), *c.loader);
            EXPECT_EQ(loader->GetFile(), nullptr); // CreateLoader leaves the file unset
        }
    }
    EXPECT_EQ(ImageLoader::CreateLoader(nullptr), nullptr);
    EXPECT_FALSE(ImageLoader::IsSupported(nullptr));
}

TEST(ImageLoaderTest, AFileThatCannotSeekHasNoLoader) {
    SmartPtr<MemFile> file = new MemFile(C565(3, 2, 12));
    file->failSeek = true;
    EXPECT_EQ(ImageLoader::CreateLoader(file.Get()), nullptr);
}

TEST(ImageLoaderTest, CreateForFileRewindsAndAttachesTheFile) {
    SmartPtr<MemFile> file = new MemFile(C565(3, 2, 12));
    // Inside the width field, so a probe from here would not see the tag.
    file->position = 7;
    SmartPtr<ImageLoader> loader = ImageLoader::CreateForFile(file.Get());
    ASSERT_NE(loader.Get(), nullptr);
    EXPECT_EQ(loader->GetFile(), file.Get());
    EXPECT_EQ(file->position, 0u);
}

TEST(ImageLoaderTest, C565LoadsRawPixels) {
    const Bytes file = C565(3, 2, 12);
    SmartPtr<Vorn::PixelData> pixels = LoadBytes(file);
    ASSERT_NE(pixels.Get(), nullptr);
    EXPECT_EQ(pixels->width, 3);
    EXPECT_EQ(pixels->height, 2);
    EXPECT_EQ(pixels->format, Vorn::PF_RGB565);
    EXPECT_EQ(0, std::memcmp(pixels->GetData(), file.data() + 12, 12));

    SmartPtr<MemFile> f = new MemFile(file);
    SmartPtr<ImageLoader> loader = ImageLoader::CreateForFile(f.Get());
    ASSERT_TRUE(loader->ReadHeader());
    EXPECT_EQ(loader->GetFormat(), Vorn::PF_RGB565);
    EXPECT_EQ(loader->GetWidth(), 3);
}

TEST(ImageLoaderTest, C565DamagedIsRefused) {
    EXPECT_FALSE(Loads(C565(3, 2, 11)));          // one byte short
    EXPECT_FALSE(Loads(C565(0, 2, 0)));           // empty
    EXPECT_FALSE(Loads(C565(-3, 2, 12)));         // negative
    // At two bytes a pixel this is 20,000,000,000 bytes, more than 32 bits can hold.
    EXPECT_FALSE(Loads(C565(100000, 100000, 4))); // implausible
    // 52 bytes in all, so the step is 1 and each prefix and each byte is tried.
    ExpectDamageSurvived(C565(5, 4, 40));
}

TEST(ImageLoaderTest, FindImageFilePrefersTheFirstExtensionThatOpens) {
    TempDir dir;
    ASSERT_EQ(Shell("mkdir -p '" + dir.path + "plate'"), 0);
    ScopedVfs vfs(dir.path);
    const char** ext = ImageLoader::GetExtensions(); // no GL here: "png", "jpga", "jpg"
    EXPECT_EQ(ImageLoader::FindImageFile("plate/logo."), "");
    // One byte is enough here: the file has to open, not to hold an image.
    WriteBytes(dir / "plate/logo.jpg", {1});
    EXPECT_EQ(ImageLoader::FindImageFile("plate/logo."), "plate/logo.jpg");
    WriteBytes(dir / "plate/logo.png", {1});
    // The jpg is still there, so list order decides, and the earlier answer must not be
    // remembered.
    EXPECT_EQ(ImageLoader::FindImageFile("plate/logo."), std::string("plate/logo.") + ext[0]);
}

TEST(ImageLoaderTest, LoadSurfaceByPath) {
    TempDir dir;
    // No extension list above has c565, so this loads by its content.
    WriteBytes(dir / "a.c565", C565(3, 2, 12));
    WriteBytes(dir / "junk", {1, 2, 3, 4, 5, 6});
    ScopedVfs vfs(dir.path);
    SmartPtr<Vorn::Surface> surface = ImageLoader::LoadSurface(Vorn::NarrowString("a.c565"));
    ASSERT_NE(surface.Get(), nullptr);
    EXPECT_EQ(surface->width, 3);
    EXPECT_EQ(surface->height, 2);
    EXPECT_EQ(surface->GetPixelData()->kind, Vorn::PixelData::KIND_TEXTURE);
    EXPECT_EQ(ImageLoader::LoadSurface(Vorn::NarrowString("missing.png")), nullptr);
    EXPECT_EQ(ImageLoader::LoadSurface(Vorn::NarrowString("junk")), nullptr);
}
