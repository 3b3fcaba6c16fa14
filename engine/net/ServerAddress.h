#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace engine::net {

// Where the online room service listens. There is no built-in address: it comes from the setting
// (ServerAddress::setConfigured, e.g. from a command-line option) or else from the environment
// variable VAULTRUN_SERVER ("host:port", "host" alone means port kDefaultPort).
struct ServerAddress {
    static constexpr uint16_t kDefaultPort = 7777;
    static constexpr const char* kEnvironmentVariable = "VAULTRUN_SERVER";

    std::string host;
    uint16_t port = kDefaultPort;

    // "host", "host:port" or "[v6 host]:port"; nullopt with `error` on anything else.
    static std::optional<ServerAddress> parse(const std::string& text, std::string& error);
    // The configured address, else the environment's; nullopt when neither names one (or it is malformed,
    // with `error` saying why).
    static std::optional<ServerAddress> fromSettings(std::string& error);
    static void setConfigured(std::optional<ServerAddress> address);

    std::string toString() const { return host + ":" + std::to_string(port); }
};

}  // namespace engine::net
