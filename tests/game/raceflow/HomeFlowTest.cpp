// The road into a level from the boot scene: the home screen, the offline launcher, the redirect scenes,
// the buttons whose scenes do not exist yet, and the privacy page.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RaceFlowFixture.h"
#include "engine/net/NetworkService.h"
#include "engine/platform/Browser.h"
#include "game/raceflow/GameManager.h"

using namespace raceflow_test;

namespace {

// Boots the game and runs until the home screen has started.
struct Home : Game {
    Home() {
        if (!rt.loadScene(0)) throw std::runtime_error("no boot scene");
        host.runFrames(4);
    }
    const std::string canvas = "HomeCanvas";
};

std::vector<std::string> logTexts() {
    std::vector<std::string> out;
    for (const auto& e : engine::Log::entries()) out.push_back(e.text);
    return out;
}

// Whether `expected` appears in `lines` in this order (other lines may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    size_t next = 0;
    for (const auto& l : lines)
        if (next < expected.size() && l == expected[next]) ++next;
    return next == expected.size();
}

struct EnvVar {
    EnvVar(const char* name, const std::string& value) : name(name) { ::setenv(name, value.c_str(), 1); }
    ~EnvVar() { ::unsetenv(name); }
    const char* name;
};

}  // namespace

TEST(HomeFlow, PlayGoesThroughTheOfflineLauncherToLevelOne) {
    Home home;
    ASSERT_EQ(home.rt.activeScene().name, "_PreLoadScene");
    ASSERT_NE(ResourceManager::Instance(), nullptr);
    ResourceManager::Instance()->currentLevel = 3;
    engine::Log::clear();

    home.click(home.canvas + "/PlayButton");
    home.host.runFrames(6);
    EXPECT_EQ(home.rt.activeScene().name, "Level_1");
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 1);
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
    home.host.runSeconds(0.6);
    EXPECT_TRUE(home.active(home.canvas + "/MenuHolder/Menu"));
    std::string grid = home.canvas + "/MenuHolder/Menu/Card/Pages/LevelsPage/Grid";
    // One entry for each of the game's ten levels.
    ASSERT_EQ(home.find(grid)->transform().childCount(), 10);
    home.tapOn(grid + "/LevelUnit");  // level 1, the current one
    home.host.runFrames(2);
    EXPECT_EQ(home.rt.activeScene().name, "Level_1");
}

TEST(HomeFlow, ANewLevelSceneRedirectsToItsLevel) {
    Home home;
    home.rt.loadScene("New Level 2");
    home.host.runFrames(4);
    EXPECT_EQ(home.rt.activeScene().name, "Level_2");
    EXPECT_EQ(ResourceManager::Instance()->currentLevel, 2);
}

TEST(HomeFlow, TheShippedBuildHasARedirectForEveryLevel) {
    engine::Runtime rt;  // the shipped content
    for (int n = 1; n <= 10; ++n) {
        std::string name = "New Level " + std::to_string(n);
        SCOPED_TRACE(name);
        auto info = rt.sceneByName(name);
        ASSERT_TRUE(info);
        std::ifstream in(rt.contentFile(info->path));
        engine::json doc = engine::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded());
        EXPECT_EQ(doc.value("name", ""), name);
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
        Home home;
        if (c.scene != "_PreLoadScene") home.load(c.scene);
        engine::Transform& notice = home.find(c.notice)->transform();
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
        fs::remove(list);
        std::ofstream(list) << doc.dump();
        std::string error;
        ASSERT_TRUE(home.rt.reloadBuildList(error)) << error;
        if (c.scene != "_PreLoadScene") home.load(c.scene);
        if (c.button.find("FinishScreen") != std::string::npos) GameManager::Instance()->EndGame(true);
        auto& network = engine::net::NetworkService::current();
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
    Home home;
    fs::path dir = home.data.path();
    fs::path record = dir / "opened.txt";
    fs::path opener = dir / "opener.sh";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string() << ".tmp'\nmv '"
               << record.string() << ".tmp' '" << record.string() << "'\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    EnvVar browser("VAULTRUN_BROWSER", opener.string());
    EnvVar url("VAULTRUN_PRIVACY_URL", "https://example.org/privacy?lang=en&x=$(id)");

    home.click("HomeCanvas/SettingsButton");
    home.host.runFrames(2);
    home.click("HomeCanvas/MenuHolder/Menu/Card/Pages/SettingsPage/PrivacyButton");
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    // One argument, passed as it stands: no shell ever saw it.
    EXPECT_EQ(text.str(), "1\nhttps://example.org/privacy?lang=en&x=$(id)\n");
}

TEST(HomeFlow, TheBrowserOpensOnlyWebAddresses) {
    EXPECT_TRUE(engine::Browser::isOpenableUrl("https://example.com/vaultrun/privacy"));
    EXPECT_TRUE(engine::Browser::isOpenableUrl("http://example.com"));
    for (const char* bad : {"", "https://", "-h", "file:///etc/passwd", "javascript:alert(1)", "https://a b",
                            "https://a\nb", "ftp://example.com"})
        EXPECT_FALSE(engine::Browser::isOpenableUrl(bad)) << bad;
    engine::Log::setEcho(false);
    EXPECT_FALSE(engine::Browser::openUrl("--version"));
    EnvVar browser("VAULTRUN_BROWSER", "/nonexistent/opener");
    EXPECT_FALSE(engine::Browser::openUrl("https://example.com"));
    engine::Log::setEcho(true);
    EXPECT_EQ(GameManager::privacyUrl(), GameManager::kDefaultPrivacyUrl);
}
