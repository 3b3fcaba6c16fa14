// The local racer's body sounds on the real racer template, animator graph and clips: footsteps in
// time with the run clip, from the local racer only.
#include <string>

#include "RunnerFixture.h"
#include "engine/audio/AudioSystem.h"

using namespace runner_test;

namespace {

// Sounds started over `frames` frames: every rise of the device's voice count is one.
int soundsStarted(RunnerWorld& w, int frames) {
    engine::AudioDevice& device = w.runtime.system<engine::AudioSystem>().device();
    int started = 0, last = device.voiceCount();
    for (int i = 0; i < frames; ++i) {
        w.frames(1);
        const int now = device.voiceCount();
        if (now > last) started += now - last;
        last = now;
    }
    return started;
}

}  // namespace

TEST(RacerSounds, TheLocalRacerStepsOnEveryFootfallAndABotIsSilent) {
    struct Case {
        const char* tag;
        int expected;
    };
    // Two footfalls per 0.6 s stride of the run clip: 3 s of running is ten steps.
    for (const Case& c : {Case{"Player", 10}, Case{"Bot", 0}}) {
        SCOPED_TRACE(c.tag);
        RunnerWorld w;
        w.box("Floor", {0, -0.5f, 60}, {20, 1, 200});
        PlayerControl* racer = w.spawn({0, 0, 0});
        ASSERT_NE(racer, nullptr);
        racer->sceneObject().setTag(c.tag);
        RunnerWorld::release(*racer);
        w.seconds(0.5);  // into the stride
        EXPECT_NEAR(soundsStarted(w, 180), c.expected, c.expected ? 1 : 0);
    }
}
