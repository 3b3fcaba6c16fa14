// WAV files in and out, corrupt files, and the sounds that ship with the game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Runtime.h"
#include "support/TempDataDir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary directory and removes it with everything inside afterwards, even
// when an assertion ended the test early.
class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::uniqueTempDir("audio");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::string file = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is therefore complete before the path is returned and the loader opens it.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    fs::path dir;
};

// A test tone with one value per frame. The peak of 0.8 stays inside the -1 to 1 range, so
// clamping on write cannot alter it and the round trip can be compared sample by sample.
std::vector<float> sine(int frames, float hz, int rate) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        s[static_cast<size_t>(i)] =
            0.8f * std::sin(2.0f * 3.14159265f * hz * static_cast<float>(i) / static_cast<float>(rate));
    return s;
}

}  // namespace

TEST_F(AudioClipFiles, GeneratedWavRoundTripsThroughTheLoader) {
    // 2205 frames at 22050 per second last exactly 0.1 s, which is the length checked below.
    const auto mono = sine(2205, 440, 22050);
    std::string error;
    ASSERT_TRUE(writeWav16((dir / "tone.wav").string(), mono, 1, 22050, &error)) << error;
    auto clip = AudioClip::loadWav((dir / "tone.wav").string(), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), 2205);
    EXPECT_NEAR(clip->length(), 0.1f, 1e-6f);
    // Storing a float in 16 bits rounds it, so the values cannot match exactly; the tolerance is
    // two steps of 1 / 32767. ASSERT stops at the first bad sample instead of reporting up to 2205
    // of them.
    for (size_t i = 0; i < mono.size(); ++i) ASSERT_NEAR(clip->data()[i], mono[i], 2.0f / 32767.0f) << i;

    std::vector<float> stereo = {0.5f, -0.5f, 1.5f, -2.0f};  // out of range is clamped on write
    ASSERT_TRUE(writeWav16((dir / "st.wav").string(), stereo, 2, 44100, &error));
    auto st = AudioClip::loadWav((dir / "st.wav").string(), &error);
    ASSERT_TRUE(st) << error;
    EXPECT_EQ(st->channels(), 2);
    // Four values in two channels are two frames, and samples() counts frames. The data stays
    // interleaved, so index 2 is the left channel of the second frame: written as 1.5, read back
    // as 1.
    EXPECT_EQ(st->samples(), 2);
    EXPECT_NEAR(st->data()[1], -0.5f, 1e-4f);
    EXPECT_NEAR(st->data()[2], 1.0f, 1e-4f);
    EXPECT_NEAR(st->data()[3], -1.0f, 1e-4f);
}

TEST_F(AudioClipFiles, CorruptFilesGiveAClearErrorAndNoClip) {
    // A valid file that the broken ones are derived from: 500 mono frames of 2 bytes, so 1000
    // bytes of sound after the header.
    const std::vector<uint8_t> good = encodeWav16(sine(500, 300, 22050), 1, 22050);
    // Overwrites bytes in a copy of the good file, so each case differs from a loadable file in
    // one field only. The patch must fit inside the file, as std::copy does not extend it. Numbers
    // in a WAV header are little-endian: {8, 0} at offset 22 means 8 channels.
    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        auto b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
        {"header-only", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"not-wave", patched(8, {'A', 'V', 'I', ' '})},
        {"no-fmt", patched(12, {'j', 'u', 'n', 'k'})},
        {"zero-channels", patched(22, {0, 0})},
        {"zero-rate", patched(24, {0, 0, 0, 0})},
        {"unknown-encoding", patched(20, {0x55, 0x00})},
        {"eight-channels", patched(22, {8, 0})},
    };
    for (const Case& c : cases) {
        std::string file = writeBytes(std::string(c.name) + ".wav", c.bytes);
        std::string error;
        auto clip = AudioClip::loadWav(file, &error);
        EXPECT_FALSE(clip) << c.name;
        // An error from a file must contain its path, so that a bad asset can be found from the
        // message alone. The in-memory loader below is only required to give some message.
        EXPECT_NE(error.find(file), std::string::npos) << c.name << ": " << error;
        auto fromMemory = AudioClip::loadWavFromMemory(c.bytes.data(), c.bytes.size(), c.name, &error);
        EXPECT_FALSE(fromMemory) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // A data chunk cut short (an interrupted copy) keeps the whole frames that are there.
    std::vector<uint8_t> cut(good.begin(), good.end() - 201);
    std::string error;
    auto partial = AudioClip::loadWav(writeBytes("cut.wav", cut), &error);
    ASSERT_TRUE(partial) << error;
    EXPECT_EQ(partial->samples(), 500 - 101);

    EXPECT_FALSE(AudioClip::loadWav((dir / "missing.wav").string(), &error));
    EXPECT_NE(error.find("missing.wav"), std::string::npos) << error;
}

TEST(AudioClip, CreateRejectsShapesTheMixerCannotPlay) {
    std::string error;
    // Three values cannot be shared out evenly between two channels.
    EXPECT_FALSE(AudioClip::create("x", {0, 0, 0}, 2, 22050, &error));
    EXPECT_NE(error.find("whole number of frames"), std::string::npos);
    EXPECT_FALSE(AudioClip::create("x", {0}, 3, 22050, &error));
    EXPECT_FALSE(AudioClip::create("x", {0}, 1, 10, &error));
    EXPECT_NE(error.find("sample rate"), std::string::npos);
    // No samples at all is still a whole number of frames, zero, so an empty clip is valid.
    EXPECT_TRUE(AudioClip::create("x", {}, 1, 22050, &error));
}

TEST(AudioClip, ShippedSoundsLoadByPathAndAreRealSounds) {
    Runtime rt;
    struct Expect {
        const char* path;
        float minSeconds, maxSeconds;
    };
    // Each row gives a path and the shortest and longest length allowed, in seconds. The paths
    // have no extension, which is why the directory scan below strips it before comparing.
    const Expect sounds[] = {
        {"sounds/jump", 0.1f, 1},  {"sounds/land", 0.1f, 1},      {"sounds/click", 0.02f, 0.3f},
        {"sounds/step1", 0.08f, 0.4f}, {"sounds/step2", 0.08f, 0.4f}, {"sounds/slide", 0.3f, 1.5f},
        {"sounds/boost", 0.3f, 2}, {"sounds/glass", 0.3f, 2},     {"sounds/hit", 0.1f, 1},
        {"sounds/punch", 0.1f, 1}, {"sounds/explosion", 0.5f, 3}, {"sounds/cheer", 1.5f, 5},
        {"sounds/applause", 1, 4},
        {"sounds/victory", 1, 5},  {"sounds/defeat", 1, 5},     {"sounds/shot", 0.1f, 1},
        // A race lasts about a minute: its music should not repeat within one.
        {"sounds/music", 60, 90},  {"sounds/fight", 16, 40},
    };
    for (const Expect& e : sounds) {
        std::string error;
        auto clip = rt.assets().load<AudioClip>(e.path, error);
        ASSERT_TRUE(clip) << e.path << ": " << error;
        EXPECT_EQ(clip->channels(), 1) << e.path;
        EXPECT_EQ(clip->frequency(), 22050) << e.path;
        EXPECT_GE(clip->length(), e.minSeconds) << e.path;
        EXPECT_LE(clip->length(), e.maxSeconds) << e.path;
        // The sum is a double because a minute of music has over a million samples, and a float
        // total would lose the small squares added late.
        double energy = 0;
        float peak = 0;
        for (float s : clip->data()) {
            energy += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        double rms = std::sqrt(energy / static_cast<double>(clip->data().size()));
        EXPECT_GT(rms, 0.02) << e.path << " is (nearly) silent";
        // A recording that was too loud has its tops cut off at full scale, so a peak that reaches
        // it is taken as clipping.
        EXPECT_LT(peak, 0.999f) << e.path << " clips";
    }
    // Every shipped sound is held to the same checks: none can slip in silent or clipped.
    std::set<std::string> listed, shipped;
    for (const Expect& e : sounds) listed.insert(e.path);
    for (const auto& entry : std::filesystem::directory_iterator(rt.contentDir() + "/sounds"))
        if (entry.path().extension() == ".wav") shipped.insert("sounds/" + entry.path().stem().string());
    // Equality works both ways: a new .wav without a row in the table fails here, and so does a
    // row without a .wav.
    EXPECT_EQ(shipped, listed);
    std::string error;
    EXPECT_FALSE(rt.assets().load<AudioClip>("sounds/nothing-here", error));
    EXPECT_NE(error.find("nothing-here"), std::string::npos) << error;
}

TEST(AudioClip, MusicLoopsJoinWithoutAJump) {
    Runtime rt;
    for (const char* path : {"sounds/music", "sounds/fight"}) {
        auto music = rt.assets().load<AudioClip>(path);
        ASSERT_TRUE(music) << path;
        const auto& d = music->data();
        // The step from the last sample back to the first is no larger than steps inside the loop.
        float largestStep = 0;
        // The largest step between neighbours inside the track is the measure, so the limit adapts
        // to the music. A bigger step at the join would be heard as a click each time the loop
        // restarts.
        for (size_t i = 1; i < d.size(); ++i) largestStep = std::max(largestStep, std::abs(d[i] - d[i - 1]));
        EXPECT_LE(std::abs(d.front() - d.back()), largestStep) << path;
    }
}

// The race music is a piece, not one short loop over and over: its two-second stretches range from a
// quiet intro to the full band, and its second quarter is not a copy of its first.
TEST(AudioClip, RaceMusicHasSections) {
    Runtime rt;
    auto music = rt.assets().load<AudioClip>("sounds/music");
    ASSERT_TRUE(music);
    const auto& d = music->data();
    // Two seconds as a number of samples: 44100 at a rate of 22050. This counts one value per
    // frame, as in a mono clip.
    const size_t stretch = static_cast<size_t>(2 * music->frequency());
    double quietest = 1e9, loudest = 0;
    // Only full stretches are measured; a shorter rest at the end is left out, so that it cannot
    // count as the quietest one.
    for (size_t start = 0; start + stretch <= d.size(); start += stretch) {
        double sum = 0;
        for (size_t i = start; i < start + stretch; ++i) sum += static_cast<double>(d[i]) * d[i];
        const double rms = std::sqrt(sum / static_cast<double>(stretch));
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
    }
    // The ratio in decibels: 6 dB means that the loudest stretch has about twice the RMS level of
    // the quietest.
    EXPECT_GT(20 * std::log10(loudest / quietest), 6.0);
    const size_t quarter = d.size() / 4;
    double same = 0, a2 = 0, b2 = 0;
    for (size_t i = 0; i < quarter; ++i) {
        same += static_cast<double>(d[i]) * d[i + quarter];
        a2 += static_cast<double>(d[i]) * d[i];
        b2 += static_cast<double>(d[i + quarter]) * d[i + quarter];
    }
    // Dividing by both energies removes the effect of volume. An exact repeat gives 1 even if it
    // is played louder or softer, so 0.8 asks for different notes, not just a different level.
    EXPECT_LT(same / std::sqrt(a2 * b2), 0.8);
}
