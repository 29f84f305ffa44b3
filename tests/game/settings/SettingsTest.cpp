// The typed reader over the registry: what a reader gets for a missing, wrong-typed or refused key.

#include "game/settings/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace KrellixAI;

namespace {

// Checks that a typed key yields its own fallback unless the registry holds a value of the same
// type under its path. Each test starts with an empty registry in the global pointer, which the
// short Settings calls use; other calls name a registry themselves. The fallbacks 7, true,
// "fallback" and 0.5 differ from zero, false and empty, so a reader that returned a plain default
// would be caught.
constexpr IntKey kCount{"/test/count", 7};
constexpr BoolKey kFlag{"/test/flag", true};
constexpr TextKey kName{"/test/name", "fallback"};
constexpr SettingKey<float> kScale{"/test/scale", 0.5f};

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Vorn::g_registry = new Vorn::Registry(); }
    void TearDown() override { Vorn::g_registry = nullptr; }
    Vorn::Registry& registry() { return *Vorn::g_registry; }
};

TEST_F(SettingsTest, MissingKeysGiveTheirFallbackAndFindNothing) {
    EXPECT_EQ(Settings::Get(kCount), 7);
    EXPECT_TRUE(Settings::Get(kFlag));
    EXPECT_STREQ(Settings::Get(kName), "fallback");
    EXPECT_FLOAT_EQ(Settings::Get(kScale), 0.5f);
    EXPECT_FALSE(Settings::Find(kCount).has_value());
    EXPECT_FALSE(Settings::Find(kName).has_value());
}

// A value stored with another type (a script's registry:Set, an old save) reads as missing, never reinterpreted.
TEST_F(SettingsTest, WrongTypedKeysGiveTheirFallback) {
    // Each stored value would show if it were converted: "12" as 12, 0 as false, 3 as 3.0.
    registry().SetString("/test/count", "12");
    registry().SetInt("/test/flag", 0);
    registry().SetBool("/test/name", true);
    registry().SetInt("/test/scale", 3);
    EXPECT_EQ(Settings::Get(kCount), 7);
    EXPECT_TRUE(Settings::Get(kFlag));
    EXPECT_STREQ(Settings::Get(kName), "fallback");
    EXPECT_FLOAT_EQ(Settings::Get(kScale), 0.5f);
    EXPECT_FALSE(Settings::Find(kFlag).has_value());
}

TEST_F(SettingsTest, StoredValuesWinOverTheFallback) {
    // Zero, false and the empty string are legal stored values, so a reader that took them for
    // "missing" would return 7, true and "fallback" here.
    EXPECT_TRUE(Settings::Set(kCount, 0));
    EXPECT_TRUE(Settings::Set(kFlag, false));
    EXPECT_TRUE(Settings::Set(kName, ""));
    EXPECT_TRUE(Settings::Set(kScale, -2.0f));
    EXPECT_EQ(Settings::Get(kCount), 0);
    EXPECT_FALSE(Settings::Get(kFlag));
    EXPECT_STREQ(Settings::Get(kName), "");
    EXPECT_FLOAT_EQ(Settings::Get(kScale), -2.0f);
    // An optional holding false is not an empty one: Find separates a stored false from a missing
    // key, which Get cannot do.
    EXPECT_EQ(Settings::Find(kFlag), std::optional<bool>(false));
    EXPECT_EQ(registry().GetInt("/test/count"), 0);
}

TEST_F(SettingsTest, WithoutARegistryReadsFallBackAndWritesFail) {
    Vorn::g_registry = nullptr;
    EXPECT_EQ(Settings::Get(kCount), 7);
    EXPECT_FALSE(Settings::Find(kFlag).has_value());
    EXPECT_FALSE(Settings::Set(kCount, 1));
    // The overloads that take a registry must work while the global one is null.
    Vorn::Registry other;
    EXPECT_TRUE(Settings::Set(&other, kCount, 3));
    EXPECT_EQ(Settings::Get(&other, kCount), 3);
}

// A built path too long for the registry must not be cut to a shorter path that names another key.
TEST_F(SettingsTest, BuiltPathTooLongForTheRegistryIsRefusedNotCut) {
    std::string id(BuiltKey<bool>::kCapacity, 'x');
    // The path a plain cut to the buffer would leave, one character short of the capacity for the
    // terminator. It holds true, so a cut key would read true below instead of its fallback false.
    std::string cut = std::string("/krellix/achievements/") + id;
    cut.resize(BuiltKey<bool>::kCapacity - 1);
    registry().SetBool(cut.c_str(), true);

    BuiltKey<bool> key = RegistryKeys::Achievement(id.c_str());
    EXPECT_STREQ(key.path, "");
    EXPECT_FALSE(Settings::Get(key));
    EXPECT_FALSE(Settings::Set(key, true));

    // The prefix has 22 characters, so kMaxPath - 22 more give a path of exactly kMaxPath, the
    // longest that must still be accepted.
    std::string fits(Vorn::Registry::kMaxPath - std::strlen("/krellix/achievements/"), 'y');
    BuiltKey<bool> longest = RegistryKeys::Achievement(fits.c_str());
    EXPECT_EQ(std::strlen(longest.path), Vorn::Registry::kMaxPath);
    EXPECT_TRUE(Settings::Set(longest, true));
    EXPECT_TRUE(Settings::Get(longest));
}

TEST_F(SettingsTest, BuiltKeysCarryTheirFallback) {
    // Slots count from zero but their paths from one: slot 0 reads /krellix/mission/1. The second
    // argument is the fallback, 101 until 5 is stored.
    EXPECT_EQ(Settings::Get(RegistryKeys::MissionSlot(0, 101)), 101);
    registry().SetInt("/krellix/mission/1", 5);
    EXPECT_EQ(Settings::Get(RegistryKeys::MissionSlot(0, 101)), 5);
    EXPECT_STREQ(RegistryKeys::MissionSlot(2, 101).path, "/krellix/mission/3");
}

} // namespace
