#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/platform/DataPath.h"

namespace testsupport {

// A fresh, empty folder of its own under the system's temporary folder ("vaultrun-KIND-PID-N").
inline std::filesystem::path uniqueTempDir(const std::string& kind) {
    static int counter = 0;
    std::filesystem::path p = std::filesystem::temp_directory_path() /
                              ("vaultrun-" + kind + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p;
}

// A fresh persistent data path for one test, removed afterwards; the previous path comes back.
class TempDataDir {
public:
    TempDataDir() : previous_(engine::DataPath::persistentDataPath()), path_(uniqueTempDir("data")) {
        engine::DataPath::setPersistentDataPath(path_.string());
    }
    ~TempDataDir() {
        engine::DataPath::setPersistentDataPath(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::string previous_;
    std::filesystem::path path_;
};

}  // namespace testsupport
