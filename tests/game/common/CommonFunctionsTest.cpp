// Shared helpers and device services: child clean-up, screen-space placing, click sounds, enum and
// dictionary look-ups, JSON import, text download and the reachability probe on a loopback server,
// the local date and the vibration bridge.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

#include "LoopbackHttpServer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Toggle.h"
#include "game/common/CommonFunctions.h"
#include "game/common/DeviceLocale.h"
#include "game/common/InternetChecker.h"
#include "game/common/SoundController.h"
#include "game/common/SystemDateTime.h"
#include "game/common/Vibrator.h"
#include "support/TempDataDir.h"

using engine::vec3;
using namespace common_test;

// DOWN is the fallback in the ParseEnum test. It is not the zero member, so a fallback result
// can't be confused with a value-initialised Heading.
enum class Heading { RIGHT = 0, LEFT = 1, UP = 2, DOWN = 3 };

// Supplies the name table for Heading. A specialisation has to be declared before the first use
// that would instantiate the template, and in a namespace that encloses it, so it stands outside
// the unnamed one.
template <>
struct BaseCommon::EnumNames<Heading> {
    static constexpr std::pair<std::string_view, Heading> members[] = {
        {"RIGHT", Heading::RIGHT}, {"LEFT", Heading::LEFT}, {"UP", Heading::UP}, {"DOWN", Heading::DOWN}};
};

namespace {

using BaseCommon::CommonFunctions;

// A component to own the routines under test.
class RoutineOwner : public engine::Component {};

// The defaults differ from the values in the JSON test, so a field that was read can be told from
// one left alone. describe ties each JSON key to its member.
struct Profile {
    std::string name = "anon";
    int level = 1;
    float speed = 2.5f;
    void describe(engine::Fields& f) { f.field("name", name).field("level", level).field("speed", speed); }
};

// Owns a runtime and host for each test, and undoes the process-wide settings that tests change,
// so that one test's clock, resolver or probe address can't reach the next.
class CommonFunctionsTest : public testing::Test {
protected:
    CommonFunctionsTest() : host(rt) {
        engine::Log::setEcho(false);
        // Starting from an empty log lets tests count entries or expect none at all.
        engine::Log::clear();
        owner = rt.createObject("Owner")->addComponent<RoutineOwner>();
    }
    // Runs after a failed ASSERT too, so the resets belong here and not at the end of a test.
    // Dropping the plugin makes the next Vibrator look up its device afresh.
    ~CommonFunctionsTest() override {
        engine::Log::setEcho(true);
        BaseCommon::DeviceLocale::setDateSeparator(std::nullopt);
        SystemDateTime::setClock(nullptr);
        InternetChecker::setProbeAddress(std::nullopt);
        BaseCommon::DeviceBridge::setResolver(nullptr);
        Vibrator::plugin.reset();
    }

    // Runs frames (with real time passing, for the server) until `done` or five seconds.
    bool runUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            host.runFrames(1);
            // Frames alone would spin through without giving the server thread and the network
            // time to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asks once more instead of returning false on time-out, so a condition met in the very
        // last frame still counts.
        return done();
    }

    // Returns every text the callback received, so a test comparing with a one-element list also
    // catches a repeated callback. The list is empty if nothing came in time.
    std::vector<std::string> download(const std::string& url) {
        // Shared with the callback, because the routine may still be running after a time-out and
        // would otherwise write to a dead local.
        auto got = std::make_shared<std::vector<std::string>>();
        owner->startRoutine(CommonFunctions::DownloadText(url, [got](const std::string& text) { got->push_back(text); }));
        runUntil([got] { return !got->empty(); });
        // Two further frames give a wrongly repeated callback the chance to show up.
        host.runFrames(2);
        return *got;
    }

    // Gives the answer only if exactly one arrived. No answer and several answers both become
    // nullopt, which equals neither expected value.
    std::optional<bool> probe() {
        auto answer = std::make_shared<std::vector<bool>>();
        owner->startRoutine(InternetChecker::CheckInternetConnection([answer](bool ok) { answer->push_back(ok); }));
        runUntil([answer] { return !answer->empty(); });
        host.runFrames(2);
        if (answer->size() != 1) return std::nullopt;
        return answer->front();
    }

    // Must stay above host, which is constructed from it.
    engine::Runtime rt;
    engine::HeadlessHost host;
    RoutineOwner* owner = nullptr;
};

// A port with nothing listening on it: bound, then closed again.
int closedPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port is 0 and bind picks a free one. getsockname then reads back
    // which it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(CommonFunctionsTest, ChildCleanUpTakesEveryChildAtTheEndOfTheFrame) {
    // The first round uses DeleteAllChildren, the second ClearChilds, which also hands back the
    // transform it was given.
    for (bool chained : {false, true}) {
        engine::SceneObject* parent = rt.createObject("Parent");
        for (int i = 0; i < 4; ++i) rt.createObject("Child", &parent->transform());
        if (chained) EXPECT_EQ(CommonFunctions::ClearChilds(&parent->transform()), &parent->transform());
        else CommonFunctions::DeleteAllChildren(&parent->transform());
        // Removal is deferred: straight after the call all four children are still attached and
        // active, and they go when the frame is run.
        EXPECT_EQ(parent->transform().childCount(), 4);
        EXPECT_TRUE(parent->transform().child(3)->sceneObject().activeInHierarchy());
        host.runFrames(1);
        EXPECT_EQ(parent->transform().childCount(), 0) << chained;
    }
    CommonFunctions::DeleteAllChildren(nullptr);
    EXPECT_EQ(CommonFunctions::ClearChilds(nullptr), nullptr);
}

TEST_F(CommonFunctionsTest, WorldToUISpaceLiesOverTheWorldPointOnScreen) {
    engine::SceneObject* cameraObject = rt.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    auto* canvas = rt.createObject("Canvas")->addComponent<engine::ui::Canvas>();
    // No frame has run yet, so the canvas is brought up to date by hand before positions are
    // converted to its space.
    engine::ui::Canvas::forceUpdateCanvases();

    // The camera sits at the origin with no rotation, so a point on its forward axis must land in
    // the middle of the screen.
    const vec3 ahead = CommonFunctions::WorldToUISpace(canvas, vec3(0, 0, 10));
    EXPECT_NEAR(ahead.x, engine::Screen::width() / 2.0f, 0.01f);
    EXPECT_NEAR(ahead.y, engine::Screen::height() / 2.0f, 0.01f);
    EXPECT_EQ(ahead.z, 0);
    const vec3 aside(3, -2, 12);
    const vec3 placed = CommonFunctions::WorldToUISpace(canvas, aside);
    // Off the axis there is no obvious answer, so the camera's own projection serves as the
    // reference.
    const vec3 screen = camera->worldToScreenPoint(aside);
    EXPECT_NEAR(placed.x, screen.x, 0.01f);
    EXPECT_NEAR(placed.y, screen.y, 0.01f);
    EXPECT_EQ(CommonFunctions::WorldToUISpace(nullptr, aside), vec3(0));
}

TEST_F(CommonFunctionsTest, ClickSoundsAreAddedOncePerCallAndPlayTheSoundFromTheStart) {
    auto* button = rt.createObject("Button")->addComponent<engine::ui::Button>();
    auto* toggle = rt.createObject("Toggle")->addComponent<engine::ui::Toggle>();
    CommonFunctions::AddBtnSound({button}, {toggle});  // no SoundController yet: nothing
    EXPECT_EQ(button->onClick.listenerCount(), 0);

    engine::SceneObject* sounds = rt.createObject("Sounds");
    auto* source = sounds->addComponent<engine::AudioSource>();
    // With play-on-awake off, the source is silent until a listener plays it, which gives the
    // isPlaying checks their meaning.
    source->setPlayOnAwake(false);
    source->setClip(rt.assets().load<engine::AudioClip>("sounds/click"));
    sounds->addComponent<SoundController>()->btnClickAudioSource = source;
    CommonFunctions::AddBtnSound({button, nullptr}, {toggle});
    CommonFunctions::AddBtnSound({button}, {});
    // The first call added nothing, the second one listener to each control while skipping the
    // null button, and the third another to the button: 2 and 1.
    EXPECT_EQ(button->onClick.listenerCount(), 2);  // two plays per click
    EXPECT_EQ(toggle->onValueChanged.listenerCount(), 1);

    EXPECT_FALSE(source->isPlaying());
    button->press();
    EXPECT_TRUE(source->isPlaying());
    // Both listeners have run by now and no frame has passed, so the time is still at the start.
    EXPECT_FLOAT_EQ(source->time(), 0);
    source->stop();
    // Sets the opposite of the current value, since setting the same one would raise no event and
    // play nothing.
    toggle->setIsOn(!toggle->isOn());
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(CommonFunctionsTest, ParseEnumReadsNamesInAnyCaseAndNumbersOfMembers) {
    // Surrounding spaces and case are ignored, but the whole name must match, so "RIGHTS" fails. A
    // number counts only if it is a member's value: "2" gives UP, while "9" and "-1" give the
    // fallback.
    const std::pair<const char*, Heading> cases[] = {
        {"right", Heading::RIGHT}, {"RIGHT", Heading::RIGHT}, {" Left ", Heading::LEFT}, {"dOwN", Heading::DOWN},
        {"2", Heading::UP},        {"", Heading::DOWN},       {"sideways", Heading::DOWN}, {"9", Heading::DOWN},
        {"RIGHTS", Heading::DOWN}, {"-1", Heading::DOWN},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CommonFunctions::ParseEnum(text, Heading::DOWN), expected) << '"' << text << '"';
}

TEST_F(CommonFunctionsTest, GetValueReturnsAStoredNoneRatherThanTheDefault) {
    auto fallback = std::make_shared<int>(7);
    std::map<std::string, std::shared_ptr<int>> dict{{"empty", nullptr}, {"one", std::make_shared<int>(1)}};
    EXPECT_EQ(CommonFunctions::GetValue(dict, std::string("empty"), fallback), nullptr);
    EXPECT_EQ(*CommonFunctions::GetValue(dict, std::string("one"), fallback), 1);
    // Compares pointers, not numbers: a missing key yields the very object passed as the default.
    EXPECT_EQ(CommonFunctions::GetValue(dict, std::string("two"), fallback), fallback);
}

TEST_F(CommonFunctionsTest, ImportJsonFillsTheNamedFieldsAndRefusesBadFiles) {
    const std::filesystem::path dir = testsupport::uniqueTempDir("json");
    std::ofstream(dir / "good.json") << R"({"name": "Mia", "level": 4, "unused": true})";
    // Cut off in the middle, so it fails as JSON. The next file parses but holds text where level
    // needs a number, and missing.json is never written.
    std::ofstream(dir / "bad.json") << R"({"name": "Mia", )";
    std::ofstream(dir / "wrong.json") << R"({"level": "four"})";

    std::optional<Profile> good = CommonFunctions::ImportJson<Profile>((dir / "good.json").string());
    ASSERT_TRUE(good);
    EXPECT_EQ(good->name, "Mia");
    EXPECT_EQ(good->level, 4);
    EXPECT_FLOAT_EQ(good->speed, 2.5f);  // absent: keeps its default
    for (const char* bad : {"bad.json", "wrong.json", "missing.json"}) {
        // Cleared for each file, so every failure has to log an entry of its own.
        engine::Log::clear();
        EXPECT_FALSE(CommonFunctions::ImportJson<Profile>((dir / bad).string())) << bad;
        EXPECT_FALSE(engine::Log::entries().empty()) << bad;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(CommonFunctionsTest, DownloadTextOffersTheBodyEvenForAnErrorStatus) {
    LoopbackHttpServer server({{"/news", {200, "Level 11 is out!"}}, {"/gone", {500, "server trouble"}}});
    EXPECT_EQ(download(server.url("/news")), std::vector<std::string>{"Level 11 is out!"});
    EXPECT_EQ(server.lastMethod(), "GET");
    EXPECT_EQ(download(server.url("/gone")), std::vector<std::string>{"server trouble"});
    // This path is not among the routes, so the text is the body of the server's 404 answer.
    EXPECT_EQ(download(server.url("/nothing")), std::vector<std::string>{"no such page"});
}

TEST_F(CommonFunctionsTest, DownloadTextReportsANetworkErrorByLogAndText) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/news";
    EXPECT_EQ(download(url), std::vector<std::string>{"Network error"});
    bool logged = false;
    // rfind from position 0 is a starts-with test. The prefix is 7 characters long, so a longer
    // entry carries some detail after it.
    for (const auto& e : engine::Log::entries()) logged |= e.text.rfind("Error: ", 0) == 0 && e.text.size() > 7;
    EXPECT_TRUE(logged);
}

TEST_F(CommonFunctionsTest, TheProbeAnswersTrueOnlyForStatus200) {
    // The bodies are all empty, leaving the status as the only difference between the routes. 204
    // is a success code too, yet must give false.
    LoopbackHttpServer server({{"/ok", {200, ""}}, {"/empty", {204, ""}}, {"/down", {503, ""}}});
    const std::pair<std::string, bool> cases[] = {
        {server.url("/ok"), true},
        {server.url("/empty"), false},
        {server.url("/down"), false},
        {server.url("/missing"), false},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/", false},
    };
    for (const auto& [address, expected] : cases) {
        InternetChecker::setProbeAddress(address);
        EXPECT_EQ(probe(), std::optional<bool>(expected)) << address;
    }
    // Still the method of the "/missing" probe, as the closed port's probe never reached this
    // server.
    EXPECT_EQ(server.lastMethod(), "HEAD");
    InternetChecker::setProbeAddress("");  // no address set: no request, a plain no
    // The probes above have already raised the counter, so the check is that it doesn't move.
    const int before = server.requests();
    EXPECT_EQ(probe(), std::optional<bool>(false));
    EXPECT_EQ(server.requests(), before);
}

TEST_F(CommonFunctionsTest, TheDateIsDayMonthYearWithTheDeviceSeparator) {
    std::tm day{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March and the date is 5
    // March 2024.
    day.tm_year = 2024 - 1900;
    day.tm_mon = 2;
    day.tm_mday = 5;
    day.tm_hour = 12;
    // Lets mktime work out daylight saving itself. It reads the fields as local time, so the
    // expected local date is the same in any time zone.
    day.tm_isdst = -1;
    const std::time_t t = std::mktime(&day);
    SystemDateTime::setClock([t] { return t; });
    BaseCommon::DeviceLocale::setDateSeparator("/");
    // Day and month are padded to two digits, while GetDay and GetMonth below return plain
    // numbers.
    EXPECT_EQ(SystemDateTime::GetCurrentDateTime(), "05/03/2024");
    BaseCommon::DeviceLocale::setDateSeparator(".");
    EXPECT_EQ(SystemDateTime::GetCurrentDateTime(), "05.03.2024");
    EXPECT_EQ(SystemDateTime::GetDay(), 5);
    EXPECT_EQ(SystemDateTime::GetMonth(), 3);
    EXPECT_EQ(SystemDateTime::GetYear(), 2024);
}

namespace {

// Stands in for the device side and keeps each method name with a copy of its arguments, in call
// order.
struct RecordingVibration : BaseCommon::DeviceObject {
    std::vector<std::pair<std::string, std::vector<BaseCommon::DeviceArgument>>> calls;
    void call(const std::string& method, const std::vector<BaseCommon::DeviceArgument>& arguments) override {
        calls.emplace_back(method, arguments);
    }
};

}  // namespace

TEST_F(CommonFunctionsTest, VibratorCallsTheDeviceObjectItFoundOnCreation) {
    auto device = std::make_shared<RecordingVibration>();
    std::vector<std::string> lookups;
    // The lambda refers to locals of this test but stays installed until the fixture's destructor,
    // so no Vibrator may be created between the two.
    BaseCommon::DeviceBridge::setResolver([&](const std::string& cls, const std::string& method) {
        lookups.push_back(cls + "." + method);
        return device;
    });
    EXPECT_FALSE(Vibrator::plugin);
    auto* vibrator = rt.createObject("Vibrator")->addComponent<Vibrator>();
    // The look-up happens while the component is being added: no frame has run.
    EXPECT_EQ(lookups, std::vector<std::string>{Vibrator::className() + ".instance"});
    ASSERT_EQ(Vibrator::plugin, device);

    vibrator->VibrateForGivenDuration(120);
    vibrator->CustomVibrate({0, 200, 100, 300});
    vibrator->StopVibrate();
    ASSERT_EQ(device->calls.size(), 3u);
    EXPECT_EQ(device->calls[0].first, "VibrateForGivenDuration");
    // std::get throws if the argument holds another type, so this checks the 32-bit type as well
    // as the value. The pattern below must likewise arrive as 64-bit integers.
    EXPECT_EQ(std::get<std::int32_t>(device->calls[0].second.at(0)), 120);
    EXPECT_EQ(device->calls[1].first, "CustomVibrate");
    EXPECT_EQ(std::get<std::vector<std::int64_t>>(device->calls[1].second.at(0)), (std::vector<std::int64_t>{0, 200, 100, 300}));
    EXPECT_EQ(device->calls[2].first, "StopVibrate");
    EXPECT_TRUE(device->calls[2].second.empty());

    // A second Vibrator keeps the object found first.
    rt.createObject("Vibrator 2")->addComponent<Vibrator>();
    // The static plugin is already set, so the second component doesn't ask the resolver again.
    EXPECT_EQ(lookups.size(), 1u);
}

TEST_F(CommonFunctionsTest, WithoutADeviceObjectVibratingDoesNothingAndTheOthersReportAnError) {
    auto* vibrator = rt.createObject("Vibrator")->addComponent<Vibrator>();  // no bridge: desktop
    EXPECT_FALSE(Vibrator::plugin);
    vibrator->VibrateForGivenDuration(50);
    // Checked before the other two calls, so the errors counted below can come only from those.
    EXPECT_TRUE(engine::Log::entries().empty());
    vibrator->StopVibrate();
    vibrator->CustomVibrate({10});
    int errors = 0;
    for (const auto& e : engine::Log::entries()) errors += e.level == engine::LogLevel::Error;
    // One error each from StopVibrate and CustomVibrate.
    EXPECT_EQ(errors, 2);
}
