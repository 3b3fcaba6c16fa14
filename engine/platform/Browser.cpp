/*
 * Checks an address, starts the opener program with it as a separate process, and hands the
 * child's pid to a detached thread that waits for it, so the caller does not block on the browser.
 */
#include "engine/platform/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

bool Browser::isOpenableUrl(const std::string& url) {
    auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    size_t schemeEnd = startsWith("https://") ? 8 : startsWith("http://") ? 7 : 0;
    if (schemeEnd == 0 || url.size() == schemeEnd || url.size() > 2048) return false;
    // Unsigned, so bytes from 0x80 up pass; as signed chars they would be negative and fail the <=
    // 0x20 test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::string Browser::opener() {
    const char* env = std::getenv("VAULTRUN_BROWSER");
    return env && *env ? env : "xdg-open";
}

bool Browser::openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        Log::warning("Browser: refused to open '" + url + "' (not an http or https address)");
        return false;
    }
    std::string program = opener();
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so strerror takes rc rather than errno.
    if (rc != 0) {
        Log::warning("Browser: cannot start " + program + ": " + std::strerror(rc));
        return false;
    }
    // Collect the opener's exit so it does not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace engine
