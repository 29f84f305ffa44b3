// "vorntool pak create|list|extract": builds the engine's pak archives from a folder and looks into them.
// The build packs content/ into data.pak with "vorntool pak create content data.pak".

#include "Command.h"
#include "HostFiles.h"

#include "engine/base/SmartPtr.h"
#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"
#include "engine/vfs/VirtualFile.h"
#include "tools/content/PakWriter.h"

#include <cstdio>
#include <filesystem>

namespace {

// Works in stages: arguments, settings, folder, packing, output. The whole container is built in
// memory and the output is written last, so a failure in an earlier stage leaves an existing
// OUT.pak as it was. Bad arguments or settings return kExitUsage, and failures on the disk or
// while packing return kExitFailed.
int Create(VornTool::Arguments& args) {
    // The count is checked first because Positional()[0] and [1] are indexed further down. A new
    // option has to be named here, read below and added to the usage text at the end.
    if (!args.ExpectPositional(2) || !args.ExpectOptions({"block-size", "level", "lc", "lp", "pb", "dict-size"}))
        return VornTool::kExitUsage;
    VornContent::CompressionSettings settings;
    long long blockSize, level, lc, lp, pb, dictSize;
    // Each call passes the default, then the lowest and highest value. Most defaults come from the
    // fresh CompressionSettings. The upper limits, at most 1 << 30 = 1073741824, keep the
    // narrowing casts below lossless.
    if (!args.Integer("block-size", settings.blockSize, 16, 64 << 20, blockSize) ||
        !args.Integer("level", settings.level, 0, 9, level) || !args.Integer("lc", settings.lc, 0, 8, lc) ||
        !args.Integer("lp", settings.lp, 0, 4, lp) || !args.Integer("pb", settings.pb, 0, 4, pb) ||
        !args.Integer("dict-size", 0, 0, 1 << 30, dictSize))
        return VornTool::kExitUsage;
    settings.blockSize = static_cast<int>(blockSize);
    settings.level = static_cast<int>(level);
    settings.lc = static_cast<int>(lc);
    settings.lp = static_cast<int>(lp);
    settings.pb = static_cast<int>(pb);
    settings.dictionarySize = static_cast<std::uint32_t>(dictSize);
    // Looks at the filled settings as a whole, after each number has passed its own range. An
    // empty string means they are accepted.
    std::string problem = settings.Check();
    if (!problem.empty()) {
        std::fprintf(stderr, "vorntool pak create: %s\n", problem.c_str());
        return VornTool::kExitUsage;
    }
    const std::string& folder = args.Positional()[0];
    const std::string& out = args.Positional()[1];
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "vorntool pak create: %s is not a folder\n", folder.c_str());
        return VornTool::kExitFailed;
    }
    VornContent::PakWriter pak;
    std::vector<unsigned char> container;
    // Write runs only when AddFolder succeeded, and Error() supplies the message for either step.
    if (!pak.AddFolder(folder) || !pak.Write(settings, container)) {
        std::fprintf(stderr, "vorntool pak create: %s\n", pak.Error().c_str());
        return VornTool::kExitFailed;
    }
    if (!VornTool::WriteHostFile(out, container.data(), container.size()))
        return VornTool::kExitFailed;
    std::printf("%s: %d files, %lld bytes packed into %zu (%d blocks stored raw)\n", out.c_str(), pak.Count(),
                pak.ContentSize(), container.size(), pak.StoredBlocks());
    return VornTool::kExitOk;
}

// Opens a pak at a host path; null (with the engine's error line) when it is missing or damaged.
Vorn::SmartPtr<Vorn::PakMount> OpenPak(const std::string& path) {
    Vorn::SmartPtr<Vorn::PakMount> pak = new Vorn::PakMount("", 0);
    if (!pak->OpenNative(path.c_str())) {
        std::fprintf(stderr, "vorntool pak: cannot read %s as a pak\n", path.c_str());
        return nullptr;
    }
    return pak;
}

// Uses only the entry records and reads no entry data in the loop, so a listing does not show that
// the contents can be unpacked.
int List(VornTool::Arguments& args) {
    if (!args.ExpectPositional(1) || !args.ExpectOptions({}))
        return VornTool::kExitUsage;
    Vorn::SmartPtr<Vorn::PakMount> pak = OpenPak(args.Positional()[0]);
    if (!pak)
        return VornTool::kExitFailed;
    for (int i = 0; i < pak->Count(); ++i) {
        const Vorn::PakMount::Entry& entry = pak->EntryAt(i);
        std::printf("%10d  %s\n", entry.size, pak->NameOf(entry));
    }
    return VornTool::kExitOk;
}

// A bad entry is reported and counted, and the loop goes on: with one damaged entry out of ten,
// the other nine are still written and the result is kExitFailed.
int Extract(VornTool::Arguments& args) {
    if (!args.ExpectPositional(2) || !args.ExpectOptions({}))
        return VornTool::kExitUsage;
    Vorn::SmartPtr<Vorn::PakMount> pak = OpenPak(args.Positional()[0]);
    if (!pak)
        return VornTool::kExitFailed;
    std::filesystem::path folder = args.Positional()[1];
    int failures = 0;
    for (int i = 0; i < pak->Count(); ++i) {
        const Vorn::PakMount::Entry& entry = pak->EntryAt(i);
        std::string name = pak->NameOf(entry);
        // A pak's names come from outside: none may write outside the target folder.
        if (!VornContent::PakWriter::IsValidName(name)) {
            std::fprintf(stderr, "vorntool pak extract: skipped unsafe entry name \"%s\"\n", name.c_str());
            ++failures;
            continue;
        }
        Vorn::SmartPtr<Vorn::VirtualFile> file = new Vorn::VirtualFile(pak, &entry);
        std::vector<unsigned char> bytes(static_cast<std::size_t>(entry.size));
        // A short read counts as damage: 4096 bytes from an entry of 5000 skips it before its
        // target is opened, so no truncated file is left behind.
        if (file->Read(bytes.data(), entry.size) != entry.size) {
            std::fprintf(stderr, "vorntool pak extract: \"%s\" is damaged\n", name.c_str());
            ++failures;
            continue;
        }
        std::filesystem::path target = folder / name;
        std::error_code failed;
        // Entry names may contain folders: "a/b.png" below "out" needs "out/a" first. The error
        // code is tested, not the return value, which is also false when the folder already
        // exists.
        std::filesystem::create_directories(target.parent_path(), failed);
        if (failed || !VornTool::WriteHostFile(target.string(), bytes.data(), bytes.size())) {
            std::fprintf(stderr, "vorntool pak extract: cannot write %s\n", target.string().c_str());
            ++failures;
        }
    }
    return failures ? VornTool::kExitFailed : VornTool::kExitOk;
}

} // namespace

// The defaults in this text are typed by hand, while Create takes its own from
// CompressionSettings, so a change there must be repeated here.
VORNTOOL_COMMAND("pak", "create", "DIR OUT.pak [--block-size=64k] [--level=9] [--lc=3] [--lp=0] [--pb=2] [--dict-size=N]",
                 "pack every file below DIR into a pak (LZMA blocks, PNG/JPEG/Ogg/MP4 data stored raw; names are paths relative to DIR)", Create);
VORNTOOL_COMMAND("pak", "list", "PAK", "print the size and name of every entry", List);
VORNTOOL_COMMAND("pak", "extract", "PAK DIR", "write every entry below DIR", Extract);
