/*
 * Loads a static decoration from a binary set file and draws it. Load reads the file into memory,
 * has Parse check it, and only then fetches images and builds the elements, so a refused file
 * leaves no half-built set. Positions are scaled once at load; each frame the code only tests
 * rectangles against the view, draws the base and queues the elements that show.
 */
#include "game/world/IsoSet.h"

#include "game/core/FloatToInt.h"
#include "game/world/RenderableManager.h"
#include "game/world/ScreenView.h"

#include "engine/application/AssetDict.h"
#include "engine/base/Console.h"
#include "engine/vfs/Vfs.h"

namespace KrellixAI {

namespace {

// Reads a whole file, at most limit bytes; false when it is larger or a read fails.
bool ReadWhole(Vorn::File* file, int limit, std::vector<unsigned char>& bytes) {
    bytes.clear();
    unsigned char block[4096];
    for (;;) {
        int n = file->Read(block, int(sizeof block));
        // Read gives no more bytes both at the end and on failure, so the stream status tells the
        // two apart.
        if (n <= 0)
            return file->GetStatus() != Vorn::IOStream::kStatusFailed;
        if (bytes.size() + std::size_t(n) > std::size_t(limit))
            return false;
        bytes.insert(bytes.end(), block, block + n);
    }
}

// A line up to its line feed with carriage returns dropped; false when no line feed comes within kMaxLine bytes.
bool TakeLine(const unsigned char* data, std::size_t size, std::size_t& at, Vorn::NarrowString& line) {
    line.clear();
    // The limit counts dropped carriage returns too. The line feed itself may come right after
    // kMaxLine bytes, hence the <=. The caller's position moves only when a line is found.
    for (std::size_t i = at; i < size && i - at <= std::size_t(IsoSet::kMaxLine); ++i) {
        if (data[i] == '\n') {
            at = i + 1;
            return true;
        }
        if (data[i] != '\r')
            line.push_back(char(data[i]));
    }
    return false;
}

int32_t TakeInt(const unsigned char* p) {
    // Each byte is widened to unsigned before its shift, so a high top byte does not overflow a
    // signed int, and the result does not depend on the host's byte order. FF FF FF FF gives -1.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool Plausible(int32_t v) { return v >= -IsoSet::kMaxValue && v <= IsoSet::kMaxValue; }

} // namespace

IsoSet::IsoSet(const Vector<float>& position, float scale) : scaledPosition(position * scale) {}

IsoSet::IsoSet(const Vorn::NarrowString& path, const Vector<float>& position, float scale)
    : scaledPosition(position * scale) {
    loaded = Load(path, position, scale);
}

IsoSet::~IsoSet() = default;

bool IsoSet::Parse(const unsigned char* data, std::size_t size, FileData& out, Vorn::NarrowString& error) {
    out = FileData();
    std::size_t at = 0;
    if (!TakeLine(data, size, at, out.elementImage) || !TakeLine(data, size, at, out.baseImage)) {
        error = "an image-name line is missing or too long";
        return false;
    }
    // Both lines were found inside the data, so at is no larger than size and the subtraction
    // cannot wrap.
    if (size - at < 12) {
        error = "the header is cut short";
        return false;
    }
    out.offsetX = TakeInt(data + at);
    out.offsetY = TakeInt(data + at + 4);
    int32_t count = TakeInt(data + at + 8);
    at += 12;
    if (!Plausible(out.offsetX) || !Plausible(out.offsetY)) {
        error = "the base offset is implausible";
        return false;
    }
    // A set may consist of its base alone. Returning here also keeps a negative count away from
    // the unsigned comparison below, where it would become huge.
    if (count <= 0)
        return true;
    // Checked against what the file holds before anything is read or reserved.
    if (std::size_t(count) > (size - at) / kRecordSize) {
        error = "the record count is larger than the file holds";
        return false;
    }
    // The division above avoids an overflowing product: with 50 bytes left it gives 2 whole
    // records, so a count of 3 is refused. Bytes after the last record are ignored.
    out.records.reserve(std::size_t(count));
    for (int32_t i = 0; i < count; ++i, at += kRecordSize) {
        const unsigned char* p = data + at;
        FileData::Record r{TakeInt(p), TakeInt(p + 4), TakeInt(p + 8), TakeInt(p + 12), TakeInt(p + 16)};
        if (!Plausible(r.x) || !Plausible(r.y) || !Plausible(r.width) || !Plausible(r.height) || !Plausible(r.depth) ||
            r.width < 0 || r.height < 0) {
            error = "a record holds an implausible value";
            return false;
        }
        out.records.push_back(r);
    }
    return true;
}

Vorn::NarrowString IsoSet::SetFileOf(const Vorn::NarrowString& imageName) {
    // Also keeps size() - 3 from wrapping. The dot stays in the name: "tree.png" becomes
    // "gfx/assets/tree.isoset".
    if (imageName.size() < 3)
        return Vorn::NarrowString();
    return "gfx/assets/" + imageName.substr(0, imageName.size() - 3) + "isoset";
}

Vorn::SmartPtr<Vorn::Surface> IsoSet::FetchImage(const Vorn::NarrowString& name) {
    if (name.empty() || !Vorn::g_assetDict)
        return nullptr;
    Vorn::SmartPtr<Vorn::Surface> image = Vorn::g_assetDict->Get<Vorn::Surface>("gfx/assets/isoset/" + name + "@linear");
    if (!image)
        image = Vorn::g_assetDict->Get<Vorn::Surface>("gfx/assets/isoset2/" + name + "@linear");
    return image;
}

bool IsoSet::Load(const Vorn::NarrowString& path, const Vector<float>& position, float scale) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path.c_str());
    if (!file) {
        Vorn::ConsolePrint("IsoSet: \"%s\" does not open", path.c_str());
        return false;
    }
    std::vector<unsigned char> bytes;
    FileData data;
    Vorn::NarrowString error = "it cannot be read or is too large";
    // Parse runs only on a completely read file. When the read fails, the text preset in error
    // stands; when Parse fails, it has put its own reason there.
    bool ok = ReadWhole(file, kMaxFileSize, bytes) && Parse(bytes.data(), bytes.size(), data, error);
    file = nullptr;
    if (!ok) {
        Vorn::ConsolePrint("IsoSet: \"%s\" is refused: %s", path.c_str(), error.c_str());
        return false;
    }

    elementImage = FetchImage(data.elementImage);
    baseImage = FetchImage(data.baseImage);
    // The base offset is halved as a float, so a file value of 5 at scale 1 gives 2.5, while an
    // element's integer depth of 5 becomes 2.
    baseOffset = Vector<float>(float(data.offsetX) * 0.5f * scale, float(data.offsetY) * 0.5f * scale);
    if (baseImage)
        baseRect = baseImage->clip;
    // Moves the clip rectangle to the set's place in the scaled world, keeping its size. It serves
    // the view test only; Render draws from the unrounded floats.
    baseRect.x = TruncateToInt(float(baseRect.x) + scaledPosition.x + baseOffset.x);
    baseRect.y = TruncateToInt(float(baseRect.y) + scaledPosition.y + baseOffset.y);

    // The set still counts as loaded here, since Load returns true with the element list left
    // empty.
    if (!data.records.empty() && !elementImage) {
        Vorn::ConsolePrint("IsoSet: \"%s\" has elements but no element image \"%s\"; only its base is drawn",
                           path.c_str(), data.elementImage.c_str());
        return true;
    }
    // Elements get the unscaled position together with the scale, not scaledPosition.
    elements.reserve(data.records.size());
    for (const FileData::Record& r : data.records)
        elements.push_back(std::make_unique<IsoSetElement>(elementImage, Vorn::Rect{r.x, r.y, r.width, r.height},
                                                           r.depth / 2, position, scale));
    return true;
}

// The base is drawn even without a list. The list receives plain pointers to elements this set
// owns, so the set must outlive their use there.
void IsoSet::AddToRenderList(Vorn::Surface* target, const int* camera, float, RenderableManager* list) {
    if (!target)
        return;
    ScreenView view = ScreenView::Of(target, camera);
    if (baseImage && view.Meets(baseRect))
        Render(target, Vector<float>(scaledPosition.x - float(camera[0]), scaledPosition.y - float(camera[1])));
    if (!list)
        return;
    for (const std::unique_ptr<IsoSetElement>& element : elements)
        if (view.Meets(element->bounds))
            list->Add(element.get());
}

// The caller passes the scaled position less the camera; the offset, already scaled, is added here
// and must not be included by the caller.
void IsoSet::Render(Vorn::Surface* target, const Vector<float>& screenPosition) {
    if (target && baseImage)
        target->Blit(baseOffset.x + screenPosition.x, baseOffset.y + screenPosition.y, baseImage, baseImage->clip);
}

} // namespace KrellixAI
