// Won races run by the game binary on save folders a player could have: damaged files, files of the
// wrong kind, folders and pipes in every save slot, text that is no number, and folders where saves
// fail. Nothing that could be read is lost, and the race report says what the player was told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/TempDataDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Bytes = std::vector<char>;

Bytes readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void writeAll(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}
Bytes fixture(const std::string& name) {
    return readAll(fs::path(VAULTRUN_TESTS_DIR) / "fixtures/nrbf" / name);
}

struct ProgramRun {
    int exitCode = -1;
    std::string out;
};

// Runs a program, killed if it takes more than five minutes (a sanitizer build's race on a busy
// machine takes one or two): a save slot that blocks must fail the test, not hang it.
ProgramRun spawn(std::vector<std::string> args, const fs::path& outFile) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProgramRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << args[0] << " hung";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    const Bytes out = readAll(outFile);
    r.out.assign(out.begin(), out.end());
    return r;
}

class SaveSlots : public testing::Test {
protected:
    void SetUp() override { dir = testsupport::uniqueTempDir("save-slots"); }
    void TearDown() override { fs::remove_all(dir); }

    static std::string bin(const char* name) { return std::string(VAULTRUN_BIN_DIR) + "/" + name; }

    // A won race of `level` on the data folder `data`; `shellPrefix` (shell commands) runs first, in a
    // shell of the game's own, so a limit it sets does not reach the report's file.
    json race(int level, const fs::path& data, const std::string& shellPrefix = "") {
        std::vector<std::string> args = {bin("vaultrun"), "--headless", "--level",    std::to_string(level),
                                         "--seed",        "1",          "--pilot",    "expert",
                                         "--json",        "--data-dir", data.string()};
        if (!shellPrefix.empty()) {
            std::string line = "(" + shellPrefix + " exec";
            for (const std::string& a : args) line += " '" + a + "'";
            args = {"/bin/sh", "-c", line + ") | cat"};
        }
        const ProgramRun r = spawn(args, dir / "race.json");
        EXPECT_EQ(r.exitCode, 0) << r.out;
        json report = json::parse(r.out, nullptr, false);
        EXPECT_TRUE(report.is_object()) << r.out;
        // An empty object for a failed run: the caller's checks then fail on its missing fields.
        if (!report.is_object()) return json::object();
        EXPECT_EQ(report["result"], "victory") << r.out;
        return report;
    }
    json dump(const fs::path& file) {
        const ProgramRun r = spawn({bin("vaultrun-save"), "dump", file.string()}, dir / "dump.json");
        return json::parse(r.out, nullptr, false);
    }

    fs::path dir;
};

struct Slot {
    const char* name;
    const char* file;  // inside the data folder
    const char* good;
    const char* otherKind;
};
const Slot kSlots[] = {
    {"player save", "Brindlemoor/PlayerData.saved", "data_level3.bin", "setting_music_off.bin"},
    {"settings", "Brindlemoorseting.dat", "setting_music_off.bin", "player_default.bin"},
    {"inventory", "Brindlemoorplayer.dat", "player_null_weapon.bin", "data_default.bin"},
};

struct Bad {
    const char* name;
    std::function<void(const fs::path&, const Slot&)> make;
};
const Bad kBad[] = {
    {"one changed byte",
     [](const fs::path& p, const Slot& s) {
         Bytes b = fixture(s.good);
         b[0] ^= 0x01;  // no longer a serialisation header
         writeAll(p, b);
     }},
    {"another record", [](const fs::path& p, const Slot& s) { writeAll(p, fixture(s.otherKind)); }},
    {"empty", [](const fs::path& p, const Slot&) { writeAll(p, {}); }},
    {"folder",
     [](const fs::path& p, const Slot&) {
         fs::create_directory(p);
         writeAll(p / "inside", {'k'});
     }},
    {"named pipe", [](const fs::path& p, const Slot&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    // The null device; making one needs a privilege, and the row is left out without it.
    {"device", [](const fs::path& p, const Slot&) { ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)); }},
};

std::vector<fs::path> damagedCopies(const fs::path& file) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0)
            out.push_back(e.path());
    return out;
}

class SaveSlotsBySlot : public SaveSlots, public testing::WithParamInterface<Slot> {};

}  // namespace

// In one slot at a time: each way of being unusable, with a good backup beside it and without one.
TEST_P(SaveSlotsBySlot, AnUnusableFileIsKeptAsideItsBackupUsedAndThePlayerTold) {
    const Slot& slot = GetParam();
    for (const Bad& bad : kBad)
        for (bool withBackup : {true, false}) {
            SCOPED_TRACE(std::string(bad.name) + (withBackup ? ", with a backup" : ", without a backup"));
            const fs::path data = dir / "data";
            fs::remove_all(data);
            fs::create_directories(data / "Brindlemoor");
            const fs::path file = data / slot.file;
            if (withBackup) writeAll(file.string() + ".backup", fixture(slot.good));
            bad.make(file, slot);
            const auto kind = fs::symlink_status(file).type();
            if (kind == fs::file_type::not_found) continue;
            const Bytes before = kind == fs::file_type::regular ? readAll(file) : Bytes{};

            // The profile's backup unlocks level 3; otherwise level 1 is what there is.
            const bool profileBack = withBackup && std::string(slot.name) == "player save";
            const int level = profileBack ? 3 : 1;
            json report = race(level, data);
            EXPECT_EQ(report["saved"], true);

            const std::vector<fs::path> kept = damagedCopies(file);
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(fs::symlink_status(kept[0]).type(), kind);
            if (kind == fs::file_type::regular) {
                EXPECT_EQ(readAll(kept[0]), before);
            }
            if (kind == fs::file_type::directory) {
                EXPECT_EQ(readAll(kept[0] / "inside"), Bytes{'k'});
            }
            ASSERT_TRUE(report["saveNotice"].is_string()) << report.dump();
            const std::string notice = report["saveNotice"];
            EXPECT_NE(notice.find(withBackup ? "so the last good copy is used" : "so it starts afresh"),
                      std::string::npos)
                << notice;
            EXPECT_NE(notice.find(kept[0].filename().string()), std::string::npos) << notice;

            // Progress: the backup's three levels and one more, or a fresh profile with level 2.
            const json profile = dump(data / "Brindlemoor/PlayerData.saved");
            EXPECT_EQ(profile["lastLevel"], std::to_string(level + 1)) << profile.dump();
            EXPECT_EQ(profile["levelsUnlocked"].size(), std::size_t(level + 1)) << profile.dump();
            if (profileBack) {
                EXPECT_EQ(profile["username"], "Runner");
            }
            // Settings and inventory are not written by a race: the backup is back in its place.
            if (withBackup && !profileBack) {
                EXPECT_EQ(readAll(file), fixture(slot.good));
            }
        }
}

INSTANTIATE_TEST_SUITE_P(EverySlot, SaveSlotsBySlot, testing::ValuesIn(kSlots), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

TEST_F(SaveSlots, ALastLevelThatIsNoNumberIsReadFromTheEntriesAndTheVictoryWritesANumber) {
    for (const char* odd : {"abc", "", " 3", "1e5", "99999999999999999999"}) {
        SCOPED_TRACE(std::string("\"") + odd + "\"");
        const fs::path data = dir / "data";
        fs::remove_all(data);
        fs::create_directories(data / "Brindlemoor");
        json profile = dump(fs::path(VAULTRUN_TESTS_DIR) / "fixtures/nrbf/data_level3.bin");
        profile["lastLevel"] = odd;
        std::ofstream(dir / "odd.json") << profile.dump();
        ASSERT_EQ(std::system(("'" + bin("vaultrun-save") + "' write '" +
                               (data / "Brindlemoor/PlayerData.saved").string() + "' < '" +
                               (dir / "odd.json").string() + "'")
                                  .c_str()),
                  0);
        json report = race(3, data);
        EXPECT_EQ(report["saved"], true);
        const json after = dump(data / "Brindlemoor/PlayerData.saved");
        EXPECT_EQ(after["lastLevel"], "4");
        EXPECT_EQ(after["levelsUnlocked"], json({"0", "41.50", "0", "0"}));
    }
}

TEST_F(SaveSlots, ASaveThatFailsIsReportedAndTheNextRaceSavesIt) {
    // A file where the save folder should be: no save folder can be made. (A file as the data folder
    // itself is refused at start-up.)
    const fs::path blocked = dir / "blocked";
    fs::create_directories(blocked);
    const fs::path notAFolder = blocked / "Brindlemoor";
    writeAll(notAFolder, {'x'});
    json report = race(1, blocked);
    EXPECT_EQ(report["saved"], false);
    EXPECT_EQ(report["saveNotice"], "Your progress could not be saved (Not a directory).");
    EXPECT_EQ(readAll(notAFolder), Bytes{'x'});

    // A full disk, as a file size limit makes it: the profile on disk stays as it was.
    const fs::path data = dir / "data";
    fs::create_directories(data / "Brindlemoor");
    writeAll(data / "Brindlemoor/PlayerData.saved", fixture("data_level3.bin"));
    report = race(3, data, "trap '' XFSZ; ulimit -f 0;");
    EXPECT_EQ(report["saved"], false);
    EXPECT_EQ(report["saveNotice"], "Your progress could not be saved (File too large).");
    EXPECT_EQ(readAll(data / "Brindlemoor/PlayerData.saved"), fixture("data_level3.bin"));
    for (const auto& e : fs::directory_iterator(data / "Brindlemoor"))
        EXPECT_EQ(e.path().filename().string().find(".tmp."), std::string::npos) << e.path();

    report = race(3, data);
    EXPECT_EQ(report["saved"], true);
    EXPECT_EQ(report["saveNotice"], nullptr);
    EXPECT_EQ(dump(data / "Brindlemoor/PlayerData.saved")["lastLevel"], "4");
}

TEST_F(SaveSlots, AReadOnlyDataFolderIsReportedWhereItStopsWrites) {
    const fs::path data = dir / "data";
    fs::create_directories(data / "Brindlemoor");
    writeAll(data / "Brindlemoor/PlayerData.saved", fixture("data_level3.bin"));
    fs::permissions(data / "Brindlemoor", fs::perms::owner_read | fs::perms::owner_exec);
    if (::access((data / "Brindlemoor").c_str(), W_OK) == 0) {
        fs::permissions(data / "Brindlemoor", fs::perms::owner_all);
        GTEST_SKIP() << "a read-only folder does not stop this user's writes";
    }
    json report = race(3, data);
    fs::permissions(data / "Brindlemoor", fs::perms::owner_all);
    EXPECT_EQ(report["saved"], false);
    EXPECT_EQ(report["saveNotice"], "Your progress could not be saved (Permission denied).");
    EXPECT_EQ(readAll(data / "Brindlemoor/PlayerData.saved"), fixture("data_level3.bin"));
}
