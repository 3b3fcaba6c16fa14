// Where the files lie, what a fresh install writes, the log lines, and writes that fail half way.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "PersistenceTestSupport.h"
#include "engine/core/Log.h"
#include "game/persistence/Constant.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveNotices.h"
#include "game/persistence/SaveSystem.h"

using namespace persistence_test;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

// Runs the save layer in a temporary data folder and compares file bytes with stored fixtures,
// folder listings and log entries. SetUp empties the log first, so a line found later was written
// by the test itself. The profile goes through SavePlayerData and LoadPlayerData to a file inside
// the save folder, while SaveData and LoadData handle records beside it. The last tests make
// writes and reads fail, then check which bytes, messages and files are left.
class SaveSystemTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    // Echo is a static switch shared by the whole process, so it is turned back on for tests that
    // run after this one.
    void TearDown() override { engine::Log::setEcho(true); }

    // Needs the same level and the whole text; a longer line that merely contains the text does
    // not count.
    static bool logged(engine::LogLevel level, const std::string& text) {
        for (const engine::LogEntry& e : engine::Log::entries())
            if (e.level == level && e.text == text) return true;
        return false;
    }
    // directory_iterator gives names in no fixed order, so they are sorted before being compared
    // with a literal list. Subfolders appear as a name and are not entered.
    static std::vector<std::string> folderEntries(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDataDir dir;
};

}  // namespace

TEST_F(SaveSystemTest, PlayerFileLiesInsideTheSaveFolderAndTheOtherTwoBesideIt) {
    EXPECT_EQ(SaveSystem::saveFolder(), (dir.path() / "Brindlemoor").string());
    EXPECT_TRUE(fs::is_directory(dir.path() / "Brindlemoor"));
    EXPECT_EQ(SaveSystem::playerSaveFile(), (dir.path() / "Brindlemoor" / "PlayerData.saved").string());

    SaveSystem::SaveData(GameData::SettingData{}, Constant::SETTING_DATA_FILE);
    SaveSystem::SaveData(GameData::PlayerData{}, Constant::PLAYER_DATA_FILE);
    // The expected names run the folder name and the rest together without a separator, which puts
    // both files next to the folder. The spelling "seting" is part of the name on disk, so
    // correcting it would break this check.
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorseting.dat"), fixture("setting_default.bin"));
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorplayer.dat"), fixture("player_default.bin"));
    EXPECT_TRUE(logged(engine::LogLevel::Info, "Save data GameData+SettingData"));
    EXPECT_TRUE(logged(engine::LogLevel::Info, "Save data GameData+PlayerData"));
    EXPECT_EQ(folderEntries(dir.path()),
              (std::vector<std::string>{"Brindlemoor", "Brindlemoorplayer.dat", "Brindlemoorseting.dat"}));
}

TEST_F(SaveSystemTest, FreshInstallWritesTheDefaultProfile) {
    const Data d = SaveSystem::LoadPlayerData();
    EXPECT_EQ(d, Data());
    EXPECT_TRUE(logged(engine::LogLevel::Info, "doesn't exist PlayerData"));
    // The load itself wrote this file: with nothing on disk it returns the default profile and
    // stores it as well.
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), fixture("data_default.bin"));

    // Clearing drops the message of the first load, so the check below speaks only for the second,
    // which finds the file the first one left.
    engine::Log::clear();
    SaveSystem::LoadPlayerData();
    EXPECT_FALSE(engine::Log::contains("doesn't exist PlayerData"));
}

TEST_F(SaveSystemTest, MissingFileForLoadDataWarnsAndYieldsNothing) {
    // Unlike LoadPlayerData, this call makes up no default; the caller gets an empty optional and
    // has to handle it.
    EXPECT_FALSE(SaveSystem::LoadData(Constant::SETTING_DATA_FILE).has_value());
    EXPECT_TRUE(logged(engine::LogLevel::Warning, "Save file not found"));
}

TEST_F(SaveSystemTest, SavedSettingsComeBack) {
    // One flag is false and the other true, so exchanging the two anywhere between memory and disk
    // would show.
    SaveSystem::SaveData(GameData::SettingData{false, true, 0, 0}, Constant::SETTING_DATA_FILE);
    EXPECT_EQ(fileBytes(dir.path() / "Brindlemoorseting.dat"), fixture("setting_music_off.bin"));
    std::optional<SavedRecord> back = SaveSystem::LoadData(Constant::SETTING_DATA_FILE);
    ASSERT_TRUE(back.has_value());
    ASSERT_TRUE(std::holds_alternative<GameData::SettingData>(*back));
    EXPECT_FALSE(std::get<GameData::SettingData>(*back).isBgm);
    EXPECT_TRUE(std::get<GameData::SettingData>(*back).isSfx);
}

TEST_F(SaveSystemTest, ThreeLevelProfileIsReadFromDisk) {
    fs::create_directories(dir.path() / "Brindlemoor");
    writeBytes(SaveSystem::playerSaveFile(), fixture("data_level3.bin"));
    const Data d = SaveSystem::LoadPlayerData();
    EXPECT_EQ(d.username, "Runner");
    EXPECT_EQ(d.levelsUnlocked.size(), 3);
    // Saving the loaded profile unchanged has to give identical bytes, so nothing the file holds
    // may be lost in reading.
    SaveSystem::SavePlayerData(d);
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), fixture("data_level3.bin"));
}

TEST_F(SaveSystemTest, AWriteThatFailsHalfWayLeavesTheOldFile) {
    SaveSystem::SavePlayerData(Data());
    const Bytes before = fileBytes(SaveSystem::playerSaveFile());
    // The sizes matter: the old file's 659 bytes fit under the 1024 byte limit set below, while a
    // name of 4000 characters cannot, so that write breaks off part way.
    ASSERT_EQ(before.size(), 659u);

    Data bigger = Data();
    bigger.username = std::string(4000, 'n');
    // A file size limit makes the write fail after part of the data, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process. When it is ignored, the write that crosses the limit
    // returns an error instead, and SaveSystem can deal with it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    SaveSystem::SavePlayerData(bigger);
    // The limit holds for every file this process writes, so it is lifted before anything else
    // runs.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), before);
    EXPECT_EQ(fileBytes(SaveSystem::backupOf(SaveSystem::playerSaveFile())), before);
    // The exact listing also shows that the broken write left no partly written file behind.
    EXPECT_EQ(folderEntries(SaveSystem::saveFolder()),
              (std::vector<std::string>{"PlayerData.saved", "PlayerData.saved.backup"}));
    bool loggedError = false;
    for (const engine::LogEntry& e : engine::Log::entries())
        loggedError |= e.level == engine::LogLevel::Error && e.text.find("previous file kept") != std::string::npos;
    EXPECT_TRUE(loggedError);
    // The words in brackets are the system's text for the error a write gets beyond the file size
    // limit.
    EXPECT_EQ(SaveNotices::failures(),
              std::vector<std::string>{"Your progress could not be saved (File too large)."});
    // The profile that could not be written is what the game goes on with.
    EXPECT_EQ(SaveSystem::LoadPlayerData(), bigger);

    // Without the limit the next save goes through and leaves no temporary file.
    SaveSystem::SavePlayerData(bigger);
    // A save that succeeds also withdraws the failure notice of the earlier one.
    EXPECT_TRUE(SaveNotices::allSaved());
    EXPECT_EQ(fileBytes(SaveSystem::playerSaveFile()), SaveEncoder::encode(bigger, gameLibrary()));
    EXPECT_EQ(folderEntries(SaveSystem::saveFolder()),
              (std::vector<std::string>{"PlayerData.saved", "PlayerData.saved.backup"}));
}

TEST_F(SaveSystemTest, SaveFileReportsFoldersThatCannotBeWrittenOrRead) {
    std::string error;
    const Bytes bytes{1, 2, 3};
    EXPECT_FALSE(SaveFile::write((dir.path() / "missing" / "x.dat").string(), bytes, error));
    EXPECT_NE(error.find("missing"), std::string::npos);
    EXPECT_FALSE(SaveFile::read((dir.path() / "absent.dat").string(), 100, error).has_value());
    EXPECT_FALSE(SaveFile::read(dir.path().string(), 100, error).has_value());  // a folder
    writeBytes(dir.path() / "big.dat", Bytes(200, 0));
    // The number is the largest size accepted, and it is inclusive: 200 bytes are refused at 100
    // and read at 200.
    EXPECT_FALSE(SaveFile::read((dir.path() / "big.dat").string(), 100, error).has_value());
    EXPECT_EQ(SaveFile::read((dir.path() / "big.dat").string(), 200, error)->size(), 200u);
}
