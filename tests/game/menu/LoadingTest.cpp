// The loading screen: its random plate and hint, the dots and the prompt, the auto-aim question and its gate,
// and the offer flow driven by a test offer wall (the test answers in its place) with a loopback icon server.

#include "engine/base/RNG.h"
#include "engine/network/Network.h"
#include "engine/system/Registry.h"
#include "game/menu/Loading.h"
#include "game/services/Services.h"
#include "gui/Screen.h"
#include "tests/engine/network/TrickleServer.h"
#include "tests/game/menu/LoopbackHttpServer.h"
#include "tests/game/shell/ShellTestSupport.h"
#include "tests/game/support/RecordingOfferWall.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

using namespace KrellixAI;

using KrellixAI::Tapjoy;

namespace {

// Drives the loading screen by hand, with Update standing in for the frames, and checks its state,
// its dots and its scripts. Tests of the auto-aim question write the script first, then create the
// question and wait at the gate, in most cases on a second thread as a preload would. The offer
// tests move the screen through its chain of states, from the request to the offer shown or to
// NoOffer, with Update taking the steps and SetLoaded letting a received offer go on. Scripts
// record what they were called with in a global string, which Global reads back.
class LoadingScreen : public ShellTest::ShellFixture {
protected:
    void WriteScript(const std::string& name, const std::string& text) {
        SystemTest::WriteHostFile(SystemTest::UseTestFolders().app + name, text);
    }
    std::string Global(Mivo::Screen* screen, const char* name) {
        lua_State* L = screen->GetLua()->GetState();
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        // The text is copied before the pop, since Lua may free a string that is no longer on its
        // stack. A global that is neither string nor number reads as empty.
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        return value;
    }
};

TEST_F(LoadingScreen, ThePlateAndTheHintFollowTheGeneratorsFirstTwoValues) {
    for (uint32_t seed : {1u, 2u, 77u}) {
        Vorn::g_rng.Seed(seed);
        // A second generator with the same seed foretells the values the constructor will draw.
        // The order counts: the plate takes the first value and the hint the second, so an extra
        // draw before or between them would break the match.
        Vorn::RNG replay(seed);
        uint32_t plateValue = replay.GetInt();
        uint32_t hintValue = replay.GetInt();
        Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
        EXPECT_EQ(loading->GetPlateIndex(), int(plateValue % 3));
        EXPECT_EQ(loading->GetHintIndex(), int(hintValue % 36));
    }
    // Fixed points in the two tables: 7 % 3 picks plate 1 and 40 % 36 picks hint 4.
    EXPECT_STREQ(Loading::kPlates[7 % 3], "plate/loading_2.@linear");
    EXPECT_EQ(Loading::GetHint(40 % 36), "you can get permanent perks in the shop.");
}

TEST_F(LoadingScreen, TheWebSiteHintEndsWithTheSetting) {
    Vorn::g_registry->SetString(Loading::kWebsiteSetting, "https://zentarok.example");
    EXPECT_EQ(Loading::GetHint(23), "for more hints and information visit https://zentarok.example");
    // The hints run from 0 to 35; an index one past the end gives an empty text.
    EXPECT_EQ(Loading::GetHint(36), "");
}

TEST_F(LoadingScreen, TheHintsAboutToughEnemiesAreSpelledRight) {
    EXPECT_EQ(Loading::GetHint(21), "use high damage-dealing weapons to eliminate tough enemies.");
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(Loading::GetHint(i).find("tought"), std::string::npos) << "hint " << i;
}

TEST_F(LoadingScreen, OnlyTheFirstLoadingScreenOfARunShowsNoHint) {
    // Both screens exist before either is asked, so being first is settled when a screen is made.
    Vorn::SmartPtr<Loading> first = new Loading(0, Services::None());
    Vorn::SmartPtr<Loading> second = new Loading(1, Services::None());
    EXPECT_TRUE(first->IsFirstLoading());
    EXPECT_FALSE(second->IsFirstLoading());
    // A screen made with 1 starts with its gate closed, and no question is there to open it, so
    // the test does.
    second->ReleaseGate();
}

TEST_F(LoadingScreen, TheDotsLightOneByOneAndBlinkWithThePromptOnceLoaded) {
    Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
    loading->Update(0.1f);
    // The phase time runs four times as fast as the clock, 0.1 s giving 0.4, so a phase lasts a
    // quarter of a second. The alpha 89.76 is 255 times 0.352, the value of 3t² - 2t³ at t = 0.4.
    EXPECT_NEAR(loading->GetPhaseTime(), 0.4f, 1e-6);
    EXPECT_NEAR(loading->GetDotAlpha(0), 89.76f, 0.01f);

    // Unloaded, the dots go round: phases 0, 1, 2, 3 and back to 0.
    int phases[8];
    for (int& phase : phases) {
        // 0.26 s adds 1.04 to the phase time, just over one phase, so each update moves the dots
        // on by exactly one.
        loading->Update(0.26f);
        phase = loading->GetDotPhase();
    }
    EXPECT_EQ(std::vector<int>(phases, phases + 8), (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_FALSE(loading->IsFinished());

    // Loaded in the quiet state: phase 4 at once, then the prompt and the dots blink 4, 5, 4, 5.
    loading->SetLoaded(true);
    loading->Update(0.26f);
    EXPECT_EQ(loading->GetDotPhase(), 5);
    EXPECT_TRUE(loading->IsFinished());
    loading->Update(0.26f);
    EXPECT_EQ(loading->GetDotPhase(), 4);
}

TEST_F(LoadingScreen, LoadedFlagAndFinishByState) {
    struct Case {
        const char* what;
        unsigned state;
        int phase;
        float time;
        bool loadedBefore;
        bool setLoaded;
        int phaseAfter;        // after Update(0)
        float promptAfter;     // -1: not looked at
        bool loadedAfter;
        bool finished;
    } cases[] = {
        {"loaded during the gameplay preload: phase 4, no jump of time", Loading::State::Continue, 1, 0.5f, false, true,
         4, 127.5f, true, true},
        {"unloading is refused outside the quiet states", Loading::State::Continue, 1, 0.5f, true, false, 1, -1, true,
         true},
        {"unloading in the idle state", Loading::State::Idle, 2, 0.5f, true, false, 2, -1, false, false},
        {"idle and phase 3 is finished whether loaded or not", Loading::State::Idle, 3, 0.5f, false, false, 3, 0,
         false, true},
        {"a pending offer keeps the dots cycling", Loading::State::OfferReceived, 1, 0.5f, false, true, 1, 0, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
        if (c.loadedBefore) {
            // The flag is set while the screen is still in its first state. It has to come before
            // the state and the phase of the case, because a loaded quiet screen jumps to phase 4
            // and would overwrite them.
            loading->SetLoaded(true);
            loading->Update(0);
        }
        // Idle needs no call, being the state a new screen starts in.
        if (c.state == Loading::State::Continue)
            loading->SetContinueState();
        else if (c.state == Loading::State::OfferReceived)
            loading->SetState(Loading::State::OfferReceived);
        loading->SetDotPhase(c.phase, c.time);
        loading->SetLoaded(c.setLoaded);
        // No time passes, so a change of phase can come from the loaded flag alone.
        loading->Update(0);
        EXPECT_EQ(loading->GetDotPhase(), c.phaseAfter);
        if (c.promptAfter >= 0) {
            // At time 0.5 the prompt is at half of 255, that is 127.5. The jump from phase 1 to 4
            // has therefore kept the time; a restart from 0 would give another alpha.
            EXPECT_NEAR(loading->GetPromptAlpha(), c.promptAfter, 0.01f);
        }
        EXPECT_EQ(loading->IsLoaded(), c.loadedAfter);
        EXPECT_EQ(loading->IsFinished(), c.finished);
    }
}

TEST_F(LoadingScreen, TheQuestionTakesTouchesWithIdOneUntilItsScriptReleasesTheGate) {
    // The script calls Release twice in a row, so the second call must be harmless on a gate that
    // is already open. The touch id is written down too, because the screen's own touch calls
    // carry none and the 1 is added on the way.
    WriteScript("menu/autoaim.lua",
                "touches = ''\n"
                "function Screen:OnTouchDown(x, y, id) touches = touches .. 'down ' .. x .. ',' .. y .. ',' .. id .. ';' end\n"
                "function Screen:OnTouchUp(x, y, id)\n"
                "  touches = touches .. 'up ' .. id .. ';'\n"
                "  callback:Release() callback:Release()\n"
                "end\n");
    Vorn::SmartPtr<Loading> loading = new Loading(1, Services::None());
    EXPECT_FALSE(loading->IsGateOpen());
    // The second thread plays the preload: it puts the question up, blocks at the gate and reports
    // the level loaded only after being let through. This thread keeps the part of the player.
    std::thread preload([&] {
        loading->SetContinueState();
        loading->CreateAutoAimScreen();
        loading->WaitAtGate();
        loading->SetLoaded(true);
    });
    // The question is made on the other thread, so touches sent before it is shown would not reach
    // its script.
    while (!loading->IsQuestionShown())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The pointer is taken while the question is up. After the release GetQuestionScreen gives
    // null, but the script's record is still read through this pointer.
    Mivo::Screen* question = loading->GetQuestionScreen();
    ASSERT_NE(question, nullptr);
    loading->OnTouchDown(10, 20);
    loading->OnTouchUp(10, 20);
    // Joining first makes sure SetLoaded has run before IsFinished is checked below.
    preload.join();
    EXPECT_EQ(Global(question, "touches"), "down 10,20,1;up 1;");
    EXPECT_TRUE(loading->IsGateOpen());
    EXPECT_FALSE(loading->IsQuestionShown());
    EXPECT_EQ(loading->GetQuestionScreen(), nullptr) << "no longer drawn, updated or touched";
    EXPECT_TRUE(loading->IsFinished());
}

TEST_F(LoadingScreen, AQuestionScriptThatCannotAnswerLetsTheLevelLoad) {
    // In none of these cases is there a handler that could call Release: the file is absent, or
    // the error stops the script before Update is defined, or it defines no handler at all. The
    // screen has to open the gate itself.
    struct Case {
        const char* what;
        const char* script;   // null: no file
    } cases[] = {
        {"no script", nullptr},
        {"an error before any handler", "error('broken')\nfunction Screen:Update(dt) callback:Release() end\n"},
        {"a script without handlers", "x = 1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the script of the case before, so that a null script really means no file.
        std::filesystem::remove(SystemTest::UseTestFolders().app + "menu/autoaim.lua");
        if (c.script)
            WriteScript("menu/autoaim.lua", c.script);
        // The capture has to be in place before the question is created, as the message comes from
        // that attempt.
        SystemTest::ConsoleCapture console;
        Vorn::SmartPtr<Loading> loading = new Loading(1, Services::None());
        std::thread preload([&] {
            loading->CreateAutoAimScreen();
            loading->WaitAtGate();
        });
        // This join returns only if the gate was opened; a gate left closed shows as a hang here
        // and not as a failed check.
        preload.join();
        EXPECT_TRUE(loading->IsGateOpen());
        EXPECT_TRUE(console.Contains("loading goes on"));
    }
}

TEST_F(LoadingScreen, OnDownloadChoosesTheDownloadAndOnContinueGoesOn) {
    WriteScript("menu/autoaim.lua", "function Screen:Update(dt) callback:OnDownload() callback:Release() end\n");
    Vorn::SmartPtr<Loading> loading = new Loading(1, Services::None());
    loading->SetContinueState();
    loading->CreateAutoAimScreen();
    // Nobody waits at the gate here, so one thread is enough: a single Update runs the script's
    // own Update, which chooses the download and then releases.
    loading->Update(0.01f);
    EXPECT_TRUE(loading->IsGateOpen());
    EXPECT_TRUE(loading->IsDownloadChosen());
    // The screen counts as finished although SetLoaded was never called.
    EXPECT_TRUE(loading->IsFinished());
}

// --- the offer flow ----------------------------------------------------------------------------------------

class OfferFlow : public LoadingScreen {
protected:
    // Adds the network and an offer script to the base fixture. The script's functions append
    // their name and argument to one string, so a test can check the order of the calls as well as
    // their values.
    void SetUp() override {
        LoadingScreen::SetUp();
        Vorn::Network::Init();
        WriteScript("menu/featureapp.lua", "calls = ''\n"
                                           "function SetCash(v) calls = calls .. 'cash ' .. v .. ';' end\n"
                                           "function SetTitle(v) calls = calls .. 'title ' .. v .. ';' end\n"
                                           "function SetPrice(v) calls = calls .. 'price ' .. v .. ';' end\n"
                                           "function SetIcon(v) calls = calls .. 'icon ' .. v .. ';' end\n"
                                           "function ShowFeatureApp() calls = calls .. 'show;' end\n");
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the network goes before the folders and
        // globals of the base fixture.
        Vorn::Network::ReleaseInstance();
        LoadingScreen::TearDown();
    }
    Tapjoy::FeaturedApp Offer(const std::string& appId, const std::string& icon) {
        Tapjoy::FeaturedApp app;
        app.cashAmount = 250;
        app.price = "0.99";
        app.iconAddress = icon.c_str();
        app.title = "Gloop";
        app.storeAddress = "https://store.example/gloop";
        app.appId = appId.c_str();
        return app;
    }
    // Updates until the state leaves from (or the guard against a hang runs out).
    void UpdateUntilNot(Loading& loading, unsigned from) {
        // The state is looked at before each Update, so the screen stops in the first state after
        // the one given. If it has left that state already, nothing is updated at all, which lets
        // callers list states the screen may have passed.
        VornTest::Eventually([&] {
            if (loading.GetState() != from)
                return true;
            loading.Update(0.01f);
            return false;
        });
    }
    // The files of the data folder (the save folder lives there, flat).
    static std::vector<std::string> DataFiles() {
        std::vector<std::string> names;
        // Searching backwards from position 0 tests whether the path begins with the app folder.
        // Files there, such as the scripts the tests write, are left out, and what remains is what
        // the screen itself has stored.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(SystemTest::UseTestFolders().root))
            if (entry.is_regular_file() &&
                entry.path().string().rfind(SystemTest::UseTestFolders().app, 0) != 0)
                names.push_back(entry.path().filename().string());
        return names;
    }
    // A server per test, so its list of requests holds that test's fetches alone.
    MenuTest::LoopbackHttpServer server;
};

TEST_F(OfferFlow, WithoutAnOfferWallTheRequestEndsInNoOffer) {
    Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
    loading->SetState(Loading::State::RequestOffer);
    // With no wall to ask, a single Update takes the request straight to NoOffer and does not wait
    // for an answer.
    loading->Update(0.01f);
    EXPECT_EQ(loading->GetState(), Loading::State::NoOffer);
    loading->SetLoaded(true);
    // NoOffer is a quiet state, so the loaded screen goes to phase 4, and 0.3 s is more than a
    // phase, which brings it to 5.
    loading->Update(0.3f);
    EXPECT_EQ(loading->GetDotPhase(), 5) << "the prompt blinks";
}

// The offer comes from the wall the screen was handed: its request goes there, its answers arrive while the screen
// waits, and a wall that declines or has nothing ends the flow in NoOffer.
TEST_F(OfferFlow, TheOfferWallHandedInIsAskedAndAnswers) {
    struct Case {
        const char* what;
        bool accepted;                                    // the wall takes the request
        std::function<void(GameTest::RecordingOfferWall&)> answer;
        unsigned after;
    } cases[] = {
        {"an offer", true, [&](auto& wall) { wall.NotifyFeaturedApp(Offer("gloop7", server.Url("/i/gloop.png"))); },
         Loading::State::OfferReceived},
        {"nothing to offer", true, [](auto& wall) { wall.NotifyFeaturedAppUnavailable(); }, Loading::State::NoOffer},
        {"a declined request", false, [](auto&) {}, Loading::State::NoOffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the screen, so the wall outlives it even when a check ends the test
        // early.
        GameTest::RecordingOfferWall wall;
        wall.featuredAnswer = c.accepted;
        Services services;
        services.offers = wall.Manager();
        Vorn::SmartPtr<Loading> loading = new Loading(0, services);
        loading->SetState(Loading::State::RequestOffer);
        loading->Update(0.01f);
        EXPECT_EQ(wall.TakeLog(), std::vector<std::string>{"featured app"});
        EXPECT_EQ(loading->GetState(), c.accepted ? Loading::State::AwaitOffer : Loading::State::NoOffer);
        // The answer changes the state inside the callback, with no Update in between. A declined
        // request has already ended in NoOffer, and its empty answer leaves it there.
        c.answer(wall);
        EXPECT_EQ(loading->GetState(), c.after);
        loading = nullptr;
        // The ended screen has left the wall: an answer now reaches no one.
        wall.NotifyFeaturedAppUnavailable();
    }
}

TEST_F(OfferFlow, AnOfferIsFetchedFilledAndShownOnceLoaded) {
    // Only the .png exists on the server, while the offer below names a .jpg: the screen must
    // change the extension before it fetches.
    server.Set("/icons/gloop.png", {200, "PNGDATA", -1});
    Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
    loading->SetState(Loading::State::AwaitOffer);
    loading->OnFeaturedApp(Offer("gloop7", server.Url("/icons/gloop.jpg")));
    ASSERT_EQ(loading->GetState(), Loading::State::OfferReceived);
    EXPECT_EQ(std::string(loading->GetOffer().iconAddress.c_str()), server.Url("/icons/gloop.png"));
    // The offer is held back while the level loads; this Update must leave the state alone.
    loading->Update(0.01f);
    EXPECT_EQ(loading->GetState(), Loading::State::OfferReceived) << "waits for the end of loading";

    loading->SetLoaded(true);
    loading->Update(0.01f);
    EXPECT_EQ(loading->GetState(), Loading::State::DownloadIcon);
    // The states are left one at a time: the icon is fetched, the offer's screen opened, its
    // fields filled and the offer shown. The fetch may take many updates, so the number of steps
    // is not fixed.
    UpdateUntilNot(*loading, Loading::State::DownloadIcon);
    UpdateUntilNot(*loading, Loading::State::OpenOffer);
    UpdateUntilNot(*loading, Loading::State::OfferReady);
    ASSERT_EQ(loading->GetState(), Loading::State::OfferShown);
    EXPECT_EQ(std::string(loading->GetIconFile().c_str()), "save/gloop7.png");
    // The fields are filled before the offer is shown, the price gets its label in front, and the
    // icon is handed over as a path in the save folder.
    EXPECT_EQ(Global(loading->GetOfferScreen(), "calls"),
              "cash 250;title Gloop;price PRICE: 0.99;icon save/gloop7.png;show;");
    // On disk the save folder is flat: save/gloop7.png is stored as save_gloop7.png.
    EXPECT_EQ(SystemTest::ReadHostFile(SystemTest::UseTestFolders().data + "save_gloop7.png"), "PNGDATA");
    EXPECT_EQ(server.Requests(), (std::vector<std::string>{"/icons/gloop.png"}));
}

// The screen's end (leaving the game during loading) cancels an icon fetch under way at once: here no deadline
// would end it, and the screen goes long before a server that sends a byte just inside every time-out would have
// finished.
TEST_F(OfferFlow, TheScreensEndCancelsAnIconFetchUnderWay) {
    NetTest::TrickleServer trickle("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", std::chrono::milliseconds(100),
                                   600);
    Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
    loading->SetIconDeadline(0);
    loading->SetState(Loading::State::AwaitOffer);
    loading->OnFeaturedApp(Offer("gloop7", "http://" + trickle.Address() + "/icons/gloop.png"));
    loading->SetLoaded(true);
    loading->Update(0.01f);
    ASSERT_EQ(loading->GetState(), Loading::State::DownloadIcon);
    // Waiting until the server has the request makes sure the screen ends in the middle of a fetch
    // and not before it began.
    ASSERT_TRUE(trickle.WaitForRequest(std::chrono::seconds(30)));
    loading = nullptr;
    ASSERT_TRUE(trickle.WaitForEnds(std::chrono::seconds(90)));
    // The connection was closed from the client's side, and the check after it shows that the part
    // already received left no file behind.
    EXPECT_EQ(trickle.ClosedByClient(), 1) << "the fetch went before the server ran out";
    EXPECT_TRUE(DataFiles().empty());
}

TEST_F(OfferFlow, AnIconAlreadyThereIsUsedWithoutARequest) {
    // The icon's file name comes from the app id alone, so this older file already counts as the
    // icon of gloop7.
    SystemTest::WriteHostFile(SystemTest::UseTestFolders().data + "save_gloop7.png", "OLD");
    Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
    loading->SetState(Loading::State::AwaitOffer);
    loading->OnFeaturedApp(Offer("gloop7", server.Url("/icons/gloop.png")));
    loading->SetLoaded(true);
    for (unsigned state : {Loading::State::OfferReceived, Loading::State::DownloadIcon, Loading::State::OpenOffer,
                           Loading::State::OfferReady})
        UpdateUntilNot(*loading, state);
    EXPECT_EQ(loading->GetState(), Loading::State::OfferShown);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(OfferFlow, UnusableOffersEndInNoOfferAndWriteNothing) {
    // The flag received tells when an offer fails: false for one refused on arrival because of its
    // app id or address, true for one that is accepted and fails at its download.
    struct Case {
        const char* what;
        std::string appId;
        std::string icon;
        bool received;
    } cases[] = {
        {"an app id that climbs out of the save folder", "../../evil", server.Url("/icons/gloop.png"), false},
        {"an app id with a separator", "a/b", server.Url("/icons/gloop.png"), false},
        {"an absolute app id", "/tmp/evil", server.Url("/icons/gloop.png"), false},
        {"an icon address without an extension", "gloop7", server.Url("/icons/gloop"), false},
        {"an icon the server does not have", "gloop8", server.Url("/icons/missing.png"), true},
        {"a truncated icon", "gloop9", server.Url("/icons/short.png"), true},
    };
    // The body is 3 bytes long but 100 are announced, so the transfer ends short and must not be
    // stored as an icon.
    server.Set("/icons/short.png", {200, "PNG", 100});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
        loading->SetState(Loading::State::AwaitOffer);
        loading->OnFeaturedApp(Offer(c.appId, c.icon));
        EXPECT_EQ(loading->GetState(), c.received ? Loading::State::OfferReceived : Loading::State::NoOffer);
        loading->SetLoaded(true);
        // Offers refused on arrival are in NoOffer by now, and both calls return at once for them;
        // the others go through the failing download.
        UpdateUntilNot(*loading, Loading::State::OfferReceived);
        UpdateUntilNot(*loading, Loading::State::DownloadIcon);
        EXPECT_EQ(loading->GetState(), Loading::State::NoOffer);
        EXPECT_EQ(loading->GetOfferScreen(), nullptr);
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(DataFiles().empty()) << DataFiles().front();
}

TEST_F(OfferFlow, AnOfferArrivingOutsideTheWaitIsIgnored) {
    Vorn::SmartPtr<Loading> loading = new Loading(0, Services::None());
    loading->SetContinueState();
    loading->OnFeaturedApp(Offer("gloop7", server.Url("/icons/gloop.png")));
    // The notice that nothing is available is ignored like the offer itself: either one, if
    // heeded, would have moved the state away from Continue. The empty app id shows that the offer
    // was not stored either.
    loading->OnFeaturedAppUnavailable();
    EXPECT_EQ(loading->GetState(), Loading::State::Continue);
    EXPECT_EQ(std::string(loading->GetOffer().appId.c_str()), "");
}

} // namespace
