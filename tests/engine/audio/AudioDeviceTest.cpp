// The mixer inside the device, run on the null device so every sample can be checked.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

using namespace engine;

namespace {

// Clips made here use the device's own rate unless a test asks for another, so one output frame
// matches one clip sample and results can be compared by index.
constexpr int kRate = 22050;

AudioDeviceOptions nullDevice() {
    AudioDeviceOptions o;
    o.forceNull = true;
    o.sampleRate = kRate;
    return o;
}

// Every sample of a ramp has a different value, so a voice that starts late, skips or repeats
// shows up at once. Values run from 0 up to just below scale: the last of 100 is 0.99.
std::shared_ptr<AudioClip> ramp(int frames, float scale = 1.0f, int rate = kRate) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] = scale * static_cast<float>(i) / static_cast<float>(frames);
    return AudioClip::create("ramp", std::move(s), 1, rate);
}

std::shared_ptr<AudioClip> constant(int frames, float value) {
    return AudioClip::create("dc", std::vector<float>(static_cast<size_t>(frames), value), 1, kRate);
}

std::vector<float> mixFrames(AudioDevice& device, int frames) {
    // The buffer starts at 99, a value no clamped mix can produce, so a sample the mixer failed to
    // write is noticed. Stereo frames are interleaved: frame i is at out[2 * i] and out[2 * i +
    // 1].
    std::vector<float> out(static_cast<size_t>(frames) * AudioDevice::kChannels, 99.0f);
    device.mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(AudioDevice, ForcedNullDeviceNeedsNoSoundCard) {
    AudioDevice device(nullDevice());
    EXPECT_TRUE(device.isNull());
    EXPECT_EQ(device.driverName(), "null");
    EXPECT_EQ(device.sampleRate(), kRate);
    auto out = mixFrames(device, 64);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(AudioDevice, TwoSourcesAreSummedWithTheirVolumesAndGroupGains) {
    AudioDevice device(nullDevice());
    auto mixer = AudioMixer::createDefault("sfx");
    // A gain in decibels becomes a factor by 10^(dB / 20), and -6.0206 / 20 = -0.30103 gives 0.5.
    mixer->setFloat("Volume", -6.0206f);  // x0.5

    auto a = ramp(256);
    auto b = AudioClip::create("stereo", std::vector<float>(512, 0.0f), 2, kRate);
    std::vector<float> stereo(512);
    for (size_t i = 0; i < 256; ++i) {
        stereo[2 * i] = 0.25f;
        stereo[2 * i + 1] = -0.25f;
    }
    b = AudioClip::create("stereo", stereo, 2, kRate);

    AudioDevice::VoiceSettings sa;
    sa.volume = 0.8f;
    AudioDevice::VoiceSettings sb;
    sb.output = mixer->masterGroup();
    device.play(a, sa);
    device.play(b, sb);
    EXPECT_EQ(device.voiceCount(), 2);

    auto out = mixFrames(device, 128);
    for (int i = 0; i < 128; ++i) {
        // The mono clip goes to both sides at 0.8 of its value. The stereo clip goes through the
        // group at half gain, so 0.25 adds 0.125 on the left and -0.25 takes 0.125 off the right.
        float mono = 0.8f * a->data()[static_cast<size_t>(i)];
        EXPECT_NEAR(out[2 * i], mono + 0.125f, 1e-5f) << i;
        EXPECT_NEAR(out[2 * i + 1], mono - 0.125f, 1e-5f) << i;
    }
}

TEST(AudioDevice, ChangingTheMixerVolumeReachesAPlayingVoiceAndMinus80IsSilence) {
    AudioDevice device(nullDevice());
    auto mixer = AudioMixer::createDefault("music");
    AudioDevice::VoiceSettings s;
    s.loop = true;
    s.output = mixer->masterGroup();
    // A looped constant has no seam and no shape, so any change in the output comes from the mixer
    // volume alone.
    device.play(constant(100, 0.5f), s);
    EXPECT_NEAR(mixFrames(device, 32)[0], 0.5f, 1e-6f);

    mixer->setFloat("Volume", -80.0f);
    mixFrames(device, 256);  // the change glides over one buffer
    auto out = mixFrames(device, 256);
    for (float v : out) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(device.voiceCount(), 1) << "a muted loop still plays";

    mixer->setFloat("Volume", 0.0f);
    mixFrames(device, 256);
    EXPECT_NEAR(mixFrames(device, 8)[0], 0.5f, 1e-6f);
}

TEST(AudioDevice, ClipEndsAloneUnlessLoopedAndStopSilencesAtOnce) {
    AudioDevice device(nullDevice());
    auto clip = ramp(100);

    auto once = device.play(clip, {});
    auto out = mixFrames(device, 150);
    EXPECT_FALSE(device.isPlaying(once));
    EXPECT_NEAR(out[2 * 99], clip->data()[99], 1e-6f);
    for (int i = 100; i < 150; ++i) EXPECT_EQ(out[2 * i], 0.0f) << i;

    AudioDevice::VoiceSettings looped;
    looped.loop = true;
    auto loop = device.play(clip, looped);
    out = mixFrames(device, 250);
    EXPECT_TRUE(device.isPlaying(loop));
    // The frames around 100 and 200 check that the loop restarts with no gap or repeated sample:
    // frame 100 must be sample 0, and frame 249 sample 49.
    for (int i : {0, 42, 99, 100, 142, 200, 249})
        EXPECT_NEAR(out[2 * i], clip->data()[static_cast<size_t>(i % 100)], 1e-6f) << i;
    // The time is the position inside the clip, not the total played: 250 frames of a 100-frame
    // loop leave it at frame 50.
    EXPECT_NEAR(device.playbackTime(loop), 50.0 / kRate, 1e-9);

    device.stop(loop);
    EXPECT_FALSE(device.isPlaying(loop));
    for (float v : mixFrames(device, 64)) EXPECT_EQ(v, 0.0f);
}

TEST(AudioDevice, PitchAndClipRateResampleByInterpolation) {
    AudioDevice device(nullDevice());
    auto clip = ramp(64);
    AudioDevice::VoiceSettings fast;
    fast.pitch = 2.0f;
    auto v = device.play(clip, fast);
    auto out = mixFrames(device, 40);
    // At pitch 2 output frame i reads sample 2 * i, so the 64 samples are used up after 32 frames,
    // within the 40 that were mixed.
    for (int i = 0; i < 32; ++i) EXPECT_NEAR(out[2 * i], clip->data()[static_cast<size_t>(2 * i)], 1e-6f);
    EXPECT_FALSE(device.isPlaying(v)) << "twice the speed ends in half the time";

    // A clip at half the device rate is stretched, the gaps filled halfway between neighbours.
    auto slow = ramp(64, 1.0f, kRate / 2);
    device.play(slow, {});
    out = mixFrames(device, 8);
    // Each output frame moves half a sample through the clip: frame 2 lands on sample 1, and frame
    // 3 at 1.5, the average of samples 1 and 2.
    EXPECT_NEAR(out[2 * 2], slow->data()[1], 1e-6f);
    EXPECT_NEAR(out[2 * 3], 0.5f * (slow->data()[1] + slow->data()[2]), 1e-6f);
}

TEST(AudioDevice, OutputIsClampedAndVoiceCountIsBounded) {
    AudioDevice device(nullDevice());
    for (int i = 0; i < 3; ++i) device.play(constant(64, 0.6f), {});
    auto out = mixFrames(device, 4);
    // Three voices of 0.6 add up to 1.8, which must come out as exactly 1.
    EXPECT_EQ(out[0], 1.0f);

    device.stopAll();
    AudioDevice::VoiceSettings looped;
    looped.loop = true;
    auto music = device.play(constant(64, 0.0f), looped);
    auto first = device.play(constant(64, 0.0f), {});
    // With the loop and the first one-shot already playing, this asks for two voices more than the
    // limit. Room has to come from one-shots, and the oldest of them must be gone.
    for (int i = 0; i < AudioDevice::kMaxVoices; ++i) device.play(constant(64, 0.0f), {});
    EXPECT_EQ(device.voiceCount(), AudioDevice::kMaxVoices);
    EXPECT_TRUE(device.isPlaying(music)) << "the loop is never the one dropped while one-shots remain";
    EXPECT_FALSE(device.isPlaying(first));
}

TEST(AudioDevice, AdvanceMovesANullDeviceOnByRealTime) {
    AudioDevice device(nullDevice());
    auto clip = constant(kRate / 10, 0.25f);  // 0.1 s
    auto v = device.play(clip, {});
    device.advance(0.05);
    EXPECT_TRUE(device.isPlaying(v));
    // 0.05 s at 22050 is 1102.5 frames, cut to 1102 by the integer division, with two values per
    // frame.
    ASSERT_EQ(device.lastMix().size(), static_cast<size_t>(kRate / 20) * 2);
    EXPECT_EQ(device.lastMix()[0], 0.25f);
    // The total is now 0.11 s against a clip of 0.1 s, so the voice ends inside this step and the
    // tail of the mix is silent.
    device.advance(0.06);
    EXPECT_FALSE(device.isPlaying(v));
    EXPECT_EQ(device.lastMix().back(), 0.0f);
}
