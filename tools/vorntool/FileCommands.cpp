// "vorntool file encrypt|decrypt KEYFILE IN OUT": the engine's encrypted-file format from the command line, the
// way a developer reads or prepares a save file or a data script. The key is the text of KEYFILE (one line; a
// final line end is not part of it).

#include "Command.h"
#include "HostFiles.h"

#include "engine/vfs/EncryptedFormat.h"

#include <climits>
#include <cstdio>

namespace {

bool ReadKey(const std::string& path, Vorn::RawCrypto& crypto) {
    std::vector<unsigned char> bytes;
    if (!VornTool::ReadHostFile(path, bytes))
        return false;
    std::string key(bytes.begin(), bytes.end());
    key = key.substr(0, key.find('\0')); // the engine's keys end at their first NUL
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r'))
        key.pop_back();
    if (key.empty()) {
        std::fprintf(stderr, "vorntool file: the key file %s is empty\n", path.c_str());
        return false;
    }
    crypto.SetKey(key.c_str());
    return true;
}

int Encrypt(VornTool::Arguments& args) {
    if (!args.ExpectPositional(3) || !args.ExpectOptions({}))
        return VornTool::kExitUsage;
    const auto& words = args.Positional();
    Vorn::RawCrypto crypto;
    std::vector<unsigned char> plain;
    if (!ReadKey(words[0], crypto) || !VornTool::ReadHostFile(words[1], plain))
        return VornTool::kExitFailed;
    if (plain.size() > static_cast<std::size_t>(INT_MAX) - 9) {
        std::fprintf(stderr, "vorntool file encrypt: %s is too large\n", words[1].c_str());
        return VornTool::kExitFailed;
    }
    std::vector<unsigned char> stored = Vorn::EncryptedFormat::Encode(crypto, plain.data(), static_cast<int>(plain.size()));
    return VornTool::WriteHostFile(words[2], stored.data(), stored.size()) ? VornTool::kExitOk : VornTool::kExitFailed;
}

int Decrypt(VornTool::Arguments& args) {
    if (!args.ExpectPositional(3) || !args.ExpectOptions({}))
        return VornTool::kExitUsage;
    const auto& words = args.Positional();
    Vorn::RawCrypto crypto;
    std::vector<unsigned char> stored;
    if (!ReadKey(words[0], crypto) || !VornTool::ReadHostFile(words[1], stored))
        return VornTool::kExitFailed;
    std::vector<unsigned char> plain;
    Vorn::EncryptedFormat::Result result =
        Vorn::EncryptedFormat::Decode(crypto, stored.data(), static_cast<int>(stored.size()), plain);
    if (result != Vorn::EncryptedFormat::Result::Ok) {
        std::fprintf(stderr, "vorntool file decrypt: %s: %s\n", words[1].c_str(), Vorn::EncryptedFormat::Describe(result));
        return VornTool::kExitFailed;
    }
    return VornTool::WriteHostFile(words[2], plain.data(), plain.size()) ? VornTool::kExitOk : VornTool::kExitFailed;
}

} // namespace

VORNTOOL_COMMAND("file", "encrypt", "KEYFILE IN OUT", "encipher IN into the engine's encrypted-file format", Encrypt);
VORNTOOL_COMMAND("file", "decrypt", "KEYFILE IN OUT",
                 "decipher an encrypted file (a save, the data script); fails on a wrong key or damage", Decrypt);
