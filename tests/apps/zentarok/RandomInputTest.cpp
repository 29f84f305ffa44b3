// The real program on the shipped content under random input: touches, keys and focus changes drawn from fixed
// seeds. Each run first goes by scripted input to a chosen place (the main menu of a first start, the shop, a
// story level, a survival map, the pause page of a level), checks through the developer console that it got
// there, then plays random input from there on for a few thousand frames. A crash, a sanitizer's report (the
// sanitizer builds run this too), an exit status other than 0 or a run that does not end in time fails; the
// input of a failing run is kept beside the test program, to be replayed by hand.
//
// ZENTAROK_RANDOM_SEED (a number, default 0) shifts every seed, for longer searches by hand:
//   for s in $(seq 1 40); do ZENTAROK_RANDOM_SEED=$s ./zentarok_tests --gtest_filter='*RandomInput*'; done

#include "tests/apps/zentarok/ProgramRun.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

namespace {

using namespace ZentarokTest;

// splitmix64: the same numbers from a seed with every compiler and library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int Below(int n) { return int(Next() % std::uint64_t(n)); }
    int Between(int low, int high) { return low + Below(high - low + 1); }
    bool OneIn(int n) { return Below(n) == 0; }

private:
    std::uint64_t state;
};

struct Point {
    int x, y;
};
struct Area {
    int x, y, w, h;
};

// Places on the 1024 x 600 screen (the menus lay their buttons out from the screen size).
constexpr int kWidth = 1024, kHeight = 600;
constexpr Point kCorner{5, 595};                     // skips a movie; in play it only takes the move pad
constexpr Point kContinue{682, 298}, kSurvival{342, 368}, kShop{682, 368};
constexpr Point kMiddle{512, 300};                   // pauses a level; between two buttons on the pause page

enum class Place { Menus, Shop, Story, Survival, Pause };

const char* NameOf(Place place) {
    switch (place) {
    case Place::Menus: return "Menus";
    case Place::Shop: return "Shop";
    case Place::Story: return "Story";
    case Place::Survival: return "Survival";
    case Place::Pause: return "Pause";
    }
    return "";
}

// Where most random touches of a place land: the plates of the menu's buttons, or the whole screen in play (the
// pads float where the thumb lands, and the HUD's icons lie at the edges).
Area FocusOf(Place place) {
    switch (place) {
    case Place::Menus: return {150, 120, 724, 420};
    case Place::Shop: return {150, 140, 724, 340};
    case Place::Pause: return {170, 200, 684, 290};
    default: return {0, 0, kWidth, kHeight};
    }
}

// The survival maps as the survival page lays out their buttons, and the map type each one plays.
struct SurvivalMap {
    Point button;
    const char* type;
};
constexpr SurvivalMap kSurvivalMaps[] = {
    {{342, 298}, "Moon"}, {{682, 298}, "Mars"}, {{342, 368}, "Spaceship"}, {{682, 368}, "Ice"}};

// A timed input script in the making.
class Script {
public:
    Script& Line(long frame, const std::string& event) {
        text += std::to_string(frame) + " " + event + "\n";
        return *this;
    }
    Script& Touch(long frame, const char* kind, int id, Point at) {
        return Line(frame, std::string(kind) + " " + std::to_string(id) + " " + std::to_string(at.x) + " " +
                               std::to_string(at.y));
    }
    Script& Tap(long frame, Point at, int id = 3) {
        return Touch(frame, "touchdown", id, at).Touch(frame + 1, "touchup", id, at);
    }
    Script& Key(long frame, const std::string& key) {
        return Line(frame, "keydown " + key).Line(frame, "keyup " + key);
    }
    // A line of the developer console: the console opens, takes the line (many keys a frame) and closes.
    Script& Console(long frame, const std::string& line) {
        Key(frame, "tilde");
        text += ProgramRun::TypeLine(frame + 1, line, 40);
        return Key(frame + 3 + long(line.size()) / 40, "tilde");
    }

    std::string text;
};

// A save past the first start: the auto-aim question answered, the story reached up to `reached`, plenty of cash,
// every weapon with ammunition and some upgrades, some of every item; the settings, the tutorial pages seen and
// the weapons carried drawn from the seed.
std::string SeededSave(Random& random, int reached) {
    auto key = [](const std::string& name, const char* type, const std::string& value) {
        return "<key name=\"" + name + "\" type=\"" + type + "\">" + value + "</key>";
    };
    auto flag = [&](const std::string& name, bool on) { return key(name, "bool", on ? "true" : "false"); };
    std::string settings = flag("autoaim", random.OneIn(2)) + flag("fixedvpad", random.OneIn(2)) +
                           flag("pausedone", true) + flag("vibra", random.OneIn(2)) +
                           key("sound", "int", random.OneIn(2) ? "8" : "0") +
                           key("sfx", "int", random.OneIn(2) ? "8" : "0");
    std::string tutorials;
    const bool seen = random.OneIn(2);
    for (int page = 1; page <= 8; ++page)
        tutorials += flag(std::to_string(page), seen);
    // Shop items: the weapons 0-9, nuke 11, grenade 12, the bonuses 13-15, health kit 16, ammunition 17-25, the
    // worlds 26, 27 and 31, mine 28, shield 29.
    std::string shop;
    for (int item = 0; item <= 9; ++item)
        if (random.OneIn(2))
            shop += key(std::to_string(item), "int", "1");
    for (int item : {11, 12, 16, 28})
        shop += key(std::to_string(item), "int", std::to_string(random.Between(0, 5)));
    for (int item = 17; item <= 25; ++item)
        shop += key(std::to_string(item), "int", std::to_string(random.Between(0, 3)));
    for (int item : {13, 14, 15, 26, 27, 29, 31})
        shop += key(std::to_string(item), "int", random.OneIn(2) ? "1" : "0");
    std::string upgrades;
    for (const char* weapon : {"smg", "shotgun", "chaingun", "flamer", "rl", "shield"})
        upgrades += key(weapon, "int", std::to_string(random.Between(0, 3)));
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><registry><node name=\"/krellix\">" +
           key("cash", "int", std::to_string(random.Between(0, 60000))) + flag("firstrun", false) +
           key("storyreached", "int", std::to_string(reached)) + "<node name=\"settings\">" + settings +
           "</node><node name=\"tutorial\">" + tutorials + "</node><node name=\"shop\">" + shop +
           "</node><node name=\"weaponupgrade\">" + upgrades + "</node></node></registry>";
}

// A point a random touch goes down at: mostly within the focus, now and then anywhere on the screen or off it (a
// drag that leaves the window).
Point Somewhere(Random& random, Area focus) {
    const int kind = random.Below(20);
    if (kind < 14)
        return {focus.x + random.Below(focus.w), focus.y + random.Below(focus.h)};
    if (kind < 19)
        return {random.Below(kWidth), random.Below(kHeight)};
    return {random.Between(-300, kWidth + 300), random.Between(-300, kHeight + 300)};
}

// How long a touch stays down: a tap, a drag, or a long hold as a pad is held.
int HoldFrames(Random& random) {
    const int kind = random.Below(10);
    if (kind < 4)
        return random.Between(1, 3);
    if (kind < 8)
        return random.Between(4, 90);
    return random.Between(91, 600);
}

// A key of the device's keyboard: escape and back (which close pages) most often, the arrows and the keys that
// name menu actions, letters and digits, now and then an engine key code the names do not cover (up to a little
// past the last, and never the console's key: an open console takes every touch, and the bursts below open it).
std::string RandomKey(Random& random) {
    static const char* const kNamed[] = {"escape", "back", "escape", "back", "enter", "select",
                                         "space",  "left", "right",  "up",   "down",  "shift"};
    const int kind = random.Below(40);
    if (kind < 24)
        return kNamed[kind % 12];
    if (kind < 30)
        return std::string(1, char('a' + random.Below(26)));
    if (kind < 36)
        return std::string(1, char('0' + random.Below(10)));
    int code = random.Between(0, 80);
    if (code == 30)
        code = 0;
    return (code < 10 ? "0" : "") + std::to_string(code);
}

// Random input from frame `first` to `last`: up to four fingers that tap, drag and hold; keys; now and then a
// burst of junk typed into the developer console; the window losing and regaining its focus, or hidden and shown
// again. Every finger is up and the window shown and focused at the end.
void AddRandomInput(Script& script, Random& random, Area focus, long first, long last) {
    struct Finger {
        bool down = false;
        long upAt = 0;
        Point at{};
    };
    Finger fingers[4];
    long windowBackAt = first;
    for (long frame = first; frame < last; ++frame) {
        for (int id = 0; id < 4; ++id) {
            Finger& finger = fingers[id];
            if (finger.down) {
                if (frame >= finger.upAt) {
                    script.Touch(frame, "touchup", id, finger.at);
                    finger.down = false;
                } else if (random.OneIn(3)) {
                    finger.at = random.OneIn(15) ? Somewhere(random, focus)
                                                 : Point{finger.at.x + random.Between(-60, 60),
                                                         finger.at.y + random.Between(-60, 60)};
                    script.Touch(frame, "touchmove", id, finger.at);
                }
            } else if (random.OneIn(id < 2 ? 30 : 150)) {
                finger = {true, frame + HoldFrames(random), Somewhere(random, focus)};
                script.Touch(frame, "touchdown", id, finger.at);
            }
        }
        if (random.OneIn(45)) {
            const std::string key = RandomKey(random);
            script.Line(frame, "keydown " + key).Line(frame + random.Between(0, 6), "keyup " + key);
        }
        if (random.OneIn(1500)) {
            std::string junk;
            for (int n = random.Between(0, 8); n > 0; --n)
                junk += random.OneIn(5) ? ' ' : char('a' + random.Below(26));
            script.Console(frame, junk);
        }
        if (frame >= windowBackAt && random.OneIn(700)) {
            windowBackAt = frame + random.Between(1, 150);
            if (random.OneIn(2)) {
                script.Line(frame, "focus out").Line(windowBackAt, "focus in");
            } else {
                script.Line(frame, random.OneIn(2) ? "windowstate thumbnail" : "windowstate invisible")
                    .Line(windowBackAt, "windowstate fullscreen");
            }
        }
    }
    for (int id = 0; id < 4; ++id)
        if (fingers[id].down)
            script.Touch(last, "touchup", id, fingers[id].at);
}

// Whether the menu dump in the output shows the named control visible.
bool DumpShows(const std::string& output, const std::string& control) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(" " + control + " \x01\x01\x40\x01" "a: ") != std::string::npos)
            return line.find("\x01\xff\x01\x01V") != std::string::npos;
    return false;
}

// The words of the first output line that starts with the tag.
std::vector<std::string> TaggedLine(const std::string& output, const std::string& tag) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (!words.empty() && words[0] == tag)
            return words;
    }
    return {};
}

// The first lines of a sanitizer's report in the output (or its last lines when there is none).
std::string Report(const std::string& output) {
    std::size_t at = std::string::npos;
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                               "AddressSanitizer:DEADLYSIGNAL", "WARNING: ThreadSanitizer"})
        at = std::min(at, output.find(marker));
    if (at == std::string::npos)
        at = output.size() > 3000 ? output.size() - 3000 : 0;
    else
        at = output.rfind('\n', at) == std::string::npos ? 0 : output.rfind('\n', at) + 1;
    return output.substr(at, 4000);
}

// The scripted way to a place, and what the console must show once it is there.
struct Way {
    Script script;
    long first = 0;                        // the frame the random input starts at
    std::string save;                      // the save the run starts from; none for a first start
    std::string page;                      // a page a menu dump must show
    int storyLevel = 0;                    // the story level a level's console line must name
    const SurvivalMap* survival = nullptr; // or the survival map it must name
};

// The intro skipped by taps in the empty corner whenever it plays (a tap there does nothing on the start-up logo or
// on the menu); the main menu is up by frame 660 even in a sanitizer build on a busy machine.
constexpr long kMenuUp = 660;

// Escape (which leaves any other page for the main page and does nothing there) and a tap on a main-page button,
// twice, so the tap finds the menu even when it came late; the page it opens is open after the second time.
void OpenFromTheMainPage(Script& script, Point button) {
    for (long frame : {kMenuUp, kMenuUp + 60})
        script.Key(frame, "escape").Tap(frame + 2, button);
}

Way WayTo(Place place, Random& random) {
    Way way;
    Script& script = way.script;
    for (long frame = 300; frame < kMenuUp; frame += 30)
        script.Tap(frame, kCorner);
    switch (place) {
    case Place::Menus:
        way.page = "page_main";
        script.Console(kMenuUp, "dump");
        way.first = kMenuUp + 30;
        return way;
    case Place::Shop:
        way.page = "page_shop";
        OpenFromTheMainPage(script, kShop);
        script.Console(kMenuUp + 100, "dump");
        way.first = kMenuUp + 130;
        way.save = SeededSave(random, random.Between(1, 61));
        return way;
    case Place::Story:
    case Place::Pause:
        // Continue starts the level the story reached: any of the 61. A second tap skips the cut-scene, finds the
        // loading screen where nothing lies there, or pauses the level, which the escapes below resume.
        way.storyLevel = random.Between(1, 61);
        script.Tap(kMenuUp, kContinue).Tap(kMenuUp + 60, kContinue);
        way.save = SeededSave(random, way.storyLevel);
        break;
    case Place::Survival:
        way.survival = &kSurvivalMaps[random.Below(4)];
        OpenFromTheMainPage(script, kSurvival);
        script.Tap(kMenuUp + 120, way.survival->button);
        way.save = SeededSave(random, random.Between(1, 61));
        break;
    }
    // A cut-scene skipped; the console line waits until the level is up; escapes close the level's story page.
    for (long frame = kMenuUp + 120; frame <= kMenuUp + 240; frame += 60)
        script.Tap(frame + 1, kCorner);
    // The story's worlds: Mars for levels 1-20, the Moon, the derelict ship, and the ice for the bonus level.
    static const char* const kWorlds[] = {"Mars", "Moon", "Spaceship", "Ice"};
    const char* type = way.survival ? way.survival->type : kWorlds[(way.storyLevel - 1) / 20];
    script.Console(kMenuUp + 150, std::string("lua print('PLACE',CurrentLevel.survival and 'survival' or 'story',") +
                                      "CurrentLevel.storyLevel or 0,CurrentLevel.mapType==MapType." + type + ")");
    for (long frame = kMenuUp + 360; frame <= kMenuUp + 660; frame += 60)
        script.Key(frame, "escape");
    way.first = kMenuUp + 680;
    if (place == Place::Pause) {
        // Escape closes a page that may be open (or resumes a pause), then a tap in the middle pauses.
        for (long frame = kMenuUp + 740; frame <= kMenuUp + 940; frame += 100)
            script.Key(frame, "escape").Tap(frame + 2, kMiddle, 2);
        way.page = "page_pause";
        script.Console(kMenuUp + 980, "dump");
        way.first = kMenuUp + 1010;
    }
    return way;
}

struct Case {
    Place place;
    std::uint64_t seed;
};

// Names the case in test output.
void PrintTo(const Case& c, std::ostream* out) { *out << NameOf(c.place) << " seed " << c.seed; }

class RandomInput : public ProgramRun, public ::testing::WithParamInterface<Case> {};

TEST_P(RandomInput, PlaysWithoutAFault) {
    const Place place = GetParam().place;
    std::uint64_t seed = GetParam().seed;
    if (const char* shift = std::getenv("ZENTAROK_RANDOM_SEED"))
        seed += std::strtoull(shift, nullptr, 10) * 1000;
    Random random(seed);
    Way way = WayTo(place, random);
    const long last = way.first + 2500;
    AddRandomInput(way.script, random, FocusOf(place), way.first, last);
    WriteFile("input.txt", way.script.text);
    if (!way.save.empty())
        WriteSave(0, way.save);

    const long frames = last + 60;
    // A run ends when its frames are drawn, however slowly a busy machine draws them; one that presents no frame for
    // five minutes (a level's build under the sanitizers takes seconds) is taken for a hang, and a sanitizer that
    // handles the abort then prints where it was.
    constexpr int kStallSeconds = 300;
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::vector<std::string> settings = {
        "VORN_PLATFORM=headless", "VORN_SCREEN=1024x600", "VORN_FRAMES=" + std::to_string(frames),
        "VORN_INPUT=" + dir + "/input.txt", "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":handle_abort=1"};
    // A crash of the leak checker itself at exit runs the input once more, from the same saves (ProgramRun.h).
    int status = RunWatchingFrames({program}, settings, kStallSeconds);
    std::string output = Output();

    // A failing run keeps its input and the save it started from beside the test program, for a replay by hand.
    char cwd[4096] = "";
    const std::string kept = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/random-input-" + NameOf(place) +
                             "-" + std::to_string(seed);
    std::string where = std::string(NameOf(place)) + " seed " + std::to_string(seed);
    const bool fault = status != 0 || timedOut;
    unlink((kept + ".txt").c_str());
    unlink((kept + ".save").c_str());
    if (fault) {
        std::ofstream(kept + ".txt") << way.script.text;
        std::string replay = "mkdir -p /tmp/replay/data && ";
        if (!way.save.empty()) {
            WriteSave(0, way.save);
            std::ifstream save(dir + "/data/save_config_0.xml", std::ios::binary);
            std::ofstream(kept + ".save", std::ios::binary) << save.rdbuf();
            replay += "cp " + kept + ".save /tmp/replay/data/save_config_0.xml && ";
        }
        where += "; replay: " + replay;
        for (std::size_t i = 0; i < 3; ++i)
            where += settings[i] + " ";
        where += "VORN_INPUT=" + kept + ".txt VORN_APP_DIR=" + appDir + " VORN_DATA_DIR=/tmp/replay/data/ " + program;
    }
    EXPECT_FALSE(timedOut) << where << "\nno frame for " << kStallSeconds << " s after frame " << FramesPresented()
                           << " of " << frames << "\n" << Report(output);
    EXPECT_EQ(status, 0) << where << "\n" << Report(output);
    if (fault)
        return;

    if (!way.page.empty()) {
        EXPECT_TRUE(DumpShows(output, way.page)) << where << ": " << way.page << " was not shown\n"
                                                 << output.substr(0, 3000);
    }
    if (way.storyLevel > 0 || way.survival) {
        const std::vector<std::string> words = TaggedLine(output, "PLACE");
        ASSERT_EQ(words.size(), 4u) << where << ": the level never came\n" << output.substr(0, 3000);
        EXPECT_EQ(words[1], way.survival ? "survival" : "story") << where;
        EXPECT_EQ(words[2], std::to_string(way.storyLevel)) << where;
        EXPECT_EQ(words[3], "true") << where << ": the map type";
    }
}

// One run a core of an eight-core machine: each seed draws its own way (and, in play, its own level or map, save
// and settings).
const Case kCases[] = {
    {Place::Menus, 1}, {Place::Menus, 2},    {Place::Shop, 3},     {Place::Story, 5},
    {Place::Story, 6}, {Place::Survival, 7}, {Place::Survival, 8}, {Place::Pause, 9},
};

INSTANTIATE_TEST_SUITE_P(Places, RandomInput, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(NameOf(info.param.place)) + "_" + std::to_string(info.param.seed);
                         });

} // namespace
