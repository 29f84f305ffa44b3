// The game manager's hooks that other parts of the game call: shots forwarded to the shot manager, the muzzle
// offset by facing, the heat noise of the nuke's flash.
#include "game/core/Direction.h"
#include "game/shot/Shot.h"
#include "game/core/ShotType.h"
#include "tests/game/level/LevelTestSupport.h"

#include <vector>

using namespace KrellixAI;

// Calls the manager's hooks directly, without running a frame. One passes a shot on to the shot
// manager, one turns a look direction into a muzzle offset, and one writes the flash's noise into
// a buffer of the caller's.
class GameManagerHooks : public CoreLevel {};

TEST_F(GameManagerHooks, AddShotForwardsToTheShotManager) {
    Entity* owner = Monster(0, 0);
    game->AddShot(owner, 10, 20, 0, 1, 300, 2, 0.5f, KrellixAI::ShotType::Bullet, 7, 2, false, false);
    ASSERT_EQ(shots->GetShots().size(), 1u);
    const KrellixAI::Shot* shot = shots->GetShots()[0];
    EXPECT_EQ(shot->GetOwner(), owner);
    EXPECT_EQ(shot->kind, KrellixAI::ShotType::Bullet);
    EXPECT_EQ(shot->life, 7);
    EXPECT_EQ(shot->substeps, 2);

    game->state.shotManager = nullptr;
    // The fixture still holds the shot manager, so its unchanged count shows that nothing reached
    // it.
    game->AddShot(owner, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, false, false);   // no shot manager: nothing, no crash
    EXPECT_EQ(shots->GetShots().size(), 1u);
}

TEST_F(GameManagerHooks, MuzzleOffsetFollowsTheFacingIn32Steps) {
    for (int i = 0; i < 32; ++i) {
        // 32 steps of 11.25 degrees make a full turn. Step 0 looks along (0, 1) and step 8, at 90
        // degrees, along (1, 0).
        float angle = float(i) * 11.25f * float(M_PI) / 180.0f;
        Vector<float> look(std::sin(angle), std::cos(angle));
        Vector<float> offset = game->GetMuzzleOffset(look);
        EXPECT_EQ(offset.x, KrellixAI::GetMuzzleOffset32(i)[0]) << i;
        EXPECT_EQ(offset.y, KrellixAI::GetMuzzleOffset32(i)[1]) << i;
    }
}

TEST_F(GameManagerHooks, HeatNoiseFillsTheBufferOnlyDuringTheNukeFlash) {
    const int size[2] = {16, 8};
    std::vector<int8_t> buffer(16 * 8, 5);
    EXPECT_EQ(game->RenderHeatNoise(buffer.data(), size), 0);
    EXPECT_EQ(buffer, std::vector<int8_t>(16 * 8, 5)) << "no flash, no shots: untouched";

    for (int i = 0; i < KrellixAI::Nuke::kNoiseBytes; ++i)
        game->effects.nuke.noise[i] = int8_t(i % 200 - 100);
    game->effects.nuke.phase = 2;
    game->effects.nuke.time = 0;
    int start = game->RenderHeatNoise(buffer.data(), size);
    ASSERT_GE(start, 0);
    ASSERT_LT(start, KrellixAI::Nuke::kNoiseBytes);
    // The copy starts at the returned offset and wraps at 1024. At full strength 100 * 255 >> 8
    // gives 99, while -100 stays -100, because the shift rounds down.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], int8_t((255 * game->effects.nuke.noise[(std::size_t(start) + i) & 1023]) >> 8)) << i;

    game->effects.nuke.time = 6;   // the flash has faded
    // The phase is still the flash, so the buffer is overwritten with zeros and not left as it
    // was.
    game->RenderHeatNoise(buffer.data(), size);
    EXPECT_EQ(buffer, std::vector<int8_t>(16 * 8, 0));
}
