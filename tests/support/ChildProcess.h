#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Starts `args[0]` (a path) with the test's environment; its standard output goes to `out` and its
// standard error to `out`.err. Returns the child's id, or -1 when it could not be started.
pid_t spawnChild(std::vector<std::string> args, const std::filesystem::path& out);

}  // namespace testsupport
