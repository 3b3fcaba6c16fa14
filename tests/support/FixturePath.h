#pragma once
#include <string>

namespace testsupport {

// A file or folder of test data, named below tests/fixtures: fixturePath("ui/Bindings.json"). Each
// area's data sits in tests/fixtures/<area>, the area named after its source folder.
inline std::string fixturePath(const std::string& relative) {
    return std::string(VAULTRUN_TESTS_DIR) + "/fixtures/" + relative;
}

}  // namespace testsupport
