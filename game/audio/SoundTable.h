#pragma once
// The sound table: the game's 95 sound effects. The row number is the Sfx id by which native code plays a sound
// (the enumeration below) and scripts name it (the Lua table "Sfx", the same names); the file is the sound's
// name under "audioandroid/" in the data packages, with an asset option after "@" for the two Ogg sounds kept
// compressed in memory. The file names are the packages' own and are used exactly as written here.
// Constant data: any thread.

namespace KrellixAI {

namespace SoundTable {

struct Row {
    int id;             // equal to the row number
    const char* name;   // the name in the Lua table "Sfx"
    const char* file;   // relative to "audioandroid/"
};

constexpr int kCount = 95;
extern const Row kRows[kCount];

} // namespace SoundTable

enum SfxId : int {
    SFX_DEATH1 = 0,
    SFX_DEATH2 = 1,
    SFX_DEATH3 = 2,
    SFX_PISTOL = 3,
    SFX_MINIGUN = 4,
    SFX_RELOAD1 = 5,
    SFX_RELOAD2 = 6,
    SFX_RELOAD3 = 7,
    SFX_RELOAD4 = 8,
    SFX_SHOTGUN1 = 9,
    SFX_SHOTGUN2 = 10,
    SFX_SPINUP = 11,
    SFX_SPINDOWN = 12,
    SFX_ELECTRICITY = 13,
    SFX_ELECTRICITY_START = 14,
    SFX_RAILGUN = 15,
    SFX_FLAMER = 16,
    SFX_PLASMA = 17,
    SFX_RIPPER = 18,
    SFX_ROCKET = 19,
    SFX_EXPLOSION = 20,
    SFX_SHOCKERBURN = 21,
    SFX_RICOCHET1 = 22,
    SFX_RICOCHET2 = 23,
    SFX_RICOCHET3 = 24,
    SFX_RICOCHET4 = 25,
    SFX_PLAYER_HIT1 = 26,
    SFX_PLAYER_HIT2 = 27,
    SFX_PLAYER_HIT3 = 28,
    SFX_PLAYER_HIT4 = 29,
    SFX_PLAYER_HIT5 = 30,
    SFX_PLAYER_HIT6 = 31,
    SFX_PLAYER_HIT7 = 32,
    SFX_PLAYER_DEATH = 33,
    SFX_OCTOPUS_HIT1 = 34,
    SFX_OCTOPUS_HIT2 = 35,
    SFX_OCTOPUS_HIT3 = 36,
    SFX_OCTOPUS_ATTACK1 = 37,
    SFX_OCTOPUS_ATTACK2 = 38,
    SFX_OCTOPUS_ATTACK3 = 39,
    SFX_OCTOPUS_ATTACK4 = 40,
    SFX_OCTOPUS_ATTACK5 = 41,
    SFX_OCTOPUS_ATTACK6 = 42,
    SFX_ORB = 43,
    SFX_HEALTH = 44,
    SFX_WEAPON_PICKUP = 45,
    SFX_CASH = 46,
    SFX_QUAD = 47,
    SFX_LEVELUP = 48,
    SFX_PICKUP_APPEAR = 49,
    SFX_PICKUP_DISAPPEAR = 50,
    SFX_NO_AMMO = 51,
    SFX_SIREN = 52,
    SFX_NUKE = 53,
    SFX_BITE1 = 54,
    SFX_BITE2 = 55,
    SFX_FISH_DEATH1 = 56,
    SFX_FISH_DEATH2 = 57,
    SFX_FISH_DEATH3 = 58,
    SFX_FISH_EXPLOSION = 59,
    SFX_ROLLER_DEATH = 60,
    SFX_SPIT = 61,
    SFX_SPIT_PREP = 62,
    SFX_FISH_HIT1 = 63,
    SFX_FISH_HIT2 = 64,
    SFX_SHOPKEEPER = 65,
    SFX_MONEYDROP = 66,
    SFX_TELEPORT = 67,
    SFX_MINE_ARM = 68,
    SFX_MINE_ARM2 = 69,
    SFX_MINE_DETECT = 70,
    SFX_SHIELD1 = 71,
    SFX_SHIELD2 = 72,
    SFX_SHIELD3 = 73,
    SFX_SHIELD4 = 74,
    SFX_SHIELD_HIT1 = 75,
    SFX_SHIELD_HIT2 = 76,
    SFX_FLOATER_DIE1 = 77,
    SFX_FLOATER_DIE2 = 78,
    SFX_FLOATER_ELECTRIC_DIE = 79,
    SFX_HOUND_DIE1 = 80,
    SFX_HOUND_DIE2 = 81,
    SFX_HOUND_SHOOTING_DIE = 82,
    SFX_MENU_BACK = 83,
    SFX_MENU_ROTATE = 84,
    SFX_MENU_SELECT = 85,
    SFX_MENU_SELECT_SMALL = 86,
    SFX_MENU_POPUP = 87,
    SFX_MENU_POPUP_CLOSE = 88,
    SFX_MENU_POPUP_LONG = 89,
    SFX_MENU_POPUP_LONG_CLOSE = 90,
    SFX_MENU_ZOOM = 91,
    SFX_MENU_BUY = 92,
    SFX_MENU_GWIAZDKI = 93,
    SFX_MENU_LEVELUP = 94,
};

} // namespace KrellixAI
