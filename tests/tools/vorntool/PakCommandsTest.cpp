/*
 * Packs folders with the "pak" commands and checks the result against the files that went in.
 * MakeTree writes a folder and keeps its contents in a map, which is then compared with what the
 * engine's mount reads, what "pak list" prints and what "pak extract" writes. The other tests
 * cover an empty folder, names and options that are refused, damaged paks, and a pak built by hand
 * whose entry names point outside the target folder.
 */
#include "ToolRunner.h"

#include "engine/vfs/PakMount.h"
#include "engine/vfs/Vfs.h"
#include "tools/content/CompressedFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

using namespace ToolTest;
using Vorn::File;
using Vorn::SmartPtr;

namespace {

using Tree = std::map<std::string, std::vector<unsigned char>>;

// A few hundred files in nested folders: empty ones, text that compresses, noise that does not, and a few that
// span many blocks.
Tree MakeTree(const std::string& root, int files, unsigned seed) {
    // The fixed seed makes the folder the same on each run. The index i in each file name keeps
    // the names distinct, also when case is ignored, whatever folder is drawn.
    std::mt19937 rng(seed);
    Tree tree;
    const char* folders[] = {"", "menu/", "maps/", "gfx/Atlas/", "sfx/", "deep/a/b/c/"};
    for (int i = 0; i < files; ++i) {
        std::string name = std::string(folders[rng() % 6]) + "File_" + std::to_string(i) + (i % 3 ? ".lua" : ".PNG");
        // Every fiftieth file has 150000 to 249999 bytes, the others up to 5999. Every seventeenth
        // is then emptied, file 0 among them, so 300 files include five large ones and 18 empty
        // ones, while a tree of 40 or fewer has no large one.
        std::size_t size = (i % 50 == 0) ? 150000 + rng() % 100000 : rng() % 6000;
        if (i % 17 == 0)
            size = 0;
        std::vector<unsigned char> bytes(size);
        // Noise depends on i % 4 and the extension on i % 3, so there are .PNG files full of text
        // and .lua files full of noise. The text is a 12-byte line that starts at a different
        // point from one file to the next.
        bool noise = i % 4 == 0;
        for (std::size_t j = 0; j < size; ++j)
            bytes[j] = noise ? static_cast<unsigned char>(rng()) : static_cast<unsigned char>("local x = 1\n"[(j + i) % 12]);
        WriteFile(root + name, bytes);
        tree[name] = std::move(bytes);
    }
    return tree;
}

// Returns fewer than count bytes when the range runs past the end of the file, and none when Read
// gives a negative result.
std::vector<unsigned char> ReadRange(File* file, int at, int count) {
    std::vector<unsigned char> out(static_cast<std::size_t>(count));
    file->Seek(at, 0);
    int got = file->Read(out.data(), count);
    out.resize(static_cast<std::size_t>(std::max(got, 0)));
    return out;
}

TEST(VorntoolPak, APakOfAFolderReadsBackIdenticallyFromFourThreads) {
    std::string dir = NewFolder();
    Tree tree = MakeTree(dir + "content/", 300, 1);
    ToolRun create = RunTool({"pak", "create", dir + "content", dir + "data.pak", "--block-size=16k", "--level=5"});
    ASSERT_EQ(create.exitCode, 0) << create.output;
    EXPECT_NE(create.output.find("300 files"), std::string::npos) << create.output;

    // The file system is set up before the mount is added and shut down only after the threads
    // have joined, since they open files through it.
    Vorn::VfsInit();
    SmartPtr<Vorn::PakMount> pak = new Vorn::PakMount("", 0);
    ASSERT_TRUE(pak->OpenNative((dir + "data.pak").c_str()));
    ASSERT_EQ(pak->Count(), 300);
    Vorn::Mount(pak);

    std::vector<std::string> names;
    for (const auto& entry : tree)
        names.push_back(entry.first);
    // One list for each thread, so the workers need no lock; the lists are read after the join.
    std::vector<std::string> failures[4];
    auto worker = [&](int id) {
        std::mt19937 rng(100 + static_cast<unsigned>(id));
        std::vector<std::string> order = names;
        // Each thread has its own seed and so its own order, which makes the threads read
        // different parts of the pak at the same time.
        std::shuffle(order.begin(), order.end(), rng);
        for (const std::string& name : order) {
            // at() only looks the name up. The tree is shared by the threads, and operator[] could
            // insert into it.
            const std::vector<unsigned char>& expected = tree.at(name);
            SmartPtr<File> file = Vorn::OpenFile(name.c_str());
            if (!file || file->Length() != static_cast<int>(expected.size())) {
                failures[id].push_back("open " + name);
                continue;
            }
            std::vector<unsigned char> sequential;
            // A chunk of 1 to 5000 bytes does not line up with the 16 KiB blocks, so in the larger
            // files reads cross from one block into the next.
            std::vector<unsigned char> chunk(1 + rng() % 5000);
            int got;
            while ((got = file->Read(chunk.data(), static_cast<int>(chunk.size()))) > 0)
                sequential.insert(sequential.end(), chunk.begin(), chunk.begin() + got);
            if (sequential != expected)
                failures[id].push_back("sequential " + name);
            // Empty files are left out, since rng() % 0 is undefined.
            for (int i = 0; i < 4 && !expected.empty(); ++i) {
                int at = static_cast<int>(rng() % expected.size());
                int count = 1 + static_cast<int>(rng() % 3000);
                // The expected range is clipped at the end of the file: for 100 bytes, at 90 and
                // count 50 it is the last 10, and ReadRange must come back just as short.
                std::vector<unsigned char> want(expected.begin() + at,
                                                expected.begin() + std::min<std::size_t>(expected.size(), static_cast<std::size_t>(at + count)));
                if (ReadRange(file, at, count) != want)
                    failures[id].push_back("random " + name + " at " + std::to_string(at));
            }
        }
    };
    std::vector<std::thread> threads;
    for (int id = 0; id < 4; ++id)
        threads.emplace_back(worker, id);
    for (std::thread& t : threads)
        t.join();
    Vorn::VfsShutdown();
    // front() is evaluated only when the check fails, and then the list has an entry.
    for (const auto& list : failures)
        EXPECT_TRUE(list.empty()) << list.size() << " failures, first: " << list.front();
}

TEST(VorntoolPak, ListAndExtractShowWhatWasPacked) {
    std::string dir = NewFolder();
    Tree tree = MakeTree(dir + "content/", 40, 2);
    ASSERT_EQ(RunTool({"pak", "create", dir + "content", dir + "data.pak"}).exitCode, 0);
    ToolRun list = RunTool({"pak", "list", dir + "data.pak"});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    // A listed line is the size, two spaces and the name. The line end in the search keeps a
    // longer name from matching.
    for (const auto& [name, bytes] : tree)
        EXPECT_NE(list.output.find(std::to_string(bytes.size()) + "  " + name + "\n"), std::string::npos) << name;
    ToolRun extract = RunTool({"pak", "extract", dir + "data.pak", dir + "out"});
    ASSERT_EQ(extract.exitCode, 0) << extract.output;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir + "out")) {
        // Folders are walked too but not counted; the final count then shows that no file is
        // missing, the empty ones included.
        if (!entry.is_regular_file())
            continue;
        ++files;
        std::string name = std::filesystem::relative(entry.path(), dir + "out").generic_string();
        // Must come before tree[name], which would add an unknown name as an empty entry.
        ASSERT_TRUE(tree.count(name)) << name;
        EXPECT_EQ(ReadFile(entry.path().string()), tree[name]) << name;
    }
    EXPECT_EQ(files, static_cast<int>(tree.size()));
}

TEST(VorntoolPak, AnEmptyFolderMakesAnEmptyPak) {
    std::string dir = NewFolder();
    std::filesystem::create_directories(dir + "empty");
    ASSERT_EQ(RunTool({"pak", "create", dir + "empty", dir + "empty.pak"}).exitCode, 0);
    SmartPtr<Vorn::PakMount> pak = new Vorn::PakMount("", 0);
    ASSERT_TRUE(pak->OpenNative((dir + "empty.pak").c_str()));
    EXPECT_EQ(pak->Count(), 0);
}

TEST(VorntoolPak, NamesThatDifferOnlyInCaseAreRefused) {
    std::string dir = NewFolder();
    // Needs a host file system that tells case apart; otherwise the second write would replace the
    // first file.
    WriteFile(dir + "content/Menu.lua", {1});
    WriteFile(dir + "content/menu.lua", {2});
    ToolRun run = RunTool({"pak", "create", dir + "content", dir + "data.pak"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("differ only in case"), std::string::npos) << run.output;
    // The refusal has to come before the output is created.
    EXPECT_FALSE(std::filesystem::exists(dir + "data.pak"));
}

TEST(VorntoolPak, BadOptionsAreUsageErrors) {
    std::string dir = NewFolder();
    WriteFile(dir + "content/a", {1});
    for (std::vector<std::string> options : std::vector<std::vector<std::string>>{
             {"--block-size=0"}, {"--block-size=abc"}, {"--level=10"}, {"--lc=9"}, {"--pb=5"},
             {"--dict-size=100"}, {"--colour=blue"}}) {
        // Each bad option is tried alone on an otherwise valid command, so the exit code can be
        // put down to it.
        std::vector<std::string> args = {"pak", "create", dir + "content", dir + "x.pak"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(RunTool(args).exitCode, 2) << options[0];
    }
    EXPECT_EQ(RunTool({"pak", "create", dir + "missing", dir + "x.pak"}).exitCode, 1);
    EXPECT_EQ(RunTool({"pak", "list"}).exitCode, 2);
    // Sizes may carry a k or m suffix, and 0 is allowed for the level, lc and pb. The pak made
    // with these settings must also be readable.
    ToolRun ok = RunTool({"pak", "create", dir + "content", dir + "x.pak", "--block-size=1m", "--lc=0", "--lp=2",
                          "--pb=0", "--level=0", "--dict-size=64k"});
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_EQ(RunTool({"pak", "list", dir + "x.pak"}).exitCode, 0);
}

TEST(VorntoolPak, DamagedPaksAreRefusedWithoutACrash) {
    std::string dir = NewFolder();
    MakeTree(dir + "content/", 20, 3);
    ASSERT_EQ(RunTool({"pak", "create", dir + "content", dir + "data.pak", "--block-size=4k"}).exitCode, 0);
    std::vector<unsigned char> good = ReadFile(dir + "data.pak");
    // Ten bytes are too few even for the container's header.
    std::vector<unsigned char> cut(good.begin(), good.begin() + 10);
    WriteFile(dir + "cut.pak", cut);
    ToolRun truncated = RunTool({"pak", "list", dir + "cut.pak"});
    EXPECT_EQ(truncated.exitCode, 1);
    EXPECT_NE(truncated.output.find("truncated header"), std::string::npos) << truncated.output;
    EXPECT_EQ(RunTool({"pak", "list", dir + "missing.pak"}).exitCode, 1);

    std::mt19937 rng(4);
    for (int round = 0; round < 20; ++round) {
        std::vector<unsigned char> damaged = good;
        // Flips exactly one bit, so the byte is sure to change. The index needs a pak of at least
        // 200 bytes.
        damaged[rng() % 200] ^= static_cast<unsigned char>(1u << (rng() % 8)); // header, table and index
        WriteFile(dir + "flip.pak", damaged);
        // Each round extracts to its own folder, so nothing left by an earlier one gets in the
        // way.
        ToolRun run = RunTool({"pak", "extract", dir + "flip.pak", dir + "flip" + std::to_string(round)});
        // Either result will do, as a flipped bit may still leave a readable pak; what must not
        // happen is an end by a signal or another exit code.
        EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.output;
    }
}

TEST(VorntoolPak, ExtractNeverWritesOutsideItsFolder) {
    // A hostile pak, built by hand: its index names "../escaped" and "/abs" as well as a harmless entry.
    std::vector<std::string> names = {"../escaped", "/abs", "ok.txt"};
    // The index is sorted with the mount's own comparison, so the pak is refused for its names and
    // not for their order.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return Vorn::PakMount::CompareNames(a.c_str(), b.c_str()) < 0;
    });
    std::vector<unsigned char> content;
    auto put = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            content.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // The names lie end to end, each closed by a zero byte: 11 + 5 + 7 = 23 bytes.
    std::string block;
    for (const std::string& n : names)
        block += n + '\0';
    // The data starts after the entry count (4), three index entries of 12 bytes (36), the size of
    // the names (4) and the names (23), which is at 67.
    std::uint32_t dataAt = static_cast<std::uint32_t>(4 + 12 * names.size() + 4 + block.size());
    put(static_cast<std::uint32_t>(names.size()));
    std::uint32_t nameAt = 0;
    for (const std::string& n : names) {
        // An index entry is the name's offset among the names, the data's offset in the content
        // and the data's size. All three entries share the same 3 bytes, "abc".
        put(nameAt);
        put(dataAt);
        put(3);
        nameAt += static_cast<std::uint32_t>(n.size() + 1);
    }
    put(static_cast<std::uint32_t>(block.size()));
    content.insert(content.end(), block.begin(), block.end());
    for (char c : std::string("abc"))
        content.push_back(static_cast<unsigned char>(c));
    // The container is written directly because PakWriter refuses such names.
    VornContent::CompressedFileWriter writer{VornContent::CompressionSettings{}};
    std::vector<unsigned char> container;
    ASSERT_TRUE(writer.Append(content.data(), content.size()));
    ASSERT_TRUE(writer.Finish(container));

    std::string dir = NewFolder();
    WriteFile(dir + "evil.pak", container);
    // The target is two folders deep, so "../escaped" would land in out/escaped, still inside the
    // test's own folder, where the last check looks for it.
    ToolRun run = RunTool({"pak", "extract", dir + "evil.pak", dir + "out/inner"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("unsafe entry name"), std::string::npos) << run.output;
    // The harmless entry is still extracted, although the run as a whole reports failure.
    EXPECT_EQ(ReadFile(dir + "out/inner/ok.txt"), std::vector<unsigned char>({'a', 'b', 'c'}));
    EXPECT_FALSE(std::filesystem::exists(dir + "out/escaped"));
}

} // namespace
