// Sources in a running (headless) runtime: the null device advances with the frames.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroupCodec.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "support/FixturePath.h"

using namespace engine;

namespace {

// The device and the clips built by dc() share this rate, so a second of clip data lasts a second
// on the device.
constexpr int kRate = 22050;

class AudioSourceTest : public ::testing::Test {
protected:
    // The Runtime member already exists when SetUp runs; the options are in place before a test
    // body first asks for the audio system.
    void SetUp() override {
        AudioDeviceOptions o;
        o.forceNull = true;
        o.sampleRate = kRate;
        AudioSystem::setDefaultDeviceOptions(o);
    }
    // The defaults are static and outlive the fixture, so they are reset to keep the forced null
    // device out of later tests.
    void TearDown() override { AudioSystem::setDefaultDeviceOptions(std::nullopt); }

    AudioDevice& device() { return rt.system<AudioSystem>().device(); }
    float lastSample() { return device().lastMix().empty() ? 0.0f : device().lastMix().back(); }

    // On an active object the component is enabled before addComponent returns, and play on awake
    // is its default. The flag is therefore set before the clip is handed over.
    AudioSource* source(const char* name, std::shared_ptr<AudioClip> clip, bool playOnAwake = false) {
        SceneObject* o = rt.createObject(name);
        auto* s = o->addComponent<AudioSource>();
        s->setPlayOnAwake(playOnAwake);
        s->setClip(std::move(clip));
        return s;
    }

    // A constant signal makes each mixed sample the plain sum of value times gain, whatever the
    // play position. The sample count is truncated: 0.25 s at 22050 Hz is 5512.5, so 5512 samples.
    static std::shared_ptr<AudioClip> dc(float seconds, float value) {
        return AudioClip::create("dc", std::vector<float>(static_cast<size_t>(seconds * kRate), value), 1,
                                 kRate);
    }

    // host keeps working on rt, so rt is declared first: it is built before host and destroyed
    // after it.
    Runtime rt;
    HeadlessHost host{rt, 1.0f / 60.0f};
};

std::string fixture(const char* name) {
    return testsupport::fixturePath(std::string("audio/") + name);
}

}  // namespace

TEST_F(AudioSourceTest, TwoSourcesMixIntoTheNullDevicesBuffer) {
    // A plays without a mixer group and B through the master group, so the sum below shows that
    // the group's fader touches only the sources routed to it.
    auto mixer = AudioMixer::createDefault("sfx");
    mixer->setFloat("Volume", -6.0206f);
    AudioSource* a = source("A", dc(1, 0.4f));
    AudioSource* b = source("B", dc(1, 0.3f));
    a->setVolume(0.5f);
    b->setOutputAudioMixerGroup(mixer->masterGroup());
    a->play();
    b->play();
    host.runFrames(1);
    ASSERT_FALSE(device().lastMix().empty());
    // A gives 0.5 * 0.4 = 0.2 by its own volume, B gives 0.5 * 0.3 = 0.15 by the mixer's -6.0206
    // dB, together 0.35.
    EXPECT_NEAR(device().lastMix()[0], 0.5f * 0.4f + 0.5f * 0.3f, 1e-4f);
    EXPECT_NEAR(device().lastMix()[1], 0.5f * 0.4f + 0.5f * 0.3f, 1e-4f);

    // Volume set on a playing source is heard from the next buffer on.
    b->setMute(true);
    host.runFrames(2);
    EXPECT_NEAR(lastSample(), 0.2f, 1e-4f);
}

TEST_F(AudioSourceTest, PlayRestartsAClipThatEndsByItselfUnlessLooped) {
    AudioSource* s = source("Jump", dc(0.25f, 0.5f));
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    host.runSeconds(0.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 0.02f);
    // 0.2 s of the 0.25 s clip have passed; a second play must rewind the running voice and not
    // layer another one over it.
    s->play();  // from the start again
    EXPECT_NEAR(s->time(), 0.0f, 1e-6f);
    // Longer than the whole clip counted from the restart, so it has ended without a call to stop.
    host.runSeconds(0.3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(lastSample(), 0.0f);

    s->setLoop(true);
    s->play();
    // One second is about four passes of the clip; without the loop it would have ended in the
    // first quarter.
    host.runSeconds(1.0);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(lastSample(), 0.5f);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    host.runFrames(1);
    EXPECT_EQ(lastSample(), 0.0f);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndOneShotsLayerOnTop) {
    AudioSource* s = source("Voice", dc(1, 0.25f));
    s->play();
    host.runSeconds(0.5);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    float at = s->time();
    EXPECT_NEAR(at, 0.5f, 0.02f);
    // If the position ran on during the pause, the 1 s clip would be at its end by now; unPause
    // must go on from the remembered place.
    host.runSeconds(0.5);
    s->unPause();
    EXPECT_NEAR(s->time(), at, 1e-4f);
    EXPECT_TRUE(s->isPlaying());

    // The one-shot's scale applies to it alone: 0.5 * 0.5 = 0.25 on top of the voice's own 0.25.
    // Its 0.1 s outlast the single frame run before the check.
    s->playOneShot(dc(0.1f, 0.5f), 0.5f);
    host.runFrames(1);
    EXPECT_NEAR(lastSample(), 0.25f + 0.25f, 1e-4f);
    s->stop();
    host.runFrames(1);
    EXPECT_EQ(lastSample(), 0.0f) << "stop ends the one-shots too";
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingOrDestroyingStops) {
    SceneObject* o = rt.createObject("Speaker");
    // Deactivating the object first holds back the enable until the clip and loop are set;
    // otherwise play on awake would come with no clip to play.
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->setClip(dc(2, 0.1f));
    s->setLoop(true);
    EXPECT_FALSE(s->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // Enabling again counts as a fresh start for play on awake, not only the first activation.
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    rt.destroy(o);
    // Destruction takes effect at the end of a frame, so the voice count is read after a further
    // one.
    host.runFrames(2);
    EXPECT_EQ(device().voiceCount(), 0);
}

TEST_F(AudioSourceTest, ASourceSetToFinishWhenGoneLetsItsSoundEndByItself) {
    AudioSource* click = source("Click", dc(0.3f, 0.2f));
    click->setFinishWhenGone(true);
    click->play();
    // The same flag and the same clip length as the click; only the loop differs, and that alone
    // decides which voice survives its object.
    AudioSource* loop = source("Hum", dc(0.3f, 0.1f));
    loop->setFinishWhenGone(true);
    loop->setLoop(true);
    loop->play();
    rt.destroy(&click->sceneObject());
    rt.destroy(&loop->sceneObject());
    host.runFrames(2);
    EXPECT_EQ(device().voiceCount(), 1) << "the click sounds on; a loop would never end, so it stops";
    // 0.2 is the click alone; with the hum still sounding the sum would be 0.3.
    EXPECT_NEAR(lastSample(), 0.2f, 1e-4f);
    // Together with the two frames before, this is past the clip's 0.3 s, so the orphaned voice
    // has to be released by itself.
    host.runSeconds(0.4);
    EXPECT_EQ(device().voiceCount(), 0);
}

TEST_F(AudioSourceTest, SceneDataNamesClipsAndMixerGroupsByPath) {
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow(fixture("Speakers.json"), error)) << error;
    auto* jukebox = rt.find("Jukebox")->getComponent<AudioSource>();
    auto* button = rt.find("Button")->getComponent<AudioSource>();
    ASSERT_TRUE(jukebox && button);

    ASSERT_TRUE(jukebox->clip());
    EXPECT_EQ(jukebox->clip()->assetPath(), "sounds/music");
    EXPECT_TRUE(jukebox->isPlaying()) << "play on awake is the default";
    EXPECT_FALSE(button->isPlaying());
    EXPECT_EQ(button->volume(), 0.5f);
    ASSERT_TRUE(button->outputAudioMixerGroup());
    EXPECT_EQ(button->outputAudioMixerGroup()->name(), "UI");

    // The music switch: the mixer behind the jukebox's group goes to -80 dB and the music is silent.
    host.runFrames(2);
    // Hearing something first keeps the silence checked below from passing merely because nothing
    // was playing.
    EXPECT_NE(lastSample(), 0.0f);
    // Loading by path gives the mixer instance that the jukebox's group belongs to, so no
    // reference to the source is needed to silence it.
    auto music = rt.assets().load<AudioMixer>("audio/Music");
    ASSERT_TRUE(music->setFloat("Volume", -80.0f));
    host.runFrames(2);
    // The loop over the samples would pass on an empty buffer, so the buffer is checked first.
    ASSERT_FALSE(device().lastMix().empty());
    for (float v : device().lastMix()) ASSERT_EQ(v, 0.0f);
    // A silent mixer doesn't stop its sources: the clip keeps its place and is heard again once
    // the volume rises.
    EXPECT_TRUE(jukebox->isPlaying());

    // Writing must give back the text form that reading takes: the clip's path, and "mixer
    // path:group name" for the output.
    Fields out = Fields::writer(button);
    button->describe(out);
    EXPECT_EQ(out.output()["clip"], "sounds/click");
    EXPECT_EQ(out.output()["output"], "audio/SFX:UI");
    Fields jukeboxOut = Fields::writer(jukebox);
    jukebox->describe(jukeboxOut);
    EXPECT_EQ(jukeboxOut.output()["output"], "audio/Music:Music");
}

TEST_F(AudioSourceTest, UnknownMixerGroupIsASceneFault) {
    std::string error;
    // Runs the codec directly, without a scene. The error is cleared before each read so that a
    // message from an earlier call can't satisfy a later check; a failed read gives null.
    auto mixerGroupFrom = [&](const char* text) {
        std::shared_ptr<AudioMixerGroup> group;
        error.clear();
        bool ok = FieldCodec<std::shared_ptr<AudioMixerGroup>>::read(json(text), group, nullptr, error);
        return ok ? group : nullptr;
    };
    // Without a ":group" part the path stands for the mixer's master group.
    EXPECT_EQ(mixerGroupFrom("audio/SFX")->name(), "Master");
    EXPECT_FALSE(mixerGroupFrom("audio/SFX:Nope"));
    EXPECT_NE(error.find("has no group \"Nope\""), std::string::npos) << error;
    EXPECT_FALSE(mixerGroupFrom("audio/Missing"));
    EXPECT_FALSE(error.empty());
}
