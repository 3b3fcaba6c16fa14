// The room service for online races: `vaultrun-server [--host ADDRESS] [--port N]`. It runs until
// interrupted (Ctrl-C or SIGTERM); games reach it through VAULTRUN_SERVER=host:port.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>
#include <vector>

#include "OnlineCourse.h"
#include "engine/net/Protocol.h"
#include "engine/net/RoomServer.h"
#include "engine/net/ServerAddress.h"
#include "engine/net/ServerDirectory.h"

namespace {

// Reads the options, starts the room server and then keeps the main thread waiting while the
// server's own threads do the work. run checks each option as it meets it and the rules that join
// several options after the last one, so their order on the command line does not matter. The
// server is then started, its port is printed, the signal handlers are installed and the threads
// are launched, in that order. The handler and the waiting loop share only this flag, which the
// loop polls until it is set and the server can be stopped.
volatile std::sig_atomic_t gStop = 0;

// Storing to a volatile sig_atomic_t is one of the few things a signal handler may do. Stopping
// the server or logging is therefore left to run.
void onSignal(int) {
    gStop = 1;
}

// A string and not a literal, because the default finish line is put in from kOnlineFinishZ, cut
// to a whole number. The text thus follows the constant when it changes.
const std::string kHelp =
    "usage: vaultrun-server [options]\n"
    "  --host ADDRESS     address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  --port N           UDP port (default 7777; 0 picks a free one); shards after the first\n"
    "                     listen on the ports after it\n"
    "  --shards N         ENet hosts, a thread each (default: one for each 1,000 clients, at most 16)\n"
    "  --max-clients N    connections at once (default 64; a full server answers \"full\")\n"
    "  --max-per-address N connections at once from one address (default 32; 0: no limit)\n"
    "  --idle-timeout S   close a client outside a room that asks for nothing for S seconds\n"
    "                     (default 120)\n"
    "  --max-rooms N      rooms at once (default 256)\n"
    "  --directory redis://HOST:PORT\n"
    "                     share lobbies with the other servers of this Redis directory: room lists,\n"
    "                     joins by name and join-random span them all (default: this server alone)\n"
    "  --public-host ADDRESS\n"
    "                     where the other servers' players reach this one (default: --host)\n"
    "  --allow-template T a template clients may create on the others' devices (repeatable;\n"
    "                     default RacerOnline, the online racer)\n"
    "  --finish-z Z       where the course's finish line lies along z (default " +
    std::to_string(static_cast<int>(kOnlineFinishZ)) +
    ", the online\n"
    "                     course's); finishes from racers far from it, or sooner than top speed\n"
    "                     allows, are refused\n"
    "  --help             this text\n"
    "Games connect with the environment variable VAULTRUN_SERVER=HOST:PORT.\n";

// Builds the number digit by digit: "42" goes from 0 to 4 to 42. The limit of nine characters
// keeps it below a billion, so it cannot overflow. Signs, spaces and decimal points are refused,
// and out is written only on success.
bool readNumber(const std::string& text, long long lo, long long hi, long long& out) {
    if (text.empty() || text.size() > 9) return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

int usage(const std::string& reason) {
    std::fprintf(stderr, "vaultrun-server: %s (see vaultrun-server --help)\n", reason.c_str());
    return 2;
}

int run(const std::vector<std::string>& args) {
    engine::net::RoomServerOptions options;
    options.port = engine::net::ServerAddress::kDefaultPort;
    options.finishLineZ = kOnlineFinishZ;
    bool templatesNamed = false;
    long long shards = 0;
    std::string publicHost;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp.c_str(), stdout);
            return 0;
        }
        // Every option but --help takes a value, so a name in last place is an error here, known
        // or not.
        if (i + 1 >= args.size()) return usage("unknown option or missing value: " + a);
        const std::string& value = args[++i];
        long long n = 0;
        if (a == "--host") {
            if (value.empty()) return usage("--host needs an address");
            options.host = value;
        } else if (a == "--port") {
            if (!readNumber(value, 0, 65535, n)) return usage("--port needs a number from 0 to 65535");
            options.port = static_cast<uint16_t>(n);
        } else if (a == "--max-clients") {
            if (!readNumber(value, 1, 60000, n)) return usage("--max-clients needs a number from 1 to 60000");
            options.maxClients = static_cast<size_t>(n);
        } else if (a == "--directory") {
            std::string error;
            // The parse serves only as a check, so that a bad URL is reported as a wrong argument;
            // the options keep the text itself.
            if (!engine::net::ServerDirectory::fromUrl(value, error)) return usage("--directory: " + error);
            options.directory = value;
        } else if (a == "--public-host") {
            if (value.empty() || value.size() > engine::net::protocol::kMaxHostLength ||
                !engine::net::protocol::validText(value))
                return usage("--public-host needs an address");
            publicHost = value;
        } else if (a == "--shards") {
            if (!readNumber(value, 1, 16, n)) return usage("--shards needs a number from 1 to 16");
            shards = n;
        } else if (a == "--max-per-address") {
            // Zero is allowed here, unlike in the other limits, and means no limit.
            if (!readNumber(value, 0, 60000, n))
                return usage("--max-per-address needs a number from 0 to 60000");
            options.maxClientsPerAddress = static_cast<size_t>(n);
        } else if (a == "--idle-timeout") {
            if (!readNumber(value, 1, 86400, n)) return usage("--idle-timeout needs seconds from 1 to 86400");
            options.idleTimeoutSeconds = static_cast<double>(n);
        } else if (a == "--max-rooms") {
            if (!readNumber(value, 1, 100000, n)) return usage("--max-rooms needs a number from 1 to 100000");
            options.maxRooms = static_cast<size_t>(n);
        } else if (a == "--allow-template") {
            if (!engine::net::protocol::validTemplateName(value))
                return usage("--allow-template needs a template name under templates/");
            // The first --allow-template drops the default list and later ones add to it. Naming A
            // and then B leaves just those two, so the default template must be named as well to
            // keep it.
            if (!templatesNamed) options.allowedTemplates.clear();
            templatesNamed = true;
            options.allowedTemplates.push_back(value);
        } else if (a == "--finish-z") {
            if (!readNumber(value, 0, 100000, n))
                return usage("--finish-z needs a whole number from 0 to 100000");
            options.finishLineZ = static_cast<float>(n);
        } else {
            return usage("unknown option " + a);
        }
    }
    // ENet holds at most 4,095 peers a host; a shard for each thousand keeps each host's scans short.
    options.shards = shards > 0 ? static_cast<size_t>(shards)
                                : std::min<size_t>(16, std::max<size_t>(1, (options.maxClients + 999) / 1000));
    // With --shards 2 the ceiling is 8000, so 9000 clients are refused. The automatic choice does
    // not run into this: 2500 clients get 3 shards, and the largest accepted count, 60000, gets
    // 16, which allow 64000.
    if (options.maxClients > options.shards * 4000)
        return usage("--max-clients over 4,000 a shard: give more --shards");
    // This must come before the next check, which looks at the address the other servers' players
    // will be given.
    options.publicHost = publicHost.empty() ? options.host : publicHost;
    if (!options.directory.empty() && (options.publicHost == "0.0.0.0" || options.publicHost == "::"))
        return usage("--directory with --host " + options.host + " needs --public-host");
    // The log goes to standard error so that standard output carries nothing but the port. It is
    // set before the server is built from the options.
    options.log = [](bool warning, const std::string& line) {
        std::fprintf(stderr, "%s%s\n", warning ? "warning: " : "", line.c_str());
        std::fflush(stderr);
    };
    engine::net::RoomServer server(options);
    std::string error;
    // On failure nothing is printed on standard output, so a script waiting for the port sees the
    // stream end without a line.
    if (!server.start(error)) {
        std::fprintf(stderr, "vaultrun-server: %s\n", error.c_str());
        return 1;
    }
    // The chosen port on standard output, for scripts that start the server on port 0.
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    // Standard output is normally buffered in full when it goes to a pipe, so without the flush a
    // script would not see the port while the server runs.
    std::fflush(stdout);
    // Until these lines a signal has its default effect and ends the process at once; from here on
    // it leads to the orderly stop below.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    server.startThreads();
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Reached within about 50 milliseconds of the signal, the length of one sleep in the loop.
    server.stop();
    return 0;
}

}  // namespace

// Catches exceptions thrown on the main thread only; one that escapes from another thread ends the
// process without coming here.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vaultrun-server: stopped: %s\n", e.what());
        return 1;
    }
}
