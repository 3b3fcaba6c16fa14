/*
 * Holds one process-wide data folder, worked out from the environment on first read unless a host
 * has set it before then.
 */
#include "engine/platform/DataPath.h"

#include <cstdlib>
#include <optional>

namespace engine {
namespace {

std::optional<std::string>& current() {
    static std::optional<std::string> path;
    return path;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string DataPath::defaultPersistentDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && home[0] ? home : ".") + "/.local/share";
    }
    // Both "/data" and "/data/" lead to "/data/vaultrun"; a base of "/" is emptied so the result
    // is "/vaultrun", not "//vaultrun".
    base = withoutTrailingSlashes(base);
    if (base == "/") base.clear();
    return base + "/vaultrun";
}

const std::string& DataPath::persistentDataPath() {
    // The default is kept once computed, so later changes to the environment have no effect.
    if (!current()) current() = defaultPersistentDataPath();
    return *current();
}

void DataPath::setPersistentDataPath(std::string path) {
    current() = path.empty() ? std::string(".") : withoutTrailingSlashes(std::move(path));
}

}  // namespace engine
