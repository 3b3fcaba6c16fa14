/*
 * Starts a server program, or attaches to a running one, and reads its processor time and memory
 * from Linux's /proc. start() learns the port from the first line the child prints, while attach()
 * is told it. Both set the process id that the measuring methods use, and these return -1 when
 * there is no process or no figure. Only a process started here is ended by the destructor.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

extern "C" char** environ;

ServerProcess::~ServerProcess() {
    if (owned_ && pid_ > 0) {
        // Asks the child to stop, then waits for it, so that it leaves no zombie. The wait has no
        // time limit.
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

bool ServerProcess::start(const std::string& binary, const std::vector<std::string>& args,
                          const std::string& logFile, std::string& error) {
    int out[2];
    if (pipe(out) != 0) {
        error = "cannot make a pipe";
        return false;
    }
    std::vector<std::string> all = {binary};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which must not change until the spawn is done.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.empty() ? "/dev/null" : logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn returns the error number itself, so anything but 0 is a failure.
    int failed = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to give up its write end, or the read below would never see the end of the
    // pipe if the child quits without a line.
    close(out[1]);
    if (failed != 0) {
        close(out[0]);
        pid_ = 0;
        error = "cannot start " + binary;
        return false;
    }
    // Set before the port is known, so a child that prints no usable port is still ended by the
    // destructor.
    owned_ = true;
    // The server prints its port on a line of its own once it listens.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line.push_back(c);
    close(out[0]);
    unsigned long port = 0;
    if (line.empty() || std::sscanf(line.c_str(), "%lu", &port) != 1 || port == 0 || port > 65535) {
        error = binary + " did not say its port";
        return false;
    }
    port_ = static_cast<uint16_t>(port);
    return true;
}

void ServerProcess::attach(pid_t pid, uint16_t port) {
    pid_ = pid;
    owned_ = false;
    port_ = port;
}

double ServerProcess::cpuSeconds() const {
    if (pid_ <= 0) return -1;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields count from the last ')'.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Skips ") " to land on field 3. The loop passes fields 3 to 13, leaving user and system time,
    // fields 14 and 15, in clock ticks: 250 + 50 ticks at 100 a second are 3 seconds.
    std::istringstream fields(text.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;
    double user = 0, system = 0;
    if (!(fields >> user >> system)) return -1;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ServerProcess::statusMiB(const char* field) const {
    if (pid_ <= 0) return -1;
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    // The colon makes the match exact, so a longer field name with the same start is not taken.
    // The value is in kB and stod stops before the unit: 204800 kB gives 200.
    std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
    return -1;
}

double ServerProcess::residentMiB() const {
    return statusMiB("VmRSS");
}

double ServerProcess::peakResidentMiB() const {
    return statusMiB("VmHWM");
}
