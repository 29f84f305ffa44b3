// The loading screen's texts: the plates, the prompt and the hints, built into the program.

#include "engine/system/Registry.h"
#include "game/menu/Loading.h"
#include "game/settings/Settings.h"

namespace KrellixAI {

// Names ending in "." let the asset loader pick the image file's extension.
const char* const Loading::kPlates[kPlateCount] = {
    "plate/loading.@linear",
    "plate/loading_2.@linear",
    "plate/loading_3.@linear",
};

// The header declares this array without a size, so sizeof works on it only here, below the
// definition.
const char Loading::kPrompt[] = "tap screen to continue";

namespace {

// A hint's position is its index, and GetHint relies on all kHintCount entries being filled: a
// missing one would leave a null pointer at the end, from which no string can be built. Adjacent
// literals without a comma form one hint, as in 5, 19 and 29, so a comma lost between two hints
// joins them and moves every later one down by one.
const char* const kHints[Loading::kHintCount] = {
    "too many enemies? try granades! you can get them in the shop or during the game in the pause menu.",
    "rolling enemies are too annoying? use shocker, which can penetrate their armor. how simple is that!",
    "combine perks with weapons and your gameplay style to become the most dangerous goon in the galaxy.",
    "perks can't be carried over to other levels, so don't be afraid to experiment.",
    "you can get permanent perks in the shop.",
    "did you know that octopuses eat shrimp, lobsters, crabs and snails? dum-dum didn't know that, so he's feeding "
    "them lead!",
    "get more powerful guns and other deadly stuff from the shop.",
    "the railgun is an elegant weapon for a more civilized age, and it's very effective against tough enemies.",
    "are your enemies annoying you? get a nuke and show them who's the boss.",
    "shocker is a perfect weapon for crowd control, and penetrates roller's armor.",
    "prove your skills and achieve a high ranking in the survival mode leaderboard.",
    "looking for some serious firepower? try the chaingun or combat shotgun.",
    "you can manually reload your gun by tapping the icon.",
    "aiming for a highscore? keep your enemies close to get their orbs quickly.",
    "where are the health packs when you need them? solve this problem by getting manually applied stim-packs!",
    "have you tried playing without fixed vpads?",
    "kill all monsters, don't die and have fun!",
    "what separates the men from the boys and the ladies from the girls? simple: a highscore in survival mode.",
    "shoot rollers lying on their backs to inflict a high level of damage.",
    "--%<=-error*@404$ warning! incoming transmission from outer space: we hacked your system and are coming to get "
    "you! the octopuses @$$end",
    "use weapons with high firing rate to deal with large groups of green octopuses.",
    "use high damage-dealing weapons to eliminate tough enemies.",
    "red rollers roll in a straight line, which is easy to dodge.",
    "for more hints and information visit ",
    "switch between weapons to deal with different enemies.",
    "perks make the game easier, so don't forget them when leveling up.",
    "complete missions to obtain new ranks and bonus monster cash!",
    "high star ratings are rewarded with bonus monster cash!",
    "looking for something smart and fun?",
    "octopuses (octopus vulgaris) have no internal or external skeleton, which enables them to squeeze through "
    "tight places.",
    "octopuses are among the most intelligent and behaviorally flexible of all invertebrates.",
    "combine the tough skin perk with the ripper or rocket launcher and enjoy the mayhem.",
    "you can't run away from rollers? try the runner perk.",
    "vengeance ends too fast? try the cold vengeance perk and enjoy it longer.",
    "you can buy a limited number of grenades and stim-packs in the pause menu.",
    "survival mode is a good place to earn free cash.",
};

// Counted from zero, this is the entry ending in "visit ", whose trailing space separates the
// sentence from the address. Adding or removing a hint above it means changing this number too, or
// the address lands on another hint.
constexpr int kWebsiteHint = 23;

} // namespace

// Returns a fresh string on each call. An index outside the table, such as -1 or 36, gives an
// empty one instead of reading past the array.
Vorn::NarrowString Loading::GetHint(int index) {
    if (index < 0 || index >= kHintCount)
        return Vorn::NarrowString();
    // Copied out of the table, so the address is added to this copy alone and can't pile up over
    // repeated calls.
    Vorn::NarrowString hint = kHints[index];
    // The setting is looked up at each call, so a changed address shows up in the next hint built.
    // When Get returns null, the hint keeps its bare text and ends after "visit ".
    if (index == kWebsiteHint)
        if (const char* website = Settings::Get(RegistryKeys::kWebsite))
            hint += website;
    return hint;
}

} // namespace KrellixAI
