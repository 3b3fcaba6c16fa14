#pragma once
#include <string>

namespace engine {

// The folder where the game keeps files between runs (the platform's persistent data path).
// Hosts set it once at start-up (from --data-dir) before any file is read or written; until then it is
// $XDG_DATA_HOME/vaultrun, or ~/.local/share/vaultrun when that variable is unset or not absolute.
// The folder is not created here; whoever writes into it does that. Main thread only.
class DataPath {
public:
    static const std::string& persistentDataPath();
    // Trailing slashes are dropped, so callers can join with "/name".
    static void setPersistentDataPath(std::string path);
    static std::string defaultPersistentDataPath();
};

}  // namespace engine
