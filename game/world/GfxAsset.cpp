#include "game/world/GfxAsset.h"

#include "engine/base/Console.h"
#include "engine/vfs/Vfs.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace KrellixAI {

namespace {

// The pivot table: filled from "pivot.db" on the loader thread, read by every asset construction.
std::mutex s_pivotMutex;
std::map<Vorn::NarrowString, Vector<float>>& Pivots() {
    static std::map<Vorn::NarrowString, Vector<float>> s_pivots;
    return s_pivots;
}

enum class LineResult { Line, End, Damaged };

// One line of a pivot text: Line when it ended in a line feed, End at the end of the data (what was read stays
// in line), Damaged for an over-long line or a NUL byte.
LineResult ReadPivotLine(Vorn::File* file, Vorn::NarrowString& line) {
    line.clear();
    bool complete = file->ReadLine(line, GfxAsset::kMaxLine);
    if (line.size() >= std::size_t(GfxAsset::kMaxLine) || line.find('\0') != Vorn::NarrowString::npos)
        return LineResult::Damaged;
    return complete ? LineResult::Line : LineResult::End;
}

// A pivot number: the C library's reading of the line's leading number (0 without one), as float.
float PivotNumber(const Vorn::NarrowString& line) { return float(std::atof(line.c_str())); }

} // namespace

GfxAsset::GfxAsset(const Vorn::NarrowString& name) {
    std::size_t at = name.rfind('@');
    Vorn::NarrowString path = at == Vorn::NarrowString::npos ? name : Vorn::NarrowString(name.substr(0, at));
    Vorn::NarrowString options = at == Vorn::NarrowString::npos ? Vorn::NarrowString() : Vorn::NarrowString(name.substr(at));

    const std::size_t suffix = 6; // ".pivot"
    Vorn::NarrowString imageName = (path.size() >= suffix ? path.substr(0, path.size() - suffix) : path) + options;
    if (Vorn::g_assetDict)
        image = Vorn::g_assetDict->Get<Vorn::Surface>(imageName);

    if (FindPivot(path, &pivot))
        return;
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path.c_str());
    if (!file) {
        Vorn::ConsolePrint("GfxAsset: no pivot for \"%s\" (not in the table, no pivot file); using 0, 0", name.c_str());
        return;
    }
    Vorn::NarrowString x, y;
    if (ReadPivotLine(file, x) == LineResult::Damaged || ReadPivotLine(file, y) == LineResult::Damaged) {
        Vorn::ConsolePrint("GfxAsset: pivot file \"%s\" is damaged; using 0, 0", path.c_str());
        return;
    }
    pivot = Vector<float>(PivotNumber(x), PivotNumber(y));
}

Vorn::SmartPtr<GfxAsset> GfxAsset::Get(const Vorn::NarrowString& name) {
    if (!Vorn::g_assetDict)
        return new GfxAsset(name);
    return Vorn::g_assetDict->Get<GfxAsset>(name);
}

void GfxAsset::Blit(Vorn::Surface* target, float x, float y) {
    if (target && image)
        target->Blit(x - pivot.x, y - pivot.y, image, image->clip);
}

void GfxAsset::BlitAdditive(Vorn::Surface* target, float x, float y) {
    if (target && image)
        target->BlitAdditive(x - pivot.x, y - pivot.y, image, image->clip);
}

bool GfxAsset::LoadPivotDb(const char* path) {
    Vorn::SmartPtr<Vorn::File> file = Vorn::OpenFile(path);
    if (!file) {
        Vorn::ConsolePrint("GfxAsset: pivot table \"%s\" does not open", path);
        return false;
    }
    // Read the whole file first, so a damaged one changes nothing.
    std::map<Vorn::NarrowString, Vector<float>> read;
    Vorn::NarrowString key, x, y;
    for (;;) {
        LineResult k = ReadPivotLine(file, key);
        if (k == LineResult::End)
            break; // a key without its line feed ends the table, its group dropped
        LineResult lx = k == LineResult::Damaged ? k : ReadPivotLine(file, x);
        LineResult ly = lx == LineResult::Line ? ReadPivotLine(file, y) : (y.clear(), lx);
        if (k == LineResult::Damaged || lx == LineResult::Damaged || ly == LineResult::Damaged) {
            Vorn::ConsolePrint("GfxAsset: pivot table \"%s\" is damaged near \"%.40s\"; nothing taken from it", path,
                               key.c_str());
            return false;
        }
        read.emplace(key, Vector<float>(PivotNumber(x), PivotNumber(y))); // the first entry of a key wins
        if (ly == LineResult::End)
            break;
    }
    std::lock_guard<std::mutex> lock(s_pivotMutex);
    Pivots().merge(read); // keys already in the table keep their entries
    return true;
}

bool GfxAsset::FindPivot(const Vorn::NarrowString& key, Vector<float>* out) {
    std::lock_guard<std::mutex> lock(s_pivotMutex);
    auto it = Pivots().find(key);
    if (it == Pivots().end())
        return false;
    *out = it->second;
    return true;
}

void GfxAsset::ClearPivots() {
    std::lock_guard<std::mutex> lock(s_pivotMutex);
    Pivots().clear();
}

} // namespace KrellixAI
