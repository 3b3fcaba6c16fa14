// The sound tool: the shipped sounds are what it renders, and its measuring copes with a broken file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "support/TempDataDir.h"

namespace {
namespace fs = std::filesystem;

// An exit code of -1 means the tool did not end by itself, for example because a signal stopped
// it.
struct Result {
    int exitCode = -1;
    std::string out, err;
};

class SoundTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::uniqueTempDir("sounds");
        // Checked up front, so that a missing binary gives this message and not a puzzling shell
        // exit code in each test.
        ASSERT_TRUE(fs::exists(tool())) << "build bin/vaultrun-sounds first";
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string tool() { return std::string(VAULTRUN_BIN_DIR) + "/vaultrun-sounds"; }

    // Runs the tool through the shell with both streams sent to files in the test's folder. The
    // arguments are pasted into the command line as they are, so they must be written as one would
    // type them.
    Result run(const std::string& args) {
        const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
        const int status = std::system((tool() + " " + args + " >" + out + " 2>" + err).c_str());
        Result r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    fs::path dir;
};

}  // namespace

// Regenerating gives the shipped sounds back, sample for sample (within rounding, should another
// maths library round a last bit differently), and no sound the tool does not make is shipped.
TEST_F(SoundTool, RegeneratingGivesTheShippedSounds) {
    // A folder of its own keeps the rendered files apart from the captured output in dir.
    const fs::path fresh = dir / "out";
    fs::create_directories(fresh);
    Result r = run("--out " + fresh.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const fs::path shipped = fs::path(VAULTRUN_CONTENT_DIR) / "sounds";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().filename().string());
        std::string error;
        auto ours = engine::AudioClip::loadWav(entry.path().string(), &error);
        // A shipped sound the tool did not make has no counterpart here, so loading fails and the
        // check below ends the test.
        auto again = engine::AudioClip::loadWav((fresh / entry.path().filename()).string(), &error);
        ASSERT_TRUE(ours && again) << error;
        // The loop below indexes both clips by the length of ours, so the sizes must match first.
        ASSERT_EQ(ours->data().size(), again->data().size());
        // The largest difference counts, not the average: a single sample off by 0.02 fails the
        // file.
        float worst = 0;
        for (size_t i = 0; i < ours->data().size(); ++i) worst = std::max(worst, std::abs(ours->data()[i] - again->data()[i]));
        EXPECT_LT(worst, 0.01f);
        ++compared;
    }
    // The tool prints one line per sound. Since each shipped file had a counterpart, equal counts
    // also show that no rendered sound is missing from the shipped ones.
    EXPECT_EQ(compared, std::count(r.out.begin(), r.out.end(), '\n'));
}

TEST_F(SoundTool, MeasuringNamesABrokenFileAndStillReportsTheRest) {
    fs::copy_file(fs::path(VAULTRUN_CONTENT_DIR) / "sounds" / "click.wav", dir / "click.wav");
    // The text starts with the same four letters as a real WAV file, so the tool has to look
    // further to reject it.
    std::ofstream(dir / "broken.wav") << "RIFF not really a wave";
    // The measured folder also holds the captured stdout and stderr; the "1 files" expected below
    // leaves out both these and the broken file.
    Result r = run("--measure " + dir.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("broken.wav"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("click"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 files"), std::string::npos) << r.out;
}

// Exit code 2 stands for a wrong call, apart from the 1 given when a file cannot be measured.
TEST_F(SoundTool, AWrongArgumentOrNameIsAClearError) {
    Result bad = run("--loud");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("usage"), std::string::npos);
    Result unknown = run("--out " + dir.string() + " --only nothing");
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("no sound named 'nothing'"), std::string::npos) << unknown.err;
}
