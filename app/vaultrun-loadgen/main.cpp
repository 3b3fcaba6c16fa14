// A load test of the room service through the real game protocol: `vaultrun-loadgen --clients K`
// starts a room server (the vaultrun-server binary beside this one) or uses a running one, puts K
// clients into K/2 rooms, sends poses at 20 Hz and prints one JSON object: relay latency (p50, p99,
// max), lost updates, and the server's processor time and memory.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LoadGenerator.h"
#include "ServerProcess.h"
#include "engine/net/EnetLibrary.h"

namespace {

// Turns the command line into generator options, gets hold of one server, drives the load against
// it and reports the outcome. ServerProcess supplies the port, so it is started or attached before
// the LoadGenerator is built from the finished options. During the run the generator calls back
// into run, which samples the server's processor time and the clock for the two ends of the
// measured span. Only after that are the latencies sorted and the figures derived from them. Wrong
// arguments end the program before any server is touched.
const char* kHelp =
    "usage: vaultrun-loadgen [options]\n"
    "  --clients K        players (default 1000), two to a room\n"
    "  --seconds S        how long the poses go on (default 20)\n"
    "  --rate N           pose updates a second per player (default 20)\n"
    "  --threads N        client threads (default 8)\n"
    "  --per-address N    players sharing one loopback source address (default 16)\n"
    "  --shards N         shards of the server this starts (default: the server's own choice)\n"
    "  --server PATH      the server binary to start (default: vaultrun-server beside this one)\n"
    "  --server-log FILE  where the started server's log goes (default: nowhere)\n"
    "  --connect PORT     use a server already listening on 127.0.0.1:PORT instead\n"
    "  --server-pid PID   with --connect: the process whose processor time and memory to report\n"
    "  --help             this text\n"
    "Prints one JSON object. Exit codes: 0 done; 1 the run could not be made; 2 wrong arguments.\n";

int usage(const std::string& reason) {
    std::fprintf(stderr, "vaultrun-loadgen: %s (see vaultrun-loadgen --help)\n", reason.c_str());
    return 2;
}

// Takes digits only, so a sign, a space or a decimal point is refused, and at most nine of them,
// which keeps std::stoll from overflowing or throwing. The number is stored in out before the
// range is checked, so callers must go by the return value and not by out.
bool readCount(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = std::stoll(text);
    return out >= lo && out <= hi;
}

// Expects the samples in ascending order; run sorts them first. The index is p times the count,
// cut to a whole number: with 5 samples and p 0.50 it is 2, the third smallest. The clamp keeps
// the index inside the vector when p reaches 1, and no samples give 0.
double percentile(std::vector<float>& sorted, double p) {
    if (sorted.empty()) return 0;
    size_t at = std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())));
    return sorted[at];
}

// Keeps three decimals for the report: 12.34567 becomes 12.346.
double rounded(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

int run(const std::vector<std::string>& args) {
    LoadGenerator::Options options;
    // Resolving the link to the running executable makes the default independent of the working
    // directory. canonical throws when it cannot resolve the path, and main turns that into exit
    // code 1.
    std::string serverBinary = (std::filesystem::canonical("/proc/self/exe").parent_path() / "vaultrun-server").string();
    std::string serverLog;
    long long connectPort = 0, serverPid = 0, shards = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
        // Past --help every option takes a value, so a last argument with nothing after it is
        // refused here, whether its name is known or not.
        if (i + 1 >= args.size()) return usage("unknown option or missing value: " + a);
        const std::string& v = args[++i];
        long long n = 0;
        if (a == "--clients") {
            if (!readCount(v, 2, 60000, n)) return usage("--clients needs a number from 2 to 60000");
            options.clients = static_cast<size_t>(n);
        } else if (a == "--seconds") {
            if (!readCount(v, 1, 3600, n)) return usage("--seconds needs a number from 1 to 3600");
            options.seconds = static_cast<double>(n);
        } else if (a == "--rate") {
            if (!readCount(v, 1, 60, n)) return usage("--rate needs a number from 1 to 60");
            options.rate = static_cast<double>(n);
        } else if (a == "--threads") {
            if (!readCount(v, 1, 64, n)) return usage("--threads needs a number from 1 to 64");
            options.threads = static_cast<size_t>(n);
        } else if (a == "--per-address") {
            if (!readCount(v, 1, 4000, n)) return usage("--per-address needs a number from 1 to 4000");
            options.perAddress = static_cast<size_t>(n);
        } else if (a == "--shards") {
            if (!readCount(v, 1, 16, n)) return usage("--shards needs a number from 1 to 16");
            shards = n;
        } else if (a == "--server") {
            serverBinary = v;
        } else if (a == "--server-log") {
            serverLog = v;
        } else if (a == "--connect") {
            if (!readCount(v, 1, 65535, n)) return usage("--connect needs a port");
            connectPort = n;
        } else if (a == "--server-pid") {
            if (!readCount(v, 1, 1 << 30, n)) return usage("--server-pid needs a process id");
            serverPid = n;
        } else {
            return usage("unknown option " + a);
        }
    }
    // Declared before the server and the generator, so it is destroyed after both when run
    // returns.
    engine::net::EnetLibrary library;
    if (!library.ready()) {
        std::fprintf(stderr, "vaultrun-loadgen: the network library could not start\n");
        return 1;
    }
    // Each source address is one socket here; the server holds one socket a shard.
    rlimit files{};
    // Raises the soft limit on open files to the hard one, which needs no privilege. It happens
    // before the server is started because a child process inherits its parent's limits. If the
    // call fails, the run goes on with the old limit.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    ServerProcess server;
    // Zero means --connect was not given, since readCount accepts ports from 1 up. Without
    // --server-pid the process id stays 0, and attach then leaves the costs unread.
    if (connectPort > 0) {
        server.attach(static_cast<pid_t>(serverPid), static_cast<uint16_t>(connectPort));
    } else {
        // Port 0 lets the server pick a free port. The limits leave 64 spare: 1000 clients ask for
        // 1064 connections and 564 rooms. The limit per address equals the number of players the
        // generator puts on one address, so the two must change together.
        std::vector<std::string> serverArgs = {
            "--port", "0", "--max-clients", std::to_string(options.clients + 64), "--max-rooms",
            std::to_string(options.clients / 2 + 64), "--max-per-address", std::to_string(options.perAddress)};
        if (shards > 0) serverArgs.insert(serverArgs.end(), {"--shards", std::to_string(shards)});
        std::string error;
        if (!server.start(serverBinary, serverArgs, serverLog, error)) {
            std::fprintf(stderr, "vaultrun-loadgen: %s\n", error.c_str());
            return 1;
        }
    }
    options.port = server.port();
    LoadGenerator generator(options);
    // The callback fills the first of each pair when its flag is true and the second otherwise, so
    // wall and the processor time cover the same span between the two calls.
    double cpuFrom = 0, cpuTo = 0;
    auto from = std::chrono::steady_clock::now(), to = from;
    LoadGenerator::Result r = generator.run([&](bool starting) {
        (starting ? cpuFrom : cpuTo) = server.cpuSeconds();
        (starting ? from : to) = std::chrono::steady_clock::now();
    });
    double wall = std::chrono::duration<double>(to - from).count();
    // percentile and the maximum, taken from the back of the vector, both rely on this order.
    std::sort(r.latenciesMs.begin(), r.latenciesMs.end());
    // The counts are unsigned, so a plain subtraction would wrap to a huge number if more updates
    // arrived than were sent. With 1000 sent and 990 received, 10 are lost, or 1 percent.
    uint64_t lost = r.sent > r.received ? r.sent - r.received : 0;
    nlohmann::json out = {
        {"clients", options.clients},
        {"rooms", options.clients / 2},
        {"connected", r.connected},
        {"inRooms", r.inRooms},
        {"refused", r.refused},
        {"setupSeconds", rounded(r.setupSeconds)},
        {"seconds", rounded(wall)},
        {"rate", options.rate},
        {"updatesSent", r.sent},
        {"updatesReceived", r.received},
        {"lost", lost},
        {"lostPercent", r.sent ? rounded(100.0 * static_cast<double>(lost) / static_cast<double>(r.sent)) : 0.0},
        {"latencyMs",
         {{"p50", rounded(percentile(r.latenciesMs, 0.50))},
          {"p99", rounded(percentile(r.latenciesMs, 0.99))},
          {"max", r.latenciesMs.empty() ? 0.0 : rounded(r.latenciesMs.back())}}},
    };
    // cpuSeconds gives -1 when it cannot read the process, and then the "server" object is left
    // out. Ten processor seconds over 20 seconds of wall time make 50 percent; a server busy on
    // several cores can pass 100.
    if (cpuFrom >= 0 && cpuTo >= 0 && wall > 0)
        out["server"] = {{"cpuPercent", rounded(100.0 * (cpuTo - cpuFrom) / wall)},
                         {"residentMiB", rounded(server.residentMiB())},
                         {"peakResidentMiB", rounded(server.peakResidentMiB())}};
    std::printf("%s\n", out.dump().c_str());
    // The JSON is printed even when some clients never got into a room; only the exit code tells
    // that the full load was not reached.
    return r.inRooms == options.clients ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vaultrun-loadgen: stopped: %s\n", e.what());
        return 1;
    }
}
