// The road into a level from the boot scene: the home screen, the offline launcher, the redirect scenes,
// the buttons whose scenes do not exist yet, and the privacy page.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RaceFlowFixture.h"
#include "engine/ui/RectTransform.h"
#include "game/raceflow/LevelMapScroll.h"
#include "engine/core/FieldCodecs.h"
#include "engine/net/NetworkService.h"
#include "engine/platform/Browser.h"
#include "engine/ui/Text.h"
#include "game/persistence/Constant.h"
#include "game/persistence/SaveSystem.h"
#include "game/raceflow/GameManager.h"

using namespace raceflow_test;

namespace {

// Boots the game and runs until the home screen has started.
struct Home : Game {
    // A constructor cannot use the fatal ASSERT macros, which return from the function they stand
    // in, so a missing boot scene throws and fails the test instead. The four frames carry the
    // game from scene 0 on to _PreLoadScene.
    Home() {
        if (!rt.loadScene(0)) throw std::runtime_error("no boot scene");
        host.runFrames(4);
    }
    const std::string canvas = "HomeCanvas";
};

// Copies the texts out, so the result is a snapshot: lines logged later, or a cleared log, do not
// change it.
std::vector<std::string> logTexts() {
    std::vector<std::string> out;
    for (const auto& e : engine::Log::entries()) out.push_back(e.text);
    return out;
}

// Whether `expected` appears in `lines` in this order (other lines may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // `next` is the first expected line not yet seen, and one log line can satisfy only one of
    // them. With lines a, x, b and expected a, b it goes 1, 1, 2 and the result is true; b before
    // a stops at 1. An empty expectation is met by any log.
    size_t next = 0;
    for (const auto& l : lines)
        if (next < expected.size() && l == expected[next]) ++next;
    return next == expected.size();
}

// Set for the test's length; a null value leaves the variable unset.
struct EnvVar {
    // The name is kept as a pointer for the destructor, so it must outlive the object; the tests
    // pass literals. An earlier value is overwritten and is not put back afterwards: the
    // destructor leaves the variable unset.
    EnvVar(const char* name, const char* value) : name(name) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // setenv copies the value, so the string may be gone once the constructor returns.
    EnvVar(const char* name, const std::string& value) : EnvVar(name, value.c_str()) {}
    ~EnvVar() { ::unsetenv(name); }
    const char* name;
};

// A browser opener that writes its arguments to a file in `dir`.
struct RecordingOpener {
    // The script writes the number of arguments and the first argument, a line each, to a .tmp
    // file and then renames it. The record therefore appears complete or not at all, and a reader
    // that waits for it to exist never gets half of it. The paths stand in single quotes, so `dir`
    // must not contain one.
    explicit RecordingOpener(const fs::path& dir) : record(dir / "opened.txt"), script(dir / "opener.sh") {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '"
            << record.string() << ".tmp' '" << record.string() << "'\n";
        // Closed before the script can be run: the text has to be written out, and a file still
        // open for writing may be refused for execution.
        out.close();
        fs::permissions(script, fs::perms::owner_all);
    }
    // What the opener was given, waiting up to `patience` for it; empty when it never ran.
    std::string opened(std::chrono::milliseconds patience) const {
        // Polls in steps of 20 ms, so a patience of 200 ms allows ten sleeps. It ends early once
        // the record exists; a test that expects nothing to be opened pays for the whole wait.
        for (auto waited = std::chrono::milliseconds(0); waited < patience && !fs::exists(record);
             waited += std::chrono::milliseconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Without a record the stream fails to open, nothing is copied and the result is the empty
        // string.
        std::ifstream in(record);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path record, script;
};

const std::string kPrivacyButton = "HomeCanvas/MenuHolder/Menu/Card/Pages/SettingsPage/PrivacyButton";

}  // namespace

TEST(HomeFlow, PlayGoesThroughTheOfflineLauncherToLevelOne) {
    Home home;
    ASSERT_EQ(home.rt.activeScene().name, "_PreLoadScene");
    ASSERT_NE(ResourceManager::Instance(), nullptr);
    // Any level but 1 will do: the check for 1 below then proves that the way through PlayButton
    // sets the level, and that it was not simply left over.
    ResourceManager::Instance()->currentLevel = 3;
    // Drops the lines of the boot, so that the sequence checked below can only come from the
    // button press.
    engine::Log::clear();

    home.click(home.canvas + "/PlayButton");
    home.host.runFrames(6);
    EXPECT_EQ(home.rt.activeScene().name, "Level_1");
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 1);
    // The launcher's steps are checked by order alone, so other systems may log between them
    // without breaking the test.
    EXPECT_TRUE(inOrder(logTexts(), {"awake", "try to connect Offline...", "connected succefully",
                                     "start joining", "join succefully", "game started // playerCount: 1"}));
    auto& network = engine::net::NetworkService::current();
    EXPECT_TRUE(network.offlineMode());
    EXPECT_EQ(network.gameVersion(), "0.1");
    EXPECT_TRUE(network.automaticallySyncScene());
    EXPECT_TRUE(network.inRoom());
    EXPECT_TRUE(network.isMasterClient());
    // The persistent resource holder came along; the level's own GameManager took over.
    EXPECT_NE(ResourceManager::Instance(), nullptr);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->transform().parent(), &home.find("LevelUI")->transform());
}

TEST(HomeFlow, TheLevelMapOfTheHomeScreenLoadsAnUnlockedLevel) {
    Home home;
    home.click(home.canvas + "/LevelsButton");
    // The menu gets time to open before an entry in it is tapped.
    home.host.runSeconds(0.6);
    EXPECT_TRUE(home.active(home.canvas + "/MenuHolder/Menu"));
    std::string grid = home.canvas + "/MenuHolder/Menu/Card/Pages/LevelsPage/Grid";
    // One entry for each of the game's thirty levels.
    ASSERT_EQ(home.find(grid)->transform().childCount(), 30);
    home.tapOn(grid + "/LevelUnit");  // level 1, the current one
    home.host.runFrames(2);
    EXPECT_EQ(home.rt.activeScene().name, "Level_1");
}

// Thirty entries do not fit on the page: a drag moves the grid, and only whole entries show.
TEST(HomeFlow, TheLevelMapScrollsToItsLastEntryAndHidesWhatLeavesThePage) {
    Home home;
    home.click(home.canvas + "/LevelsButton");
    home.host.runSeconds(0.6);
    const std::string page = home.canvas + "/MenuHolder/Menu/Card/Pages/LevelsPage";
    auto* scroll = home.component<LevelMapScroll>(page);
    // A reference to the grid's own child list, not a copy; it holds as long as the home scene
    // stays loaded, which it does to the end of this test.
    const auto& entries = home.find(page + "/Grid")->transform().children();
    ASSERT_EQ(entries.size(), 30u);
    // An entry off the page is hidden by a y scale of zero and not by being deactivated, so its
    // active flag would tell nothing here.
    auto shown = [](const engine::Transform* t) { return t->localScale().y > 0; };
    EXPECT_TRUE(shown(entries.front()));
    EXPECT_FALSE(shown(entries.back()));
    // Without this the comparison of offset and maximum after the drag could pass as 0 == 0, with
    // no scrolling at all.
    EXPECT_GT(scroll->maxOffset(), 0.0f);

    const engine::vec2 at = home.component<engine::ui::RectTransform>(page)->worldRect().center();
    home.rt.input().setPointer(true, at);
    home.host.runFrames(1);
    // Twenty moves of 100 make a drag of 2000 upwards, more than the grid can scroll, so the
    // offset has to stop at its maximum. Each move gets a frame of its own, as the scroll follows
    // the pointer frame by frame.
    for (int i = 1; i <= 20; ++i) {
        home.rt.input().movePointer(at + engine::vec2(0, 100.0f * static_cast<float>(i)));
        home.host.runFrames(1);
    }
    // Released where the last move ended (20 * 100 = 2000), so letting go adds no further
    // distance.
    home.rt.input().setPointer(false, at + engine::vec2(0, 2000));
    home.host.runFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), scroll->maxOffset()) << "no further than the last row";
    EXPECT_TRUE(shown(entries.back()));
    EXPECT_FALSE(shown(entries.front()));
    // The keys move it back a row at a time.
    const float bottom = scroll->offset();
    home.rt.input().setKey(engine::Key::Up, true);
    home.host.runFrames(1);
    // The key is down for one frame only. The frame after the release shows that the step is not
    // repeated: the offset is exactly one rowStep from the bottom.
    home.rt.input().setKey(engine::Key::Up, false);
    home.host.runFrames(1);
    EXPECT_FLOAT_EQ(scroll->offset(), bottom - scroll->rowStep);
}

// The redirect scene is only passed through: after four frames the level itself is the active
// scene, and the resource holder carries the number that the redirect named.
TEST(HomeFlow, ANewLevelSceneRedirectsToItsLevel) {
    Home home;
    home.rt.loadScene("New Level 2");
    home.host.runFrames(4);
    EXPECT_EQ(home.rt.activeScene().name, "Level_2");
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 2);
}

TEST(HomeFlow, TheShippedBuildHasARedirectForEveryLevel) {
    // Built without the fixture's content directory, so the build list and scene files read below
    // are the real ones.
    engine::Runtime rt;  // the shipped content
    for (int n = 1; n <= 30; ++n) {
        std::string name = "New Level " + std::to_string(n);
        SCOPED_TRACE(name);
        auto info = rt.sceneByName(name);
        ASSERT_TRUE(info);
        std::ifstream in(rt.contentFile(info->path));
        // The last argument turns exceptions off: a malformed file gives a discarded value, which
        // the assertion below reports under the scene's name.
        engine::json doc = engine::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded());
        EXPECT_EQ(doc.value("name", ""), name);
        // The redirect has to be the first component of the first object. The fallbacks "" and 0
        // match no expected value, as n starts at 1, so a missing field fails too.
        const engine::json& redirect = doc["objects"][0]["components"][0];
        EXPECT_EQ(redirect.value("type", ""), "LevelRedirect");
        EXPECT_EQ(redirect.value("level", 0), n);
    }
}

TEST(HomeFlow, ButtonsForScenesTheBuildLacksShowTheComingSoonNotice) {
    struct Case {
        std::string scene, button, notice;
    };
    const Case cases[] = {
        {"_PreLoadScene", "HomeCanvas/ShopButton", "HomeCanvas/ComingSoonHolder/ComingSoon"},
        {"_PreLoadScene", "HomeCanvas/MultiplayerButton", "HomeCanvas/ComingSoonHolder/ComingSoon"},
        {"Level_2", screen("StartScreen/ShopButton"), screen("ComingSoonHolder/ComingSoon")},
        {"Level_2", screen("StartScreen/MultiplayerButton"), screen("ComingSoonHolder/ComingSoon")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Each case boots afresh, so a notice still moving from the previous button cannot disturb
        // the next one.
        Home home;
        if (c.scene != "_PreLoadScene") home.load(c.scene);
        engine::Transform& notice = home.find(c.notice)->transform();
        // The notice rests at y 480 and is shown at y 300. It is down within 0.5 s of the press,
        // starts back 1.5 s after the press, and is at 480 again by the second check, 2 s after
        // it.
        EXPECT_FLOAT_EQ(notice.localPosition().y, 480);
        home.click(c.button);
        home.host.runSeconds(0.5);
        EXPECT_EQ(home.rt.activeScene().name, c.scene);
        EXPECT_NEAR(notice.localPosition().y, 300, 0.01);
        home.host.runSeconds(1.5);
        EXPECT_NEAR(notice.localPosition().y, 480, 0.01);
    }
}

TEST(HomeFlow, OnceTheBuildHasTheirScenesTheButtonsLoadThem) {
    struct Case {
        std::string scene, button, loads;
    };
    const Case cases[] = {
        {"_PreLoadScene", "HomeCanvas/ShopButton", "Shop"},
        {"_PreLoadScene", "HomeCanvas/MultiplayerButton", "MenuMulti"},
        {"Level_2", screen("StartScreen/ShopButton"), "Shop"},
        {"Level_2", screen("FinishScreen/Card/MultiplayerButton"), "MenuMulti"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Home home;
        // The fixture's build list with stand-ins for the two scenes.
        fs::path list = home.content.dir() / "build.json";
        std::ifstream in(list);
        engine::json doc = engine::json::parse(in);
        in.close();
        doc["scenes"].push_back({{"path", "scenes/FixtureLevel"}, {"name", "Shop"}});
        doc["scenes"].push_back({{"path", "scenes/FixtureLevel"}, {"name", "MenuMulti"}});
        // Removed before it is written, so that the new list is a file of its own: if the entry
        // were a link, writing through it would change the file it leads to.
        fs::remove(list);
        // The temporary stream is destroyed at the end of this statement, which flushes the file
        // before the list is read again on the next lines.
        std::ofstream(list) << doc.dump();
        std::string error;
        // The runtime has already read its list while booting, so the two added scenes count only
        // after this reload.
        ASSERT_TRUE(home.rt.reloadBuildList(error)) << error;
        if (c.scene != "_PreLoadScene") home.load(c.scene);
        // The button on the finish screen can be reached only once the level has ended.
        if (c.button.find("FinishScreen") != std::string::npos) GameManager::Instance()->EndGame(true);
        auto& network = engine::net::NetworkService::current();
        // Offline mode is set before connecting, so that no server is needed. The connection
        // exists only so that the check at the end can tell whether the button dropped it.
        network.setOfflineMode(true);
        network.connectUsingSettings();
        home.host.runFrames(2);
        ASSERT_TRUE(network.isConnected());

        home.click(c.button);
        home.host.runFrames(3);
        EXPECT_EQ(home.rt.activeScene().name, c.loads);
        // The multiplayer menu is entered disconnected; the shop keeps the connection.
        EXPECT_EQ(network.isConnected(), c.loads == "Shop");
    }
}

TEST(HomeFlow, TwoQuickComingSoonRequestsGiveOneSequenceFromTheSecond) {
    Home home;
    engine::Transform& notice = home.find("HomeCanvas/ComingSoonHolder/ComingSoon")->transform();
    // With this press at 0 s and the second at 0.5 s, the first check falls at 1.7 s. The first
    // request alone would have started the notice back at 1.5 s, so a notice still at 300 proves
    // that it was replaced. The second check, at 2.3 s, comes after the return that starts at 2.0
    // s.
    home.click("HomeCanvas/ShopButton");
    home.host.runSeconds(0.5);
    home.click("HomeCanvas/ShopButton");
    // The first request would go back up 1.5 s after it; the second keeps the notice down until 1.5 s after
    // it.
    home.host.runSeconds(1.2);
    EXPECT_NEAR(notice.localPosition().y, 300, 0.01);
    home.host.runSeconds(0.6);
    EXPECT_NEAR(notice.localPosition().y, 480, 0.01);
}

TEST(HomeFlow, ThePrivacyButtonOpensTheConfiguredPageThroughTheOpener) {
    // The & and the $(...) would be acted on by a shell, so the address arrives unchanged only if
    // it is handed over as a plain argument. It is set before the boot, because the home screen
    // decides by it whether to show the button.
    EnvVar url("VAULTRUN_PRIVACY_URL", "https://example.org/privacy?lang=en&x=$(id)");
    Home home;
    // Comes after Home because the script is written into that game's data directory. The browser
    // variable is therefore set after the boot as well, and has to be read when the page is
    // opened.
    RecordingOpener opener(home.data.path());
    EnvVar browser("VAULTRUN_BROWSER", opener.script.string());

    home.click("HomeCanvas/SettingsButton");
    home.host.runFrames(2);
    home.click(kPrivacyButton);
    // One argument, passed as it stands: no shell ever saw it.
    EXPECT_EQ(opener.opened(std::chrono::seconds(4)), "1\nhttps://example.org/privacy?lang=en&x=$(id)\n");
}

// With no usable privacy address there is no page to open: the button is not shown, and pressing it
// anyway opens nothing.
TEST(HomeFlow, WithoutAPrivacyAddressThePrivacyButtonIsHidden) {
    struct Case {
        const char* url;
        bool warned;
    };
    // An unset and an empty address both mean that no page is configured, and stay silent. An
    // address that is set but is not a web address is a mistake in the configuration and is warned
    // of.
    for (Case c : {Case{nullptr, false}, Case{"", false}, Case{"ftp://example.org/privacy", true},
                   Case{"privacy.html", true}}) {
        SCOPED_TRACE(c.url ? std::string("\"") + c.url + "\"" : "unset");
        EnvVar url("VAULTRUN_PRIVACY_URL", c.url);
        Home home;
        RecordingOpener opener(home.data.path());
        EnvVar browser("VAULTRUN_BROWSER", opener.script.string());
        home.click("HomeCanvas/SettingsButton");
        home.host.runFrames(2);

        engine::SceneObject* button = home.rt.findAny(kPrivacyButton);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->activeSelf());
        // The rest of the settings page is there, so it is the button alone that is missing.
        EXPECT_TRUE(home.rt.find("HomeCanvas/MenuHolder/Menu/Card/Pages/SettingsPage/MusicRow"));
        const std::vector<std::string> log = logTexts();
        // The count needs a log that holds this boot only: the third and the fourth case each
        // expect exactly one warning, not a running total.
        EXPECT_EQ(
            std::count(log.begin(), log.end(),
                       "VAULTRUN_PRIVACY_URL is not an http or https address: the privacy button is hidden"),
            c.warned ? 1 : 0);

        // Pressed on the component itself, past the pointer, which a hidden button would not
        // receive.
        button->getComponent<engine::ui::Button>()->press();
        EXPECT_EQ(opener.opened(std::chrono::milliseconds(200)), "");
    }
}

TEST(HomeFlow, TheBrowserOpensOnlyWebAddresses) {
    EXPECT_TRUE(engine::Browser::isOpenableUrl("https://example.com/vaultrun/privacy"));
    EXPECT_TRUE(engine::Browser::isOpenableUrl("http://example.com"));
    // Each entry breaks one rule: nothing at all, no host, an option in place of an address, a
    // scheme other than http or https, or a space or line break inside the address.
    for (const char* bad : {"", "https://", "-h", "file:///etc/passwd", "javascript:alert(1)", "https://a b",
                            "https://a\nb", "ftp://example.com"})
        EXPECT_FALSE(engine::Browser::isOpenableUrl(bad)) << bad;
    // The two failures below are expected, so their log lines are kept off the test's output; the
    // echo goes back on afterwards for the tests that follow.
    engine::Log::setEcho(false);
    EXPECT_FALSE(engine::Browser::openUrl("--version"));
    // The address is good this time and the opener does not exist, so the false comes from the
    // failed start and not from the address check.
    EnvVar browser("VAULTRUN_BROWSER", "/nonexistent/opener");
    EXPECT_FALSE(engine::Browser::openUrl("https://example.com"));
    engine::Log::setEcho(true);
}

TEST(HomeFlow, AProgressFileThatCannotBeReadIsToldOnceOnTheHomeScreen) {
    // A plain Game and not Home: the damaged file and its backup must be in place before the boot
    // scene loads.
    Game game;
    fs::create_directories(playerSaveFile(game.data).parent_path());
    std::filesystem::copy_file(fs::path(VAULTRUN_TESTS_DIR) / "fixtures/nrbf/data_level3.bin",
                               playerSaveFile(game.data).string() + ".backup");
    std::ofstream(playerSaveFile(game.data)) << "not a save";
    ASSERT_TRUE(game.rt.loadScene(0));
    game.host.runFrames(4);
    ASSERT_EQ(game.rt.activeScene().name, "_PreLoadScene");

    const std::string notice = "HomeCanvas/SaveNoticeHolder/SaveNotice";
    ASSERT_TRUE(game.active(notice));
    const std::string text = game.component<engine::ui::Text>(notice + "/Message")->text();
    // A search with rfind from position 0 can match only at the start, so 0 means "begins with".
    // The name of the kept file goes on after "damaged-" with a part that is not fixed, which
    // rules out comparing the whole text.
    EXPECT_EQ(
        text.rfind("Your progress could not be read, so the last good copy is used. The unreadable file is "
                   "kept as PlayerData.saved.damaged-",
                   0),
        0u)
        << text;
    // The level comes from the backup, whose profile is at level 3; a fresh profile would say 1.
    EXPECT_EQ(SaveSystem::LoadPlayerData().lastLevel, "3");

    game.tapOn(notice);
    EXPECT_FALSE(game.active(notice));
    // Told once: the next visit of the home screen has nothing to say.
    game.load("_PreLoadScene");
    EXPECT_FALSE(game.active(notice));
}

TEST(HomeFlow, ASaveThatFailsAtTheFinishIsToldOnTheFinishScreen) {
    Home home;
    home.load("Level_1");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with EFBIG instead, the "File too large" of the notice.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    // Only the soft limit drops to zero. The hard limit stays as it was, so the process may raise
    // the soft one again without special rights.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    GameManager::Instance()->EndGame(true);  // unlocks level 2, which cannot be written
    // Put back straight after the one call that must fail: the limit holds for the whole process
    // and would break every later write to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    home.host.runFrames(1);

    const std::string notice = screen("SaveNoticeHolder/SaveNotice");
    EXPECT_TRUE(home.active(screen("FinishScreen")));
    ASSERT_TRUE(home.active(notice));
    EXPECT_EQ(home.component<engine::ui::Text>(notice + "/Message")->text(),
              "Your progress could not be saved (File too large).");
    // The next save goes through, and the notice goes.
    SaveSystem::SaveData(GameData::SettingData{}, Constant::SETTING_DATA_FILE);
    home.host.runFrames(1);
    EXPECT_FALSE(home.active(notice));
    // The unlock outlived the failed write, although the only save made by the test since then was
    // that of the settings.
    EXPECT_EQ(SaveSystem::LoadPlayerData().lastLevel, "2");
}
