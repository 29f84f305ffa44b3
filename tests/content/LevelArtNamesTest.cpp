// The level's tables of art against the list of every file the native code opens by name
// (content/tools/art/names.txt, which the art is drawn from and which ContentNamesTest opens in every art set):
// each effect picture, and each monster type's animation sets (with the directions and frames its row gives) and
// death pictures, is on the list. A name mistyped in a table, or a set with more directions or frames than its art,
// fails here rather than as a picture missing in play.

#include "game/core/Direction.h"
#include "game/effects/EffectPictures.h"
#include "game/entity/MonsterKinds.h"
#include "tests/content/ContentNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

using namespace KrellixAI;

namespace {

using ContentTest::Entry;
using ContentTest::ReadNames;

// The names of the pictures and animations on the list.
std::set<std::string> ListedPictures() {
    std::set<std::string> names;
    for (const Entry& e : ReadNames())
        if (e.kind == "image" || e.kind == "anim")
            names.insert(e.name);
    return names;
}

// The frame sets on the list: base name -> (directions, frames).
std::map<std::string, std::pair<int, int>> ListedSets() {
    std::map<std::string, std::pair<int, int>> sets;
    for (const Entry& e : ReadNames())
        if (e.kind == "dirset" && e.args.size() == 2)
            sets[e.name] = {std::stoi(e.args[0]), std::stoi(e.args[1])};
    return sets;
}

} // namespace

TEST(LevelArtNames, EveryEffectPictureIsOnTheList) {
    const std::set<std::string> listed = ListedPictures();
    ASSERT_FALSE(listed.empty()) << "the name list " << CONTENT_NAMES << " did not read";
    for (int picture = 0; picture < EffectPicture::Count; ++picture)
        EXPECT_EQ(listed.count(EffectPictureNameOf(picture)), 1u) << EffectPictureNameOf(picture);
}

TEST(LevelArtNames, EveryTypesSetsAndDeathsAreOnTheList) {
    const std::set<std::string> pictures = ListedPictures();
    const std::map<std::string, std::pair<int, int>> sets = ListedSets();
    ASSERT_FALSE(sets.empty()) << "the name list " << CONTENT_NAMES << " did not read";
    for (int type = Entity::Player; type < Entity::kTypeCount; ++type) {
        const MonsterKinds::TypeFacts& facts = MonsterKinds::kTypeFacts[type];
        SCOPED_TRACE(facts.name);
        for (const MonsterKinds::SetShape& set : facts.sets) {
            if (!set.base)
                continue;
            const auto found = sets.find(set.base);
            ASSERT_NE(found, sets.end()) << set.base;
            // A set may take the first frames of a longer one (a pose from a walk).
            EXPECT_EQ(found->second.first, set.directions) << set.base;
            EXPECT_LE(set.frames, found->second.second) << set.base;
        }
        for (const char* death : {facts.deaths.single, facts.deaths.second})
            EXPECT_TRUE(!death || pictures.count(death)) << death;
        if (!facts.deaths.byFacing)
            continue;
        for (int direction = 0; direction < DeathPictures::kFacings; ++direction) {
            char name[128];
            std::snprintf(name, sizeof name, facts.deaths.byFacing, GetDirectionName8(direction));
            EXPECT_EQ(pictures.count(name), 1u) << name;
        }
    }
}
