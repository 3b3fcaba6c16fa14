// The room service for online races: `vaultrun-server [--host ADDRESS] [--port N]`. It runs until
// interrupted (Ctrl-C or SIGTERM); games reach it through VAULTRUN_SERVER=host:port.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "engine/net/Protocol.h"
#include "engine/net/RoomServer.h"
#include "engine/net/ServerAddress.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

// The finish line of the shipped online course ("New Level Multi").
constexpr float kFinishLineZ = 217;

void onSignal(int) {
    gStop = 1;
}

const char* kHelp =
    "usage: vaultrun-server [options]\n"
    "  --host ADDRESS     address to listen on (default 127.0.0.1; 0.0.0.0 for every interface)\n"
    "  --port N           UDP port (default 7777; 0 picks a free one)\n"
    "  --max-clients N    connections at once (default 64)\n"
    "  --max-rooms N      rooms at once (default 256)\n"
    "  --allow-template T a template clients may create on the others' devices (repeatable;\n"
    "                     default RacerOnline, the online racer)\n"
    "  --finish-z Z       where the course's finish line lies along z (default 217); finishes\n"
    "                     from racers far from it, or sooner than top speed allows, are refused\n"
    "  --help             this text\n"
    "Games connect with the environment variable VAULTRUN_SERVER=HOST:PORT.\n";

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
    options.finishLineZ = kFinishLineZ;
    bool templatesNamed = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            return 0;
        }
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
            if (!readNumber(value, 1, 4095, n)) return usage("--max-clients needs a number from 1 to 4095");
            options.maxClients = static_cast<size_t>(n);
        } else if (a == "--max-rooms") {
            if (!readNumber(value, 1, 100000, n)) return usage("--max-rooms needs a number from 1 to 100000");
            options.maxRooms = static_cast<size_t>(n);
        } else if (a == "--allow-template") {
            if (!engine::net::protocol::validTemplateName(value))
                return usage("--allow-template needs a template name under templates/");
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
    options.log = [](bool warning, const std::string& line) {
        std::fprintf(stderr, "%s%s\n", warning ? "warning: " : "", line.c_str());
        std::fflush(stderr);
    };
    engine::net::RoomServer server(options);
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "vaultrun-server: %s\n", error.c_str());
        return 1;
    }
    // The chosen port on standard output, for scripts that start the server on port 0.
    std::printf("%u\n", static_cast<unsigned>(server.port()));
    std::fflush(stdout);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!gStop) server.service(50);
    server.stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vaultrun-server: stopped: %s\n", e.what());
        return 1;
    }
}
