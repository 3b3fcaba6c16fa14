// Save files that are damaged, of the wrong kind, not files at all, or cut off by a kill: what is kept,
// what the game goes on with and what the player is told.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <random>

#include "PersistenceTestSupport.h"
#include "engine/core/Log.h"
#include "game/persistence/Constant.h"
#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveNotices.h"
#include "game/persistence/SaveSystem.h"

using namespace persistence_test;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

class SaveRecoveryTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
        alarm(60);  // a save file that blocks must fail the test, not hang it
    }
    void TearDown() override {
        alarm(0);
        engine::Log::setEcho(true);
    }
};

// One of the three files and how the game reads it.
struct Slot {
    const char* name;
    std::function<fs::path()> path;
    const char* good;       // a fixture of its record
    const char* otherKind;  // a fixture of another record
    std::function<std::optional<SavedRecord>()> load;
    SavedRecord defaults;
};

const Slot kSlots[] = {
    {"player save", [] { return fs::path(SaveSystem::playerSaveFile()); }, "data_level3.bin",
     "setting_default.bin", [] { return std::optional<SavedRecord>(SaveSystem::LoadPlayerData()); }, Data()},
    {"settings", [] { return fs::path(engine::DataPath::persistentDataPath()) / "Brindlemoorseting.dat"; },
     "setting_music_off.bin", "data_default.bin",
     [] {
         auto r = SaveSystem::LoadRecord<GameData::SettingData>(Constant::SETTING_DATA_FILE);
         return r ? std::optional<SavedRecord>(*r) : std::nullopt;
     },
     GameData::SettingData{}},
    {"inventory", [] { return fs::path(engine::DataPath::persistentDataPath()) / "Brindlemoorplayer.dat"; },
     "player_null_weapon.bin", "data_level3.bin",
     [] {
         auto r = SaveSystem::LoadRecord<GameData::PlayerData>(Constant::PLAYER_DATA_FILE);
         return r ? std::optional<SavedRecord>(*r) : std::nullopt;
     },
     GameData::PlayerData{}},
};

// Ways a file can be unusable; each makes `path` so.
struct Bad {
    const char* name;
    std::function<void(const fs::path& path, const Slot& slot)> make;
};

const Bad kBad[] = {
    {"one changed byte",
     [](const fs::path& p, const Slot& s) {
         Bytes bytes = fixture(s.good);
         bytes.back() ^= 0x5A;  // the message end
         writeBytes(p, bytes);
     }},
    {"another record", [](const fs::path& p, const Slot& s) { writeBytes(p, fixture(s.otherKind)); }},
    {"empty", [](const fs::path& p, const Slot&) { writeBytes(p, {}); }},
    {"folder", [](const fs::path& p, const Slot&) { fs::create_directory(p); }},
    {"named pipe", [](const fs::path& p, const Slot&) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    // The null device; making one needs a privilege, and the row is left out without it.
    {"device", [](const fs::path& p, const Slot&) { ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 3)); }},
};

SavedRecord decoded(const Bytes& bytes) {
    NrbfResult<SavedRecord> r = SaveDecoder::decode(bytes);
    EXPECT_TRUE(r.ok());
    return r.ok() ? r.value() : SavedRecord(Data());
}

// The entries of `folder` whose names start with `prefix`.
std::vector<fs::path> startingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

}  // namespace

TEST_F(SaveRecoveryTest, ASaveKeepsThePreviousGoodFileAsItsBackup) {
    TempDataDir dir;
    SaveSystem::SavePlayerData(std::get<Data>(decoded(fixture("data_level3.bin"))));
    EXPECT_FALSE(fs::exists(SaveSystem::backupOf(SaveSystem::playerSaveFile())));
    SaveSystem::SavePlayerData(Data());
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), fixture("data_default.bin"));
    EXPECT_EQ(fileBytes(SaveSystem::backupOf(SaveSystem::playerSaveFile())), fixture("data_level3.bin"));

    SaveSystem::SaveData(GameData::SettingData{false, true, 0, 0}, Constant::SETTING_DATA_FILE);
    SaveSystem::SaveData(GameData::SettingData{}, Constant::SETTING_DATA_FILE);
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorseting.dat"), fixture("setting_default.bin"));
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorseting.dat.backup"), fixture("setting_music_off.bin"));
    EXPECT_TRUE(SaveNotices::recoveries().empty());
}

// Every slot, every way of being unusable, with a good backup, with none, and with a damaged one.
TEST_F(SaveRecoveryTest, AFileThatCannotBeReadIsSetAsideAndItsBackupTakesItsPlace) {
    enum class Backup { Good, None, Damaged };
    for (const Slot& slot : kSlots)
        for (const Bad& bad : kBad)
            for (Backup backup : {Backup::Good, Backup::None, Backup::Damaged}) {
                SCOPED_TRACE(std::string(slot.name) + ", " + bad.name + ", backup " +
                             (backup == Backup::Good   ? "good"
                              : backup == Backup::None ? "none"
                                                       : "damaged"));
                TempDataDir dir;
                fs::create_directories(SaveSystem::saveFolder());
                const fs::path path = slot.path();
                const fs::path backupPath = SaveSystem::backupOf(path.string());
                if (backup == Backup::Good) writeBytes(backupPath, fixture(slot.good));
                if (backup == Backup::Damaged) writeBytes(backupPath, Bytes{'x'});
                bad.make(path, slot);
                const auto badStatus = fs::symlink_status(path);
                if (badStatus.type() == fs::file_type::not_found) continue;

                const std::optional<SavedRecord> loaded = slot.load();

                // The unusable file is kept, unchanged, under a name that says so.
                const std::string name = path.filename().string();
                const std::vector<fs::path> kept = startingWith(path.parent_path(), name + ".damaged-");
                ASSERT_EQ(kept.size(), 1u);
                EXPECT_EQ(fs::symlink_status(kept[0]).type(), badStatus.type());
                if (backup == Backup::Good) {
                    ASSERT_TRUE(loaded.has_value());
                    EXPECT_EQ(*loaded, decoded(fixture(slot.good)));
                    EXPECT_EQ(fileBytes(path), fixture(slot.good));
                } else {
                    // Afresh: the defaults (the player save writes them as on a fresh install).
                    EXPECT_TRUE(!loaded || *loaded == slot.defaults);
                    if (backup == Backup::Damaged) {
                        const auto keptBackups = startingWith(path.parent_path(), name + ".backup.damaged-");
                        ASSERT_EQ(keptBackups.size(), 1u);
                        EXPECT_EQ(fileBytes(keptBackups[0]), Bytes{'x'});
                    }
                }
                const std::vector<std::string> told = SaveNotices::takeUntold();
                ASSERT_EQ(told.size(), 1u) << joined(told);
                EXPECT_NE(
                    told[0].find(backup == Backup::Good ? "the last good copy is used" : "starts afresh"),
                    std::string::npos)
                    << told[0];
                EXPECT_NE(told[0].find(kept[0].filename().string()), std::string::npos) << told[0];
                EXPECT_TRUE(SaveNotices::takeUntold().empty());  // told once
                EXPECT_TRUE(SaveNotices::allSaved());
            }
}

TEST_F(SaveRecoveryTest, AMissingFileWithAGoodBackupComesBackFromIt) {
    TempDataDir dir;
    fs::create_directories(SaveSystem::saveFolder());
    writeBytes(SaveSystem::backupOf(SaveSystem::playerSaveFile()), fixture("data_level3.bin"));
    EXPECT_EQ(SaveSystem::LoadPlayerData(), std::get<Data>(decoded(fixture("data_level3.bin"))));
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), fixture("data_level3.bin"));
    EXPECT_FALSE(engine::Log::contains("doesn't exist PlayerData"));
    EXPECT_EQ(SaveNotices::takeUntold(),
              std::vector<std::string>{"Your progress was missing, so the last good copy is used."});
}

TEST_F(SaveRecoveryTest, ASaveNeverReplacesAFileThatCannotBeRead) {
    TempDataDir dir;
    const Data profile = SaveSystem::LoadPlayerData();
    writeBytes(SaveSystem::playerSaveFile(),
               fixture("player_default.bin"));  // changed behind the game's back
    SaveSystem::SavePlayerData(profile);
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), fixture("data_default.bin"));
    const auto kept = startingWith(SaveSystem::saveFolder(), "PlayerData.saved.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(fileBytes(kept[0]), fixture("player_default.bin"));
    // The foreign file is no backup either: the backup is still the file the game wrote.
    EXPECT_FALSE(fs::exists(SaveSystem::backupOf(SaveSystem::playerSaveFile())));
    ASSERT_EQ(SaveNotices::recoveries().size(), 1u);
    EXPECT_NE(SaveNotices::recoveries()[0].find("a new file is written"), std::string::npos);
}

TEST_F(SaveRecoveryTest, AFailedSaveIsToldKeptInMemoryAndWrittenByTheNextSave) {
    TempDataDir dir;
    SaveSystem::LoadPlayerData();
    const Bytes before = fileBytes(SaveSystem::playerSaveFile());
    Data won;
    won.lastLevel = "2";
    won.levelsUnlocked.add(LevelItemData("0"));

    // A folder where the settings file goes makes that save fail as a full disk would; so does a file
    // size limit for the profile.
    fs::create_directory(dir.path() / "Brindlemoorseting.dat.backup");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    SaveSystem::SavePlayerData(won);
    SaveSystem::SaveData(GameData::SettingData{false, true, 0, 0}, Constant::SETTING_DATA_FILE);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), before);
    EXPECT_FALSE(SaveNotices::allSaved());
    EXPECT_EQ(SaveNotices::failures(),
              (std::vector<std::string>{"Your progress could not be saved (File too large).",
                                        "Your settings could not be saved (File too large)."}));
    EXPECT_EQ(SaveSystem::LoadPlayerData(), won);  // the game goes on with what it could not write
    EXPECT_FALSE(SaveSystem::LoadRecord<GameData::SettingData>(Constant::SETTING_DATA_FILE)->isBgm);

    // The next save of any file writes both.
    SaveSystem::SaveData(GameData::PlayerData{}, Constant::PLAYER_DATA_FILE);
    EXPECT_TRUE(SaveNotices::allSaved());
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), SaveEncoder::encode(won, gameLibrary()));
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorseting.dat"), fixture("setting_music_off.bin"));
}

TEST_F(SaveRecoveryTest, AFileThatCannotBeSetAsideIsNeitherReplacedNorLost) {
    TempDataDir dir;
    fs::create_directories(SaveSystem::saveFolder());
    writeBytes(SaveSystem::playerSaveFile(), Bytes{'x'});
    Data won;
    won.lastLevel = "2";
    // A folder that cannot be written: the damaged file can be neither renamed nor replaced.
    chmod(SaveSystem::saveFolder().c_str(), 0500);
    if (access(SaveSystem::saveFolder().c_str(), W_OK) == 0) {
        chmod(SaveSystem::saveFolder().c_str(), 0700);
        GTEST_SKIP() << "a read-only folder does not stop this user's writes";
    }
    SaveSystem::SavePlayerData(won);
    chmod(SaveSystem::saveFolder().c_str(), 0700);
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), Bytes{'x'});
    EXPECT_FALSE(SaveNotices::allSaved());
}

TEST_F(SaveRecoveryTest, LeftoversOfKilledSavesAreRemovedAtStartUp) {
    TempDataDir dir;
    fs::create_directories(SaveSystem::saveFolder());
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);  // a process id that no process has now
    const std::string dead = std::to_string(child), alive = std::to_string(getppid());
    const fs::path folder = SaveSystem::saveFolder();
    const std::vector<fs::path> removed = {
        folder / (".PlayerData.saved.tmp." + dead + ".0.0"),
        folder / (".PlayerData.saved.backup.tmp." + dead + ".3.1"),
        dir.path() / (".Brindlemoorseting.dat.tmp." + dead + ".12.0"),
        dir.path() / (".Brindlemoorplayer.dat.backup.tmp." + dead + ".0.7"),
    };
    const std::vector<fs::path> keptFiles = {
        folder / (".PlayerData.saved.tmp." + alive + ".0.0"),  // its writer may still be at work
        folder / (".PlayerData.saved.tmp." + dead + ".0"),     // not a name our writes use
        folder / (".Other.tmp." + dead + ".0.0"),
        folder / "PlayerData.saved.tmp.1.0.0",
    };
    for (const fs::path& p : removed) writeBytes(p, Bytes{1});
    for (const fs::path& p : keptFiles) writeBytes(p, Bytes{1});
    const fs::path folderLeft = folder / (".PlayerData.saved.tmp." + dead + ".1.0");
    fs::create_directory(folderLeft);

    SaveSystem::StartUp();
    for (const fs::path& p : removed) EXPECT_FALSE(fs::exists(p)) << p;
    for (const fs::path& p : keptFiles) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_directory(folderLeft));
    EXPECT_TRUE(engine::Log::contains("Removed .PlayerData.saved.tmp." + dead +
                                      ".0.0, left by a save that was cut short"));
}

// A child saves two profiles in turn until it is killed at a random moment; whatever the moment, the
// game then reads one of the two, the backup is one of the two, and start-up leaves no temporary file.
TEST_F(SaveRecoveryTest, AKillWhileSavingLeavesTheOldOrTheNewProfile) {
    TempDataDir dir;
    Data a, b;
    a.lastLevel = "2";
    a.levelsUnlocked.add(LevelItemData("1.50"));
    b.username = std::string(3000, 'b');  // a longer file, so more moments fall inside a write
    b.lastLevel = "7";
    SaveSystem::SavePlayerData(a);
    std::mt19937 rng(99);
    int cutShort = 0;  // rounds whose kill fell inside a write
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (unsigned i = 0;; ++i) SaveSystem::SavePlayerData(i % 2 ? a : b);
        }
        usleep(std::uniform_int_distribution<unsigned>(0, 20000)(rng));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        engine::Log::clear();
        SaveSystem::StartUp();
        for (const engine::LogEntry& e : engine::Log::entries()) cutShort += e.text.rfind("Removed ", 0) == 0;
        const Data read = SaveSystem::LoadPlayerData();
        EXPECT_TRUE(read == a || read == b);
        const fs::path backupPath = SaveSystem::backupOf(SaveSystem::playerSaveFile());
        if (fs::exists(backupPath)) {  // none when the kill came before the child's first save
            NrbfResult<SavedRecord> backup = SaveDecoder::decode(fileBytes(backupPath));
            ASSERT_TRUE(backup.ok());
            EXPECT_TRUE(backup.value() == SavedRecord(a) || backup.value() == SavedRecord(b));
        }
        for (const auto& e : fs::directory_iterator(SaveSystem::saveFolder())) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "PlayerData.saved" || name == "PlayerData.saved.backup") << name;
        }
        EXPECT_TRUE(SaveNotices::recoveries().empty());
    }
    // About half of them do; none at all would mean the kills never met a write.
    EXPECT_GT(cutShort, 0);
}
