/*
 * Runs "isoset create", which turns text descriptions into binary set files, and compares the
 * results byte for byte with files built by SetFile. One run takes several pairs of description
 * and output, and writes none of the outputs if one description is refused. Exit code 1 means a
 * bad or missing description, 2 a wrong argument list.
 */
#include "ToolRunner.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace ToolTest;

namespace {

std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

// The set file the game reads: two name lines, then little-endian int32s.
std::vector<unsigned char> SetFile(const std::string& element, const std::string& base,
                                   const std::vector<int32_t>& values) {
    // An empty element still gets its line end, so the base stays on the second line. Each value
    // goes out lowest byte first through uint32_t, so -4 becomes FC FF FF FF.
    std::vector<unsigned char> out = Bytes(element + "\n" + base + "\n");
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(uint32_t(v) >> (8 * i)));
    return out;
}

TEST(VorntoolIsoSet, SeveralSetsInOneRun) {
    std::string dir = NewFolder();
    WriteFile(dir + "a.txt", Bytes("element a_01.png\nbase a_base.png\noffset 0 72\nrecord 0 0 80 88 80\n"));
    // Covers a comment line, an element without a name and a set without records.
    WriteFile(dir + "b.txt", Bytes("# flat\nelement\nbase b_base.png\noffset -4 -6\n"));
    ToolRun run = RunTool({"isoset", "create", dir + "a.txt", dir + "a.isoset", dir + "b.txt", dir + "b.isoset"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The integers are the two offsets, the number of records and five values for each record: 0
    // 72, then 1, then 0 0 80 88 80. The second set has no records, so it ends after its count of
    // 0.
    EXPECT_EQ(ReadFile(dir + "a.isoset"), SetFile("a_01.png", "a_base.png", {0, 72, 1, 0, 0, 80, 88, 80}));
    EXPECT_EQ(ReadFile(dir + "b.isoset"), SetFile("", "b_base.png", {-4, -6, 0}));
}

TEST(VorntoolIsoSet, ABadDescriptionOrArgumentListWritesNothing) {
    std::string dir = NewFolder();
    WriteFile(dir + "good.txt", Bytes("element e.png\nbase b.png\nrecord 0 0 2 2 2\n"));
    // Differs from the good description only in the negative third value of its record.
    WriteFile(dir + "bad.txt", Bytes("element e.png\nbase b.png\nrecord 0 0 -2 2 2\n"));
    // The good pair comes first on purpose: a tool that wrote each set as soon as it had read it
    // would leave good.isoset behind.
    ToolRun bad = RunTool({"isoset", "create", dir + "good.txt", dir + "good.isoset", dir + "bad.txt",
                           dir + "bad.isoset"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("bad.txt is refused"), std::string::npos) << bad.output;
    EXPECT_TRUE(ReadFile(dir + "good.isoset").empty()) << "no set is written when one description is refused";
    EXPECT_TRUE(ReadFile(dir + "bad.isoset").empty());

    // A description without its output, and no pair at all, are both usage errors.
    EXPECT_EQ(RunTool({"isoset", "create", dir + "good.txt"}).exitCode, 2);
    EXPECT_EQ(RunTool({"isoset", "create"}).exitCode, 2);
    EXPECT_EQ(RunTool({"isoset", "create", dir + "missing.txt", dir + "out.isoset"}).exitCode, 1);
}

} // namespace
