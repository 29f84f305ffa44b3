// The table from entity types to the monsters' art: every kind reads back to a monster type, and a type or kind
// out of range (a script may set any type number) reads as none rather than past the table.

#include "game/entity/MonsterKinds.h"

#include <gtest/gtest.h>

using namespace KrellixAI;

TEST(MonsterKinds, EachKindIsOneMonsterTypeAndReadsBack) {
    bool typeSeen[Entity::kTypeCount] = {};
    for (int kind = 1; kind <= MonsterKinds::kMonsterKinds; ++kind) {
        SCOPED_TRACE(kind);
        int type = MonsterKinds::TypeOfKind(kind);
        EXPECT_GE(type, Entity::OctopusSimple) << "a monster, never the player";
        EXPECT_LT(type, Entity::kTypeCount);
        EXPECT_EQ(MonsterKinds::KindOfType(type), kind);
        EXPECT_FALSE(typeSeen[type]);
        typeSeen[type] = true;
    }
}

TEST(MonsterKinds, OutOfRangeReadsAsNone) {
    for (int type : {-1, 0, int(Entity::Player), Entity::kTypeCount, 1000}) {
        EXPECT_EQ(MonsterKinds::KindOfType(type), 0) << "type " << type;
        EXPECT_FALSE(MonsterKinds::HoversOverGround(type)) << "type " << type;
    }
    for (int kind : {-1, 0, MonsterKinds::kMonsterKinds + 1})
        EXPECT_EQ(MonsterKinds::TypeOfKind(kind), 0) << "kind " << kind;
}
