#pragma once
// Shared pieces of the world tests: a renderable that records its drawing, and set files written byte by byte.

#include "tests/support/AssetTestFiles.h"

#include "game/world/Renderable.h"

#include <filesystem>

#include <cstdint>
#include <string>
#include <vector>

namespace WorldTest {

using namespace KrellixAI;

// The test's folder as the virtual file system; files may sit in subfolders, which are made on demand.
class WorldFiles : public VornTest::AssetFiles {
public:
    void Write(const std::string& name, const std::string& text) const {
        Folder(name);
        AssetFiles::Write(name, text);
    }
    void Png(const std::string& name, int w, int h) const {
        Folder(name);
        AssetFiles::Png(name, w, h);
    }
    void Png(const std::string& name, int w, int h, int channels,
             const std::function<VornTest::Rgba(int, int)>& pixel) const {
        Folder(name);
        AssetFiles::Png(name, w, h, channels, pixel);
    }

private:
    void Folder(const std::string& name) const {
        std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    }
};

// Appends its name to log when drawn; optionally invisible.
class Probe : public KrellixAI::Renderable {
public:
    Probe(std::string probeName, float px, float py, std::vector<std::string>* drawLog, bool shown = true)
        : name(std::move(probeName)), log(drawLog), visible(shown) {
        x = px;
        y = py;
    }
    void Render(Vorn::Surface*, const int* camera, float scale) override {
        log->push_back(name);
        lastCamera[0] = camera[0];
        lastCamera[1] = camera[1];
        lastScale = scale;
    }
    bool IsVisible(const Vorn::Rect*) override { return visible; }

    std::string name;
    std::vector<std::string>* log;
    bool visible;
    int lastCamera[2] = {0, 0};
    float lastScale = 0.0f;
};

struct Record {
    int32_t x, y, w, h, depth;
};

inline void PutInt(std::string& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char(uint32_t(value) >> (8 * i)));
}

// A set file: the two names as lines, offset, count (records.size() unless given) and the records.
inline std::string IsoSetBytes(const std::string& element, const std::string& base, int32_t ox, int32_t oy,
                               const std::vector<Record>& records, int32_t count = -1000000) {
    std::string out = element + "\n" + base + "\n";
    PutInt(out, ox);
    PutInt(out, oy);
    PutInt(out, count == -1000000 ? int32_t(records.size()) : count);
    for (const Record& r : records) {
        PutInt(out, r.x);
        PutInt(out, r.y);
        PutInt(out, r.w);
        PutInt(out, r.h);
        PutInt(out, r.depth);
    }
    return out;
}

} // namespace WorldTest
