/*
 * Launches a program with its standard streams redirected to files and returns at once, without
 * waiting for the child to finish.
 */
#include "support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>

extern "C" char** environ;

namespace testsupport {

pid_t spawnChild(std::vector<std::string> args, const std::filesystem::path& out) {
    std::vector<char*> argv;
    // These pointers borrow from `args`, which must therefore outlive the spawn call.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string o = out.string(), e = out.string() + ".err";
    posix_spawn_file_actions_addopen(&actions, 1, o.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, e.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // A failed spawn leaves `pid` unspecified, so it is set back to -1.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace testsupport
