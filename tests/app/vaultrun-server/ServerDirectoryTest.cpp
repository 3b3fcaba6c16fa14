// Room servers that share one Redis directory: a real redis-server on a free loopback port, two real
// vaultrun-server processes, and game clients that meet across them; one server dies mid-way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/net/NetFixture.h"
#include "engine/net/NetworkView.h"
#include "engine/net/ServerDirectory.h"
#include "support/ChildProcess.h"
#include "support/TempDataDir.h"

namespace {

namespace fs = std::filesystem;
using net_test::Client;

// A file that does not exist yet reads as an empty string, so the polling loops can call this
// before the child has written anything.
std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Returns the first executable match in PATH order, or an empty string, which SetUp takes as "not
// installed".
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return (fs::path(dir) / name).string();
    return "";
}

// Binding with port 0 makes the kernel pick a free port, and getsockname reads it back. The socket
// is closed before returning so that redis-server can bind the same number.
uint16_t freeTcpPort() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

// Standard output goes to the file given; startServer reads errors from the same path with ".err"
// added.
pid_t spawn(std::vector<std::string> args, const fs::path& out) {
    return testsupport::spawnChild(std::move(args), out);
}

// Signals the child and waits until it has ended. The pid is then reset, so a server the test
// killed itself is skipped in TearDown. The check on entry matters because kill with -1 would
// signal every process this user may signal.
void stopChild(pid_t& pid, int signal) {
    if (pid <= 0) return;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
}

// Owns one Redis, the room servers registered in it and the clients, which all run in the test
// process. Clients make progress only while pumpUntil runs, so each wait on the network goes
// through it.
class ServerDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string redis = findProgram("redis-server");
        // Skipping leaves SetUp here, but TearDown still runs: it then finds no clients or
        // servers, a redisPid of -1 and an empty dir.
        if (redis.empty()) GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
        engine::Log::setEcho(false);
        dir = testsupport::uniqueTempDir("directory");
        redisPort = freeTcpPort();
        // The empty save rule and "appendonly no" keep Redis purely in memory, so no run leaves
        // data for another.
        redisPid = spawn({redis, "--port", std::to_string(redisPort), "--bind", "127.0.0.1", "--save", "",
                          "--appendonly", "no", "--dir", dir.string()},
                         dir / "redis");
        ASSERT_GT(redisPid, 0);
        std::string error;
        auto directory = engine::net::ServerDirectory::fromUrl(url(), error);
        ASSERT_TRUE(directory) << error;
        bool up = false;
        // Redis needs a moment before it accepts connections: up to 100 tries with 50 ms between
        // them, about five seconds of waiting.
        for (int i = 0; i < 100 && !up; ++i) {
            up = directory->connect(error);
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(up) << error << slurp(dir / "redis");
    }
    // Clients go first, while their servers still run, then the servers, then the Redis they use.
    // The configured address and the log echo are shared by the whole test process and must be put
    // back for later tests. The folder goes last, once no child writes to it.
    void TearDown() override {
        clients.clear();
        for (auto& s : servers) stopChild(s.pid, SIGTERM);
        stopChild(redisPid, SIGTERM);
        engine::net::ServerAddress::setConfigured(std::nullopt);
        engine::Log::setEcho(true);
        if (!dir.empty()) fs::remove_all(dir);
    }
    std::string url() const { return "redis://127.0.0.1:" + std::to_string(redisPort); }

    struct Server {
        pid_t pid = -1;
        uint16_t port = 0;
    };
    // Port 0 lets each server choose its own port, which it prints as its first line. The
    // directory URL is the same for all of them, and that is what joins them.
    Server& startServer(const std::string& name) {
        Server s;
        // Two shards each, so that players are also sent on within a server, as under load.
        s.pid = spawn({std::string(VAULTRUN_BIN_DIR) + "/vaultrun-server", "--port", "0", "--shards", "2",
                       "--directory", url(), "--allow-template", "NetBox"},
                      dir / name);
        EXPECT_GT(s.pid, 0);
        for (int i = 0; i < 200 && s.port == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::string text = slurp(dir / name);
            // Waiting for the line's end keeps a half-written number from being read: "412" could
            // be the start of "41235".
            if (text.find('\n') != std::string::npos) s.port = static_cast<uint16_t>(std::stoi(text));
        }
        EXPECT_NE(s.port, 0) << slurp(dir / (name + ".err"));
        servers.push_back(s);
        return servers.back();
    }
    // The server address is one setting for the whole process, so it is set just before each
    // client is made and connected. That is how clients in one test reach different servers.
    Client& clientOf(const Server& server) {
        engine::net::ServerAddress::setConfigured(engine::net::ServerAddress{"127.0.0.1", server.port});
        // Held by pointer, so the references handed out stay valid when the vector grows.
        clients.push_back(std::make_unique<Client>());
        Client& c = *clients.back();
        EXPECT_TRUE(c.service->connectUsingSettings());
        EXPECT_TRUE(pumpUntil([&] { return c.recorder.has("connected"); }));
        return c;
    }
    // Runs a frame of every client before each check, since a condition on one client often needs
    // another to answer. Returns false once the time is up.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 8) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : clients) c->frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Looks only at the latest room list the client received, so a room that has gone from the
    // lobby is no longer found.
    static bool lists(const Client& c, const std::string& room) {
        for (const auto& r : c.recorder.lastRooms)
            if (r.name == room) return true;
        return false;
    }

    fs::path dir;
    uint16_t redisPort = 0;
    pid_t redisPid = -1;
    std::deque<Server> servers;  // references to its elements stay valid as it grows
    std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace

TEST_F(ServerDirectoryTest, PlayersOfTwoServersMeetAndADeadServerLeavesTheLobby) {
    Server& a = startServer("a");
    Server& b = startServer("b");
    // startServer only records a failure and still returns, so the test has to stop here if a port
    // is missing.
    ASSERT_TRUE(a.port && b.port);
    Client& host = clientOf(a);
    Client& host2 = clientOf(a);
    Client& guest = clientOf(b);
    Client& wanderer = clientOf(b);
    Client& lobby = clientOf(b);
    ASSERT_TRUE(host.service->createRoom("Far", 2));
    // Both rooms hold two. Once the guest has filled "Far", "Farther" is the only one with a
    // place, which gives the random join below a single possible outcome.
    ASSERT_TRUE(host2.service->createRoom("Farther", 2));
    ASSERT_TRUE(pumpUntil([&] { return host.recorder.has("joined") && host2.recorder.has("joined"); }));

    // B's lobby lists A's rooms; a name A holds is taken on B too.
    ASSERT_TRUE(lobby.service->joinLobby());
    ASSERT_TRUE(pumpUntil([&] { return lists(lobby, "Far") && lists(lobby, "Farther"); }));
    // True means only that the request went out; the refusal arrives later as an event.
    ASSERT_TRUE(lobby.service->createRoom("Far", 2));
    ASSERT_TRUE(pumpUntil([&] { return lobby.recorder.has("create failed: A room with that name already exists"); }));

    // Joins by name and at random, sent on to A, and the two race there.
    ASSERT_TRUE(guest.service->joinRoom("Far"));
    ASSERT_TRUE(pumpUntil([&] { return guest.recorder.has("joined") && host.service->playerCount() == 2; }));
    ASSERT_TRUE(wanderer.service->joinRandomRoom());
    ASSERT_TRUE(pumpUntil([&] { return wanderer.recorder.has("joined") && host2.service->playerCount() == 2; }));
    EXPECT_EQ(wanderer.service->currentRoom()->name, "Farther");
    // Each client has its own runtime in this one process, so the host's is made current before it
    // creates the box, and the guest's before its objects are searched.
    host.runtime.makeCurrent();
    ASSERT_TRUE(host.service->instantiate("NetBox", {0, 0, 3}, {1, 0, 0, 0}));
    ASSERT_TRUE(pumpUntil([&] {
        guest.runtime.makeCurrent();
        // A view that is not the guest's own can only be the host's box, passed on through A.
        for (auto* v : guest.runtime.findObjectsOfType<engine::net::NetworkView>())
            if (!v->isMine()) return true;
        return false;
    }));

    // A dies without a word: its entry expires and B's lobby no longer lists its rooms.
    stopChild(a.pid, SIGKILL);
    // Nothing announces the death, so this wait gets ten seconds instead of eight for the entry to
    // expire.
    ASSERT_TRUE(pumpUntil([&] { return !lists(lobby, "Far") && !lists(lobby, "Farther"); }, 10));
    EXPECT_TRUE(lobby.service->isConnected());
    // The name refused earlier is free again. The lobby client has joined no room before, so a
    // recorded "joined" must come from this request.
    ASSERT_TRUE(lobby.service->createRoom("Far", 2));
    ASSERT_TRUE(pumpUntil([&] { return lobby.recorder.has("joined"); }));
}
