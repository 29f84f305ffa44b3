// The list of registry keys (RegistryKeys.h) against the registry, the shipped defaults (defaultconfig.xml) and the
// paths the scripts use: a mistyped path, a wrong type or a default that drifted from the shipped one fails here.
// The keys are read from the header's text, so a key added there is checked without a list to keep in step.

#include "game/settings/Settings.h"
#include "game/store/Shop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace KrellixAI;

namespace {

struct Listed {
    std::string name;
    std::string path;
    int type;              // Vorn::RegistryKey::Type
    std::string fallback;  // as written: 0, true, nullptr, "text"
};

std::string ReadText(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Listed> ListedKeys() {
    std::string text = ReadText(SETTINGS_KEYS_HEADER);
    std::regex definition(R"re(constexpr (Bool|Int|Text)Key (k\w+)\{"([^"]*)", ([^}]*)\};)re");
    std::vector<Listed> keys;
    for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it) {
        std::string kind = (*it)[1];
        int type = kind == "Bool" ? Vorn::RegistryKey::kBool
                                  : kind == "Int" ? Vorn::RegistryKey::kInt : Vorn::RegistryKey::kString;
        keys.push_back({(*it)[2], (*it)[3], type, (*it)[4]});
    }
    return keys;
}

std::vector<std::string> ListedBranches() {
    std::string text = ReadText(SETTINGS_KEYS_HEADER);
    std::regex definition(R"re(constexpr const char\* k\w+ = "([^"]*)";)re");
    std::vector<std::string> branches;
    for (std::sregex_iterator it(text.begin(), text.end(), definition), end; it != end; ++it) {
        std::string path = (*it)[1];
        if (path.back() == '/')   // whole subtrees such as "/krellix" would let any path through
            branches.push_back(path);
    }
    return branches;
}

// Every key of a registry subtree by path, with its type.
void CollectKeys(const Vorn::Registry::Node& node, const std::string& path, std::map<std::string, int>& out) {
    for (const auto& [name, key] : node.keys)
        out[path + "/" + name] = key->GetType();
    for (const auto& [name, child] : node.children)
        CollectKeys(*child, path + "/" + name, out);
}

class ShippedDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        Vorn::g_registry = new Vorn::Registry();
        ASSERT_TRUE(Vorn::g_registry->LoadFromString(ReadText(CONTENT_DATA_DIR "defaultconfig.xml"), false, nullptr));
        for (const char* subtree : {"krellix", "config"}) {
            auto child = Vorn::g_registry->GetRoot().children.find(subtree);
            ASSERT_NE(child, Vorn::g_registry->GetRoot().children.end());
            CollectKeys(*child->second, std::string("/") + subtree, shipped);
        }
    }
    void TearDown() override { Vorn::g_registry = nullptr; }

    // The shipped value of a listed key, written as the header writes a fallback.
    std::string ShippedText(const Listed& key) {
        Vorn::Registry& registry = *Vorn::g_registry;
        switch (key.type) {
        case Vorn::RegistryKey::kBool:
            return registry.GetBool(key.path.c_str()) ? "true" : "false";
        case Vorn::RegistryKey::kInt:
            return std::to_string(registry.GetInt(key.path.c_str()));
        default:
            return std::string("\"") + registry.GetString(key.path.c_str()) + "\"";
        }
    }

    std::map<std::string, int> shipped;
};

TEST(RegistryKeys, HeaderListsKeysWithDistinctValidPaths) {
    std::vector<Listed> keys = ListedKeys();
    ASSERT_FALSE(keys.empty());
    std::set<std::string> names, paths;
    std::regex root(R"re(/(krellix|internal|config)/[a-z0-9_/]+)re");
    for (const Listed& key : keys) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        EXPECT_TRUE(paths.insert(key.path).second) << key.path << " is listed twice";
        EXPECT_TRUE(std::regex_match(key.path, root)) << key.path;
        EXPECT_NE(key.path.back(), '/') << key.path;
    }
}

// All keys at once in one registry: a path refused, a key that is also another key's node, or two keys on one
// path would lose a value here.
TEST(RegistryKeys, EveryKeyRoundTripsBesideAllOthers) {
    Vorn::Registry registry;
    std::vector<Listed> keys = ListedKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const char* path = keys[i].path.c_str();
        bool stored = false;
        if (keys[i].type == Vorn::RegistryKey::kBool)
            stored = Settings::Set(&registry, BoolKey{path, false}, i % 2 == 0);
        else if (keys[i].type == Vorn::RegistryKey::kInt)
            stored = Settings::Set(&registry, IntKey{path, 0}, int(i) + 1000);
        else
            stored = Settings::Set(&registry, TextKey{path, nullptr}, path);
        EXPECT_TRUE(stored) << path;
    }
    for (size_t i = 0; i < keys.size(); ++i) {
        const char* path = keys[i].path.c_str();
        if (keys[i].type == Vorn::RegistryKey::kBool)
            EXPECT_EQ(Settings::Find(&registry, BoolKey{path, false}), std::optional<bool>(i % 2 == 0)) << path;
        else if (keys[i].type == Vorn::RegistryKey::kInt)
            EXPECT_EQ(Settings::Find(&registry, IntKey{path, 0}), std::optional<int>(int(i) + 1000)) << path;
        else
            EXPECT_STREQ(Settings::Get(&registry, TextKey{path, nullptr}), path) << path;
    }
}

// Every listed key of the saved and configured subtrees is shipped with its type and default, but for the few the
// start-up job leaves out on purpose and those whose code fallback is not the shipped start value.
TEST_F(ShippedDefaults, ListedKeysAreShippedWithTheirTypeAndDefault) {
    const std::set<std::string> notShipped = {
        "/krellix/timestamp",  "/krellix/savecount", "/krellix/firstrun", "/krellix/settings/autoaim",
        "/krellix/freecash",   "/krellix/lasttrustedtime", "/krellix/lasttrusteddevicetime",
    };
    // The code falls back to silence, no vibration and an empty purse; the shipped start values differ.
    const std::map<std::string, std::string> fallbackDiffers = {
        {"/krellix/settings/sound", "10"}, {"/krellix/settings/sfx", "10"}, {"/krellix/settings/vibra", "true"},
        {"/krellix/cash", "300"},
    };
    for (const Listed& key : ListedKeys()) {
        if (key.path.rfind("/internal/", 0) == 0)
            continue;
        auto found = shipped.find(key.path);
        if (notShipped.count(key.path)) {
            EXPECT_EQ(found, shipped.end()) << key.path << " is shipped now; check its fallback";
            continue;
        }
        if (found == shipped.end()) {
            ADD_FAILURE() << key.path << " is not in defaultconfig.xml (a typo?)";
            continue;
        }
        EXPECT_EQ(found->second, key.type) << key.path << " is shipped with another type";
        // A null text fallback only says the code tells "not set" apart; any shipped text goes.
        if (key.fallback == "nullptr")
            continue;
        auto differs = fallbackDiffers.find(key.path);
        EXPECT_EQ(ShippedText(key), differs == fallbackDiffers.end() ? key.fallback : differs->second) << key.path;
    }
}

TEST_F(ShippedDefaults, BuiltPathsNameShippedKeys) {
    for (int page = 1; page <= 8; ++page)
        EXPECT_EQ(shipped.count(RegistryKeys::TutorialPage(page).path), 1u) << page;
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(shipped.count(RegistryKeys::MissionSlot(slot, 101).path), 1u) << slot;
    for (int item = 0; item < ShopItemCount; ++item)
        EXPECT_EQ(shipped.count(RegistryKeys::ShopItem(item).path), 1u) << item;
    for (const char* weapon : Shop::kUpgradeWeapons)
        EXPECT_EQ(shipped.count(RegistryKeys::WeaponUpgrade(weapon).path), 1u) << weapon;
    EXPECT_STREQ(RegistryKeys::WeaponUpgrade("shield").path, RegistryKeys::kShieldUpgrade.path);
}

// A path a script names (whole, or as the start of one it builds) is listed in the header, lies in a listed branch
// or is shipped; the scripts' own progress keys are shipped, so a mistyped one shows up here.
TEST_F(ShippedDefaults, EveryPathTheScriptsUseIsKnown) {
    const std::set<std::string> scriptOnly = {"/krellix/mission/bought/"};
    std::vector<std::string> known;
    for (const Listed& key : ListedKeys())
        known.push_back(key.path);
    for (const auto& [path, type] : shipped)
        known.push_back(path);
    std::vector<std::string> branches = ListedBranches();
    branches.insert(branches.end(), scriptOnly.begin(), scriptOnly.end());

    std::regex literal(R"re(['"](/(?:krellix|internal|config)[^'"]*)['"](\s*\.\.)?)re");
    std::regex comment(R"re(--[^\n]*)re");
    int seen = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CONTENT_DATA_DIR)) {
        if (entry.path().extension() != ".lua")
            continue;
        std::string file = entry.path().string();
        std::string text = std::regex_replace(ReadText(file), comment, "");
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            std::string path = (*it)[1];
            bool built = (*it)[2].matched;
            ++seen;
            bool ok = false;
            for (const std::string& branch : branches)
                ok = ok || path.rfind(branch, 0) == 0 || (built && branch.rfind(path, 0) == 0);
            for (const std::string& whole : known)
                ok = ok || whole == path || (built && whole.rfind(path, 0) == 0);
            EXPECT_TRUE(ok) << file << ": " << path << " is neither listed nor shipped";
        }
    }
    EXPECT_GT(seen, 0);
}

} // namespace
