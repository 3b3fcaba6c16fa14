/*
 * Turns server address text into a checked host and port, and decides which address is in force.
 * An address stored through setConfigured wins; without one, fromSettings reads and parses the
 * environment variable again at each call. The stored value is touched only under gMutex and
 * handed out as a copy, so one thread may set it while another reads.
 */
#include "engine/net/ServerAddress.h"

#include <cstdlib>
#include <mutex>

namespace engine::net {

namespace {
std::mutex gMutex;
std::optional<ServerAddress> gConfigured;

// Takes one to five digits, so v stays at or below 99999 and cannot overflow before the range
// check. `out` is written only on success.
bool parsePort(const std::string& s, uint16_t& out) {
    if (s.empty() || s.size() > 5) return false;
    unsigned long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v == 0 || v > 65535) return false;
    out = static_cast<uint16_t>(v);
    return true;
}
}  // namespace

std::optional<ServerAddress> ServerAddress::parse(const std::string& text, std::string& error) {
    ServerAddress a;
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos) {
            error = "unclosed '[' in server address '" + text + "'";
            return std::nullopt;
        }
        a.host = text.substr(1, close - 1);
        if (close + 1 < text.size()) {
            if (text[close + 1] != ':') {
                error = "expected ':' after ']' in server address '" + text + "'";
                return std::nullopt;
            }
            portText = text.substr(close + 2);
            // A colon with nothing after it becomes "x", which parsePort refuses. Left empty, it
            // would count as no port given and get the default.
            if (portText.empty()) portText = "x";
        }
    } else {
        // The text is split only when it holds exactly one colon: "play:80" gives host and port,
        // while "::1" is taken whole as a host on the default port.
        size_t colon = text.rfind(':');
        if (colon != std::string::npos && text.find(':') == colon) {
            a.host = text.substr(0, colon);
            portText = text.substr(colon + 1);
            if (portText.empty()) portText = "x";
        } else {
            a.host = text;
        }
    }
    if (a.host.empty() || a.host.size() > 253) {
        error = "no host in server address '" + text + "'";
        return std::nullopt;
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    for (char c : a.host)
        if (static_cast<unsigned char>(c) <= ' ') {
            error = "blank or control character in server address '" + text + "'";
            return std::nullopt;
        }
    if (!portText.empty() && !parsePort(portText, a.port)) {
        error = "port of server address '" + text + "' is not a number from 1 to 65535";
        return std::nullopt;
    }
    return a;
}

std::optional<ServerAddress> ServerAddress::fromSettings(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gConfigured) return gConfigured;
    }
    const char* env = std::getenv(kEnvironmentVariable);
    if (!env || !*env) {
        error = std::string("no server address set (") + kEnvironmentVariable + "=host:port)";
        return std::nullopt;
    }
    return parse(env, error);
}

// Passing nullopt clears the setting, and fromSettings falls back to the environment.
void ServerAddress::setConfigured(std::optional<ServerAddress> address) {
    std::lock_guard<std::mutex> lock(gMutex);
    gConfigured = std::move(address);
}

}  // namespace engine::net
