#include "TestDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// Under the leak checker of sanitizer builds: the GL driver and the desktop bus that SDL opens keep
// allocations until exit, and the driver is unloaded before the check, so its allocations cannot
// even be named in a suppression. This program does not check for leaks; the engine's headless
// code is leak-checked by every other test program that uses it.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace vaultrun_test {
namespace {

pid_t g_xvfb = -1;

void stopXvfb() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = -1;
    }
}

bool startXvfb(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "pipe failed";
        return false;
    }
    pid_t pid = fork();
    if (pid < 0) {
        why = "fork failed";
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    g_xvfb = pid;
    std::atexit(stopXvfb);
    // Xvfb writes its display number to the pipe once it accepts connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not start";
        stopXvfb();
        return false;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

}  // namespace

bool ensureDisplay(std::string& why) {
    static int state = 0;  // 0 unknown, 1 ok, 2 failed
    static std::string reason;
    if (state == 0) {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            state = 1;
        else
            state = startXvfb(reason) ? 1 : 2;
    }
    why = reason;
    return state == 1;
}

}  // namespace vaultrun_test
