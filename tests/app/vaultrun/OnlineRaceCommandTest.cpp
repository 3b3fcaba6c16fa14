// Two headless games race each other through the real room server binary, all on loopback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "support/ChildProcess.h"
#include "support/TempDataDir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gives an empty string while the file does not exist, which the wait for the server's port relies
// on.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string bin(const char* name) {
    return std::string(VAULTRUN_BIN_DIR) + "/" + name;
}

pid_t spawn(std::vector<std::string> args, const fs::path& out) {
    return testsupport::spawnChild(std::move(args), out);
}

// Blocks until the child ends. A death by signal becomes 128 plus the signal, as in a shell, so
// SIGKILL (9) gives 137 and cannot pass for a clean exit of 0.
int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts one room server per test; the games are separate processes that the tests start, wait for
// and judge by their JSON reports.
class OnlineRaceCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::uniqueTempDir("online-cli");
        server = spawn({bin("vaultrun-server"), "--port", "0"}, dir / "server");
        ASSERT_GT(server, 0);
        // The server prints its port as its first line. Up to 200 looks 20 ms apart give it about
        // four seconds, and the line counts only once its newline is there, so a partly written
        // port is not used.
        for (int i = 0; i < 200 && port.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::string text = slurp(dir / "server");
            if (text.find('\n') != std::string::npos) port = text.substr(0, text.find('\n'));
        }
        ASSERT_FALSE(port.empty()) << slurp(dir / "server.err");
    }
    void TearDown() override {
        // Without this check a failed start would leave -1, and kill with -1 signals every process
        // this user may signal.
        if (server > 0) {
            kill(server, SIGTERM);
            waitFor(server);
        }
        fs::remove_all(dir);
    }
    // Starts a game without waiting for it. The name in who selects its report file, its error
    // file and its data folder, so games running together need different names. Two games meet by
    // being given the same room.
    pid_t game(const std::string& who, const std::vector<std::string>& extra,
               const std::string& pilot = "none", const std::string& room = "Duel") {
        std::vector<std::string> args = {
            bin("vaultrun"), "--headless", "--online",   "127.0.0.1:" + port,
            "--realtime",    "--pilot",    pilot,        "--json",
            "--room",        room,         "--data-dir", (dir / ("data-" + who)).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        fs::create_directories(dir / ("data-" + who));
        return spawn(args, dir / who);
    }
    // Call this only after the game has ended, or the JSON may be incomplete. Parsing does not
    // throw: bad text gives a value that is no object, which fails the check and prints both
    // output files.
    json report(const std::string& who) {
        json j = json::parse(slurp(dir / who), nullptr, false);
        EXPECT_TRUE(j.is_object()) << slurp(dir / who) << slurp(dir / (who + ".err"));
        return j;
    }

    fs::path dir;
    pid_t server = -1;
    std::string port;
};

}  // namespace

// Every pilot once as the room's creator and once as the one who joins; the pairs race at once, each
// in a room of its own, so the table costs one race.
TEST_F(OnlineRaceCommand, TwoGamesRaceToTheEndAndAgreeOnTheOrderWhoeverSteers) {
    struct Pair {
        const char* first;
        const char* second;
    };
    // Each of the three pilots stands once on the left, as creator, and once on the right, as the
    // one who joins.
    const Pair pairs[] = {{"bot", "expert"}, {"expert", "none"}, {"none", "bot"}};
    std::vector<std::pair<pid_t, pid_t>> games;
    for (const Pair& p : pairs) {
        // For the first pair the room is "bot-expert", and its games are "bot-expert-a" and
        // "bot-expert-b".
        std::string room = std::string(p.first) + "-" + p.second;
        pid_t a = game(room + "-a", {}, p.first, room);
        // The head start lets the first game open the room before the second one looks for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        games.emplace_back(a, game(room + "-b", {}, p.second, room));
    }
    // Waiting begins only after every pair has started; waiting inside the loop above would run
    // the races one after another.
    for (size_t i = 0; i < games.size(); ++i) {
        const std::string room = std::string(pairs[i].first) + "-" + pairs[i].second;
        SCOPED_TRACE(room);
        // Losing is a normal end too, so both games must exit with 0.
        ASSERT_EQ(waitFor(games[i].first), 0) << slurp(dir / (room + "-a.err"));
        ASSERT_EQ(waitFor(games[i].second), 0) << slurp(dir / (room + "-b.err"));
        json ra = report(room + "-a"), rb = report(room + "-b");
        EXPECT_EQ(ra["mode"], "online");
        EXPECT_EQ(ra["room"], room);
        EXPECT_EQ(rb["room"], room);
        // Stops here if the order is short, because its first entry is read below.
        ASSERT_EQ(ra["order"].size(), 2u) << ra.dump();
        EXPECT_EQ(ra["order"], rb["order"]);
        // The order must be the same in both reports, but the result is each player's own, so one
        // has to differ from the other.
        EXPECT_NE(ra["result"], rb["result"]);
        // Either game may win, so the winner is found by comparing the first id in the order with
        // the reporting game's own id. Both names are references to ra and rb, not copies, which
        // is why the next line can tell them apart by address.
        const json& winner = ra["order"][0]["id"] == ra["me"] ? ra : rb;
        const json& loser = &winner == &ra ? rb : ra;
        EXPECT_EQ(winner["result"], "victory");
        // The card tells the player which line of the order is theirs: both may carry the same name.
        EXPECT_EQ(winner["card"]["reason"], "You crossed the line first");
        EXPECT_EQ(loser["card"]["reason"], "username crossed the line first");
        EXPECT_EQ(winner["card"]["standings"], "1. username (you)\n2. username");
        EXPECT_EQ(loser["card"]["standings"], "1. username\n2. username (you)");
        for (const json* r : {&ra, &rb}) {
            // Run at real pace: the course takes a racer several seconds at top speed.
            EXPECT_GT((*r)["finalTime"].get<double>(), 8.0) << r->dump();
            ASSERT_EQ((*r)["racers"].size(), 2u) << r->dump();
            for (const json& racer : (*r)["racers"]) EXPECT_TRUE(racer["finished"].get<bool>()) << r->dump();
        }
    }
}

// Both games use the defaults, pilot "none" and room "Duel", so the one that stays has to finish
// without steering.
TEST_F(OnlineRaceCommand, AGameThatLeavesMidRaceLeavesTheOtherToFinishAndWin) {
    pid_t a = game("a", {});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // B gives up some seconds into the race, long before the finish.
    pid_t b = game("b", {"--max-seconds", "9"});
    // B is waited for first because its time limit ends it early; giving up by that limit still
    // counts as a normal exit.
    ASSERT_EQ(waitFor(b), 0) << slurp(dir / "b.err");
    ASSERT_EQ(waitFor(a), 0) << slurp(dir / "a.err");
    json ra = report("a"), rb = report("b");
    EXPECT_EQ(rb["result"], "timeout");
    EXPECT_EQ(ra["result"], "victory") << ra.dump();
    // The order holds finishers only: the game that left has no line in it, though the card still
    // mentions it.
    ASSERT_EQ(ra["order"].size(), 1u);
    EXPECT_EQ(ra["order"][0]["id"], ra["me"]);
    // The log may hold other lines, so one that mentions the departure is enough, wherever it
    // stands.
    bool announced = false;
    for (const auto& line : ra["log"])
        if (line.get<std::string>().find("left the race") != std::string::npos) announced = true;
    EXPECT_TRUE(announced) << ra.dump();
    EXPECT_EQ(ra["card"]["reason"], "username left the race: the win is yours");
    EXPECT_EQ(ra["card"]["standings"], "1. username (you)\nOpponent left");
}
