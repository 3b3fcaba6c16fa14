// Every test program keeps saved files in a folder of its own, so no test reads or overwrites the
// progress of a player on the machine that runs the tests; the game binaries a test starts find the same
// folder through XDG_DATA_HOME. Fixtures that need a fresh folder per test still set their own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/DataPath.h"
#include "support/TempDataDir.h"

namespace {

class TestDataHome {
public:
    TestDataHome() : path_(testsupport::uniqueTempDir("test-home")) {
        ::setenv("XDG_DATA_HOME", path_.c_str(), 1);
        engine::DataPath::setPersistentDataPath(engine::DataPath::defaultPersistentDataPath());
    }
    ~TestDataHome() {
        // A forked child (the two-device test) must not remove its parent's folder.
        if (::getpid() != owner_) return;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_;
    pid_t owner_ = ::getpid();
};

const TestDataHome home;

}  // namespace
