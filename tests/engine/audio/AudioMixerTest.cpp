// Decibel faders, the exposed "Volume" parameter and mixer files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/Decibels.h"
#include "engine/core/Runtime.h"

using namespace engine;

TEST(Decibels, ToGainTable) {
    struct Case {
        float db, gain;
    };
    // Every row but the clamped ones follows 10^(dB/20): -6.0206 / 20 = -0.30103, which gives 0.5.
    // At -80 dB and below the gain is 0 instead of a tiny value, and above the ceiling it stays at
    // 10, so 35 dB reads like 20 dB.
    const Case cases[] = {
        {-80.0f, 0.0f},   {-120.0f, 0.0f}, {-79.0f, 1.122e-4f}, {-40.0f, 0.01f}, {-20.0f, 0.1f},
        {-6.0206f, 0.5f}, {0.0f, 1.0f},    {6.0206f, 2.0f},     {20.0f, 10.0f},  {35.0f, 10.0f},
    };
    // The tolerance is 0.1 % of the expected gain plus 1e-7, so the rows that expect 0 still have
    // a margin; for 0.5 it comes to about 5.001e-4.
    for (const Case& c : cases)
        EXPECT_NEAR(decibelsToGain(c.db), c.gain, c.gain * 1e-3f + 1e-7f) << c.db << " dB";
    // The formula alone would give 1e-4 here, and the table would let a gain of 1e-7 through, so
    // the floor is compared exactly.
    EXPECT_EQ(decibelsToGain(-80.0f), 0.0f) << "-80 dB must be exact silence";
    EXPECT_EQ(decibelsToGain(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_FLOAT_EQ(gainToDecibels(0.1f), -20.0f);
    EXPECT_FLOAT_EQ(gainToDecibels(0.0f), -80.0f);
    // Zero and negative gains have no real logarithm; both come back as the -80 dB floor instead
    // of minus infinity or NaN.
    EXPECT_FLOAT_EQ(gainToDecibels(-1.0f), -80.0f);
}

TEST(AudioMixer, VolumeParameterDrivesItsGroupAndEveryGroupBelow) {
    auto mixer = AudioMixer::fromJson(nlohmann::json::parse(R"({
        "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -6.0206}],
        "exposedParameters": {"Volume": "Master"}})"),
                                      "test");
    ASSERT_TRUE(mixer);
    auto music = mixer->findGroup("Music");
    ASSERT_TRUE(music);
    // An effective gain is the product along the parent chain: Master at 0 dB is 1, times about
    // 0.5 for Music's own fader.
    EXPECT_NEAR(music->effectiveGain(), 0.5f, 1e-4f);

    // The odd starting value shows that getFloat really writes its output, since Master without a
    // "volume" reads 0 dB.
    float value = 123;
    ASSERT_TRUE(mixer->getFloat("Volume", value));
    EXPECT_EQ(value, 0.0f);

    ASSERT_TRUE(mixer->setFloat("Volume", -80.0f));
    ASSERT_TRUE(mixer->getFloat("Volume", value));
    EXPECT_EQ(value, -80.0f);
    EXPECT_EQ(mixer->masterGroup()->effectiveGain(), 0.0f);
    EXPECT_EQ(music->effectiveGain(), 0.0f);

    ASSERT_TRUE(mixer->setFloat("Volume", -20.0f));
    // The parameter moves only Master's fader: -20 dB is 0.1, times Music's unchanged 0.5 gives
    // 0.05.
    EXPECT_NEAR(music->effectiveGain(), 0.05f, 1e-4f);

    // Out of range is clamped; unknown names change nothing.
    mixer->setFloat("Volume", -500.0f);
    mixer->getFloat("Volume", value);
    EXPECT_EQ(value, -80.0f);
    // Parameter names are case-sensitive, so "volume" is not "Volume".
    EXPECT_FALSE(mixer->setFloat("volume", 0.0f));
    // A failed getFloat must leave the caller's variable as it was, hence a value that no fader in
    // this test has.
    value = 7;
    EXPECT_FALSE(mixer->getFloat("Pitch", value));
    EXPECT_EQ(value, 7.0f);

    // Clearing drops the value set at run time and returns to the one from the description, here
    // the default of 0 dB.
    ASSERT_TRUE(mixer->clearFloat("Volume"));
    mixer->getFloat("Volume", value);
    EXPECT_EQ(value, 0.0f);
}

TEST(AudioMixer, InvalidDescriptionsAreRejectedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each description breaks a single rule. The reason is matched as a substring of the error, so
    // the wording around it may change, but the group index and the quoted names must stay.
    const Case cases[] = {
        {R"([])", "expected a JSON object"},
        {R"({})", "\"groups\" must be a non-empty array"},
        {R"({"groups": []})", "\"groups\" must be a non-empty array"},
        {R"({"groups": [{"volume": 0}]})", "groups[0] needs a non-empty string \"name\""},
        {R"({"groups": [{"name": "Master", "parent": "X"}]})", "the first group is the master"},
        {R"({"groups": [{"name": "Master"}, {"name": "A"}]})", "groups[1] needs a string \"parent\""},
        {R"({"groups": [{"name": "Master"}, {"name": "A", "parent": "B"}]})", "unknown parent \"B\""},
        {R"({"groups": [{"name": "Master"}, {"name": "Master", "parent": "Master"}]})", "duplicate group"},
        {R"({"groups": [{"name": "Master", "volume": "loud"}]})", "volume must be a number"},
        {R"({"groups": [{"name": "Master"}], "exposedParameters": {"Volume": "Nope"}})",
         "unknown group \"Nope\""},
        {R"({"groups": [{"name": "Master"}], "exposedParameters": [1]})", "must be an object"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioMixer::fromJson(nlohmann::json::parse(c.json), "bad", &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
    std::string error;
    // A file that can't be opened is reported through the same error string as a faulty
    // description.
    EXPECT_FALSE(AudioMixer::loadFile("/nonexistent/Mixer.json", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(AudioMixer, ShippedMixersLoadByPathAndExposeVolume) {
    Runtime rt;
    for (const char* path : {"audio/Music", "audio/SFX"}) {
        std::string error;
        auto mixer = rt.assets().load<AudioMixer>(path, error);
        ASSERT_TRUE(mixer) << path << ": " << error;
        EXPECT_EQ(mixer->assetPath(), path);
        // Starting from 1 makes the 0 below prove that the parameter was found and read.
        float value = 1;
        EXPECT_TRUE(mixer->getFloat("Volume", value)) << path;
        EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(mixer->masterGroup()->name(), "Master");
        // The same asset comes back: a Volume set through one reference is heard through all.
        EXPECT_EQ(rt.assets().load<AudioMixer>(path), mixer);
    }
    EXPECT_TRUE(rt.assets().load<AudioMixer>("audio/SFX")->findGroup("UI"));
}
