// A real SDL device and its audio thread, through SDL's file-writing "disk" driver (no sound card).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {

// Sets an environment variable for the length of a scope and then puts the old state back, since
// the environment is shared by all tests in the process. The optional tells a variable that was
// unset from one that was set to an empty string.
struct ScopedEnv {
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid after the variable changes.
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    const char* name;
    std::optional<std::string> previous;
};

}  // namespace

TEST(AudioDeviceSdl, MixesOnSdlsAudioThread) {
    const std::string file = (testsupport::uniqueTempDir("audio-disk") / "out.raw").string();
    // The variables must be set before the device is constructed. Being declared outside its
    // block, they also outlive it.
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file);
    ScopedEnv quiet("VAULTRUN_AUDIO", "auto");

    AudioDeviceOptions options;
    options.bufferFrames = 256;
    {
        // The inner block destroys the device before the file is read, so the audio thread is no
        // longer writing to it.
        AudioDevice device(options);
        if (device.isNull()) GTEST_SKIP() << "this SDL build has no disk audio driver";
        EXPECT_EQ(device.driverName(), "disk");

        auto clip = AudioClip::create("dc", std::vector<float>(2205, 0.5f), 1, 22050);  // 0.1 s
        auto voice = device.play(clip, {});
        EXPECT_TRUE(device.isPlaying(voice));
        // The voice ends on the audio thread, in real time.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device.isPlaying(voice) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(device.isPlaying(voice));
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<float> written;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) written.push_back(v);
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
    // The file also holds silence around the clip, and its exact position depends on timing, so
    // one untouched 0.5 anywhere is enough to show that the mix reached the driver.
    EXPECT_NE(std::find(written.begin(), written.end(), 0.5f), written.end())
        << written.size() << " samples written";
}

TEST(AudioDeviceSdl, DummyDriverOrVaultrunAudioOffMeansTheNullDevice) {
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
        EXPECT_TRUE(AudioDevice().isNull());
    }
    {
        // Each setting has its own block, so the previous variable is restored first and only one
        // cause of silence is tested at a time.
        ScopedEnv off("VAULTRUN_AUDIO", "off");
        EXPECT_TRUE(AudioDevice().isNull());
    }
    {
        ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
        AudioDevice device;
        EXPECT_TRUE(device.isNull()) << "a driver that cannot start falls back to silence, not a failure";
    }
}
