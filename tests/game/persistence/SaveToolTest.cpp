// The vaultrun-save tool as a user runs it: real files, real process, exit codes and output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include "PersistenceTestSupport.h"

using namespace persistence_test;
namespace fs = std::filesystem;

namespace {

// Starts the built vaultrun-save program through the shell and compares its exit code, output,
// error text and files with what is expected. run() connects the three standard streams to files
// in the test's temporary folder and hands back their contents. The tests treat dump, which prints
// a save file as JSON, and write, which builds one from JSON on standard input, as inverses of
// each other. Exit code 0 means success, 1 a bad file or bad JSON, and 2 a wrong command line.
struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

class SaveToolTest : public testing::Test {
protected:
    // The arguments go into the shell command as they are, so callers put paths in single quotes
    // and an empty string passes no argument. Each call overwrites the three stream files, which
    // is why their contents are copied into the result.
    ToolRun run(const std::string& args, const std::string& input = "") {
        const std::string tool = std::string(VAULTRUN_BIN_DIR) + "/vaultrun-save";
        // ADD_FAILURE records the failure without returning, which makes it usable in a function
        // that returns a value.
        if (!fs::exists(tool)) ADD_FAILURE() << tool << " is not built";
        const fs::path in = dir.path() / "stdin.txt", out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
        // The file is written even for empty input, so a tool that reads standard input meets its
        // end at once instead of waiting for a terminal.
        writeBytes(in, std::vector<std::uint8_t>(input.begin(), input.end()));
        const std::string command = "'" + tool + "' " + args + " <'" + in.string() + "' >'" + out.string() + "' 2>'" +
                                    err.string() + "'";
        const int status = std::system(command.c_str());
        auto readText = [](const fs::path& p) {
            const auto bytes = fileBytes(p);
            return std::string(bytes.begin(), bytes.end());
        };
        // system() returns a wait status, not the exit code itself. If the shell did not exit
        // normally the result is -1, which matches none of the codes the tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(out), readText(err)};
    }
    TempDataDir dir;
};

// Counts newline characters, so a last line without one is not counted.
std::size_t lines(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

TEST_F(SaveToolTest, DumpPrintsEachRecordAsOneJsonObject) {
    // Texts are quoted even when they look like numbers, as in "lastLevel":"3", while money and
    // skybox are bare numbers. A missing text prints as null, which keeps it apart from an empty
    // string.
    const std::pair<const char*, const char*> cases[] = {
        {"data_level3.bin",
         R"({"type":"Data","username":"Runner","skinMaterial":"PlayerMainMaterial","shirtMaterial":"ShirtRed",)"
         R"("shortMaterial":"ShortsBlue","lastLevel":"3","levelsUnlocked":["0","41.50","0"]})"},
        {"setting_music_off.bin",
         R"({"type":"SettingData","isBgm":false,"isSfx":true,"skybox":0,"enviroment":0})"},
        {"player_default.bin",
         R"({"type":"PlayerData","money":0,"currentSkin":"Jones","currentWeapon":"Hand"})"},
        {"data_null_text.bin",
         R"({"type":"Data","username":null,"skinMaterial":"PlayerMainMaterial","shirtMaterial":"TottalyTransparent",)"
         R"("shortMaterial":null,"lastLevel":"4","levelsUnlocked":["0","12.75","0","0"]})"},
        {"player_null_weapon.bin",
         R"({"type":"PlayerData","money":0,"currentSkin":"Jones","currentWeapon":null})"},
    };
    for (const auto& [name, json] : cases) {
        const ToolRun r = run("dump '" + fixturePath(name) + "'");
        EXPECT_EQ(r.exitCode, 0) << name << r.err;
        EXPECT_EQ(r.out, std::string(json) + "\n");
    }
}

TEST_F(SaveToolTest, WriteOfADumpReproducesEveryFixture) {
    for (const char* name :
         {"data_default.bin", "data_level3.bin", "data_null_text.bin", "player_default.bin",
          "player_null_weapon.bin", "setting_default.bin", "setting_music_off.bin"}) {
        // The dump is asserted first, because its output is the input of the write that follows.
        const ToolRun dumped = run("dump '" + fixturePath(name) + "'");
        ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
        // The same path serves each round, so from the second fixture on the tool also has to
        // replace an existing file completely.
        const fs::path copy = dir.path() / "copy.bin";
        const ToolRun written = run("write '" + copy.string() + "'", dumped.out);
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(fileBytes(copy), fixture(name)) << name;
    }
}

TEST_F(SaveToolTest, BadFilesAndBadJsonExitOneWithOneLine) {
    auto truncated = fixture("data_default.bin");
    // Keeps the true beginning of a save and drops the rest, so the reader gets well into the
    // record before the data ends.
    truncated.resize(300);
    writeBytes(dir.path() / "truncated.bin", truncated);
    writeBytes(dir.path() / "foreign.bin", std::vector<std::uint8_t>{'P', 'K', 3, 4, 0, 0});
    const fs::path pipe = dir.path() / "pipe.bin";  // opened blocking, this would hang the tool
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const fs::path target = dir.path() / "out.bin";
    // Each pair is a command line and its standard input. The JSON cases include a money value
    // with a fraction, one of 4294967296, which is 2 to the power 32 and too large for any 32-bit
    // integer, a SettingData without its enviroment member, and the number 1 where a boolean
    // belongs.
    const std::pair<std::string, std::string> cases[] = {
        {"dump '" + (dir.path() / "absent.bin").string() + "'", ""},
        {"dump '" + dir.path().string() + "'", ""},
        {"dump '" + (dir.path() / "truncated.bin").string() + "'", ""},
        {"dump '" + (dir.path() / "foreign.bin").string() + "'", ""},
        {"dump '" + pipe.string() + "'", ""},
        {"write '" + pipe.string() + "'",
         R"({"type":"PlayerData","money":1,"currentSkin":"a","currentWeapon":"b"})"},
        {"write '" + dir.path().string() + "'",
         R"({"type":"PlayerData","money":1,"currentSkin":"a","currentWeapon":"b"})"},
        {"write '" + target.string() + "'", "{not json"},
        {"write '" + target.string() + "'", R"({"type":"Nope"})"},
        {"write '" + target.string() + "'",
         R"({"type":"PlayerData","money":1.5,"currentSkin":"a","currentWeapon":"b"})"},
        {"write '" + target.string() + "'",
         R"({"type":"PlayerData","money":4294967296,"currentSkin":"a","currentWeapon":"b"})"},
        {"write '" + target.string() + "'", R"({"type":"SettingData","isBgm":true,"isSfx":true,"skybox":0})"},
        {"write '" + target.string() + "'",
         R"({"type":"SettingData","isBgm":1,"isSfx":true,"skybox":0,"enviroment":0})"},
        {"write '" + target.string() + "'",
         R"({"type":"PlayerData","money":1,"currentSkin":7,"currentWeapon":null})"},
        {"write '" + target.string() + "'",
         R"({"type":"Data","username":"u","skinMaterial":"s","shirtMaterial":"t","shortMaterial":"v",)"
         R"("lastLevel":"1","levelsUnlocked":[0],"extra":1})"},
        {"write '" + (dir.path() / "no-such-folder" / "x.bin").string() + "'",
         R"({"type":"PlayerData","money":1,"currentSkin":"a","currentWeapon":"b"})"},
    };
    for (const auto& [args, input] : cases) {
        const ToolRun r = run(args, input);
        EXPECT_EQ(r.exitCode, 1) << args << " " << input;
        // Exactly one line of error text, and nothing on standard output that a script could take
        // for a record.
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // Several cases above name this target with bad JSON; none of them may create it, not even as
    // an empty file.
    EXPECT_FALSE(fs::exists(target));
    // The refused write must also leave the pipe a pipe, not put a regular file in its place.
    EXPECT_EQ(fs::status(pipe).type(), fs::file_type::fifo);
}

TEST_F(SaveToolTest, WrongUsageExitsTwo) {
    // No command, a missing path, one path too many, an unknown command, and write without a path.
    // The last exits 2 although its input is empty too, so the missing path is what gets reported,
    // not the bad JSON.
    for (const char* args : {"", "dump", "dump a b", "show x", "write"}) EXPECT_EQ(run(args).exitCode, 2) << args;
}

TEST_F(SaveToolTest, NullTextWrittenFromJsonIsANullInTheFile) {
    const fs::path target = dir.path() / "p.bin";
    const std::string json =
        R"({"type":"Data","username":"u","skinMaterial":null,"shirtMaterial":"B","shortMaterial":"B",)"
        R"("lastLevel":null,"levelsUnlocked":[null,"3.00"]})";
    ASSERT_EQ(run("write '" + target.string() + "'", json).exitCode, 0);
    // The expected record is built by hand with nulls in the same three places as the JSON. A null
    // in levelsUnlocked means an entry whose text is null; the entry itself still counts, so the
    // list has two.
    Data expected("u", std::nullopt, "B", "B", std::nullopt, {});
    expected.levelsUnlocked.add(LevelItemData(std::nullopt));
    expected.levelsUnlocked.add(LevelItemData("3.00"));
    EXPECT_EQ(fileBytes(target), SaveEncoder::encode(expected, gameLibrary()));
    // The JSON above uses the tool's own member order and spacing, which allows the dump to be
    // compared with it directly, plus the closing newline.
    EXPECT_EQ(run("dump '" + target.string() + "'").out, json + "\n");
}

TEST_F(SaveToolTest, WrittenProfileIsReadableByTheGame) {
    const fs::path target = dir.path() / "p.bin";
    // The ë takes two bytes in UTF-8, so this name has more bytes than characters. It has to come
    // back as the same letter, not as an escape.
    const ToolRun r = run("write '" + target.string() + "'",
                      R"({"type":"Data","username":"Zoë","skinMaterial":"A","shirtMaterial":"B","shortMaterial":"B",)"
                      R"("lastLevel":"2","levelsUnlocked":["0","12.50"]})");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const ToolRun back = run("dump '" + target.string() + "'");
    EXPECT_EQ(back.out,
              R"({"type":"Data","username":"Zoë","skinMaterial":"A","shirtMaterial":"B","shortMaterial":"B",)"
              R"("lastLevel":"2","levelsUnlocked":["0","12.50"]})"
              "\n");
}
