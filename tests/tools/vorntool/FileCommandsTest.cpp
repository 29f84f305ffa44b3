/*
 * Runs the "file encrypt" and "file decrypt" commands as a program and checks their output files,
 * messages and exit codes. Each test makes a folder, writes the key and input files there and
 * passes their paths to RunTool. The exit codes form a contract: 0 for success, 1 when the
 * arguments are well formed but a file cannot be used, 2 for a wrong command line. The last test
 * checks the same contract for the program's help and its unknown commands.
 */
#include "ToolRunner.h"

#include "engine/vfs/EncryptedFormat.h"

#include <gtest/gtest.h>

using namespace ToolTest;

namespace {

std::vector<unsigned char> Bytes(const std::string& text) {
    return std::vector<unsigned char>(text.begin(), text.end());
}

TEST(VorntoolFile, EncryptThenDecryptGivesTheFileBack) {
    std::string dir = NewFolder();
    // The key file ends in a newline, as an editor would leave it, while the key given to
    // RawCrypto below has none.
    WriteFile(dir + "key", Bytes("the-save-key\n"));
    std::vector<unsigned char> plain = RandomBytes(5000, 1);
    WriteFile(dir + "plain", plain);
    ToolRun encrypt = RunTool({"file", "encrypt", dir + "key", dir + "plain", dir + "enc"});
    ASSERT_EQ(encrypt.exitCode, 0) << encrypt.output;
    std::vector<unsigned char> stored = ReadFile(dir + "enc");
    Vorn::RawCrypto crypto("the-save-key");
    // Compares with the engine's own encoder byte for byte, so the tool's files are those the
    // engine writes. This needs Encode to give the same bytes for the same key and input.
    EXPECT_EQ(stored, Vorn::EncryptedFormat::Encode(crypto, plain.data(), static_cast<int>(plain.size())))
        << "the key file's line end is not part of the key";
    ToolRun decrypt = RunTool({"file", "decrypt", dir + "key", dir + "enc", dir + "back"});
    ASSERT_EQ(decrypt.exitCode, 0) << decrypt.output;
    EXPECT_EQ(ReadFile(dir + "back"), plain);
}

TEST(VorntoolFile, AWrongKeyOrADamagedFileIsAClearError) {
    std::string dir = NewFolder();
    WriteFile(dir + "key", Bytes("right"));
    WriteFile(dir + "wrong", Bytes("wrong"));
    WriteFile(dir + "plain", RandomBytes(300, 2));
    ASSERT_EQ(RunTool({"file", "encrypt", dir + "key", dir + "plain", dir + "enc"}).exitCode, 0);

    ToolRun wrongKey = RunTool({"file", "decrypt", dir + "wrong", dir + "enc", dir + "out"});
    EXPECT_EQ(wrongKey.exitCode, 1);
    EXPECT_NE(wrongKey.output.find("wrong key or damaged file"), std::string::npos) << wrongKey.output;
    // Partly decrypted bytes left in the output would fail here. The later decryptions name the
    // same output file.
    EXPECT_TRUE(ReadFile(dir + "out").empty()) << "nothing is written on failure";

    std::vector<unsigned char> cut = ReadFile(dir + "enc");
    // Taking 5 bytes off a whole number of 8-byte blocks leaves 3 over, so the size alone shows
    // the damage, even with the right key.
    cut.resize(cut.size() - 5);
    WriteFile(dir + "cut", cut);
    ToolRun damaged = RunTool({"file", "decrypt", dir + "key", dir + "cut", dir + "out"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.output.find("8-byte blocks"), std::string::npos) << damaged.output;

    // Plain text gets a message of its own, so a user who decrypts a file twice is not told that
    // the key is wrong.
    WriteFile(dir + "plaintext", Bytes("<registry/>"));
    ToolRun notEncrypted = RunTool({"file", "decrypt", dir + "key", dir + "plaintext", dir + "out"});
    EXPECT_EQ(notEncrypted.exitCode, 1);
    EXPECT_NE(notEncrypted.output.find("not an encrypted file"), std::string::npos) << notEncrypted.output;
}

TEST(VorntoolFile, BadUsageIsReported) {
    std::string dir = NewFolder();
    // Two paths are missing, which is a usage error (2). An empty or missing key file below is a
    // well-formed command that fails (1).
    EXPECT_EQ(RunTool({"file", "encrypt", dir + "key"}).exitCode, 2);
    WriteFile(dir + "empty", {});
    WriteFile(dir + "plain", Bytes("x"));
    ToolRun emptyKey = RunTool({"file", "encrypt", dir + "empty", dir + "plain", dir + "out"});
    EXPECT_EQ(emptyKey.exitCode, 1);
    EXPECT_NE(emptyKey.output.find("empty"), std::string::npos);
    EXPECT_EQ(RunTool({"file", "encrypt", dir + "missing", dir + "plain", dir + "out"}).exitCode, 1);
}

TEST(Vorntool, ListsItsCommandsAndRefusesUnknownOnes) {
    ToolRun none = RunTool({});
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.output.find("vorntool file encrypt"), std::string::npos) << none.output;
    // Asking for help succeeds, while the run without arguments above prints the commands but
    // counts as a usage error.
    EXPECT_EQ(RunTool({"--help"}).exitCode, 0);
    ToolRun unknownGroup = RunTool({"nosuch"});
    EXPECT_EQ(unknownGroup.exitCode, 2);
    EXPECT_NE(unknownGroup.output.find("unknown command group"), std::string::npos);
    ToolRun unknownCommand = RunTool({"file", "shred"});
    EXPECT_EQ(unknownCommand.exitCode, 2);
    EXPECT_NE(unknownCommand.output.find("vorntool file decrypt"), std::string::npos);
    // Help is honoured before the operands are counted: without --help this command line would
    // exit with 2.
    EXPECT_EQ(RunTool({"file", "encrypt", "--help"}).exitCode, 0);
}

} // namespace
