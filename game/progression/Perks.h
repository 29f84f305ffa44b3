#pragma once
// Perks: the 27 perks that experience levels buy, by the values of the script table "Perk".

namespace KrellixAI {

enum Perks {
    Runner1, Runner2, Runner3,
    AmmoManiac1, AmmoManiac2, AmmoManiac3,
    FastHands1, FastHands2, FastHands3,
    ComeGetSome1, ComeGetSome2, ComeGetSome3,
    Slaughter,
    Regeneration,
    Unstoppable,
    Rage,
    BonusItems,
    Endoskeleton1, Endoskeleton2, Endoskeleton3,
    Sniper,
    ColdVengeance,
    FirstAid,
    ToughSkin,
    OrbExtender,
    MonsterVision,
    Greed,
    PerkCount
};

} // namespace KrellixAI
