/*
 * Reads, replaces, backs up and sets aside whole files through POSIX calls. A write goes to a
 * temporary file beside the target, is flushed to disk and then renamed over it, so the target's
 * name leads to either the old content or the complete new one. temporaryName and temporaryOwner
 * build and parse the same name shape, and the cleanup of leftovers depends on their agreement.
 * Failures of reading, writing, backing up and setting aside are reported through the return value
 * and an error text.
 */
#include "game/persistence/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace {

std::string describe(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Gives "." for "save.dat", "/" for "/save.dat" and "a/b" for "a/b/save.dat", so the result can be
// opened as a directory in each case.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr const char* kTemporaryMark = ".tmp.";

// A hidden name beside the target that no other writer in this or another process picks:
// ".<name>.tmp.<process id>.<counter>.<attempt>". removeLeftovers knows this shape.
std::string temporaryName(const std::string& path, unsigned attempt) {
    static std::atomic<unsigned> counter{0};
    const std::size_t slash = path.rfind('/');
    // Keeping the target's folder puts both names on one file system, which rename and link need.
    // Process 412 writing "a/p.dat" for the first time gets "a/.p.dat.tmp.412.0.0".
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + base + kTemporaryMark + std::to_string(::getpid()) + "." +
           std::to_string(counter++) + "." + std::to_string(attempt);
}

// The writer's process id when `entry` is a temporary name of a write of `name`.
std::optional<long> temporaryOwner(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + kTemporaryMark;
    if (entry.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::size_t at = prefix.size();
    long numbers[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::size_t begin = at;
        long value = 0;
        // The limit is tested before each digit, so a value can reach 999999999 at most and fits a
        // 32-bit long. A digit left over then fails the separator or end check.
        while (at < entry.size() && entry[at] >= '0' && entry[at] <= '9' && value < 100000000)
            value = value * 10 + (entry[at++] - '0');
        // Each number needs at least one digit, and the first two must be followed by a dot, which
        // is stepped over here.
        if (at == begin || (i < 2 && (at >= entry.size() || entry[at++] != '.'))) return std::nullopt;
        numbers[i] = value;
    }
    if (at != entry.size()) return std::nullopt;
    return numbers[0];
}

// Signal 0 delivers nothing and just checks that the process exists; EPERM means it exists but
// belongs to someone else. If the system has given the number to a new process, the old one counts
// as running and its file stays.
bool processRuns(long pid) {
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Resolves to one second, so two calls may give the same text; moveAside adds a number in that
// case.
std::string localStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Opens an existing regular file for reading without ever waiting: O_NONBLOCK keeps a pipe or a
// device from holding the open, and the descriptor is checked to be a regular file before use.
int openRegular(const std::string& path, struct stat& info, std::string& error) {
    // Checking the path first avoids opening a device or pipe at all. The path may change before
    // the open, so fstat checks again and refills info from the file actually opened. On success
    // the caller must close the descriptor.
    if (::stat(path.c_str(), &info) != 0) {
        error = describe("cannot open", path, errno);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = describe("cannot open", path, errno);
        return -1;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return -1;
    }
    return fd;
}

// A write may take just part of the data, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. An empty span succeeds without a call.
bool writeAll(int fd, std::span<const std::uint8_t> bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        // Treated as an I/O error, since a write that makes no progress would otherwise keep the
        // loop going forever.
        if (n == 0) {
            err = EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> SaveFile::read(const std::string& path, std::size_t maxBytes,
                                                        std::string& error) {
    struct stat info {};
    const int fd = openRegular(path, info, error);
    if (fd < 0) return std::nullopt;
    // Closes the descriptor on each return below, including the early ones.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    // Comes before the allocation, so an oversized file is refused without reserving memory for
    // it.
    if (std::uint64_t(info.st_size) > maxBytes) {
        error = path + " is " + std::to_string(info.st_size) + " bytes, more than a save file can be";
        return std::nullopt;
    }
    // The size is fixed here, so bytes appended later are not read. An empty file gives an empty
    // vector, not nullopt.
    std::vector<std::uint8_t> bytes(std::size_t(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = describe("cannot read", path, errno);
            return std::nullopt;
        }
        if (n == 0) break;  // shrank while reading: what was there is what we have
        done += std::size_t(n);
    }
    bytes.resize(done);
    return bytes;
}

bool SaveFile::write(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error,
                     std::string* reason) {
    // An err of 0 stands for the one failure without a system error code, a target that is not a
    // regular file.
    auto failed = [&](std::string message, int err) {
        error = std::move(message);
        if (reason) *reason = err ? std::strerror(err) : "not a regular file";
        return false;
    };
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return failed(path + " is not a regular file", 0);
    std::string temp;
    int fd = -1;
    // O_EXCL refuses a name that already exists, and just that case is tried again under a new
    // name, up to eight times. Another error, such as a missing folder, ends the loop at once.
    for (unsigned attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = temporaryName(path, attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failed(describe("cannot create", temp, errno), errno);
    int err = 0;
    bool ok = writeAll(fd, bytes, err);
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        err = errno;
        ok = false;
    }
    // The close happens even after a failure, but its error counts only if no earlier one is
    // already held in err.
    if (::close(fd) != 0 && ok) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return failed(describe("cannot write", temp, err), err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return failed(describe("cannot replace", path, err), err);
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SaveFile::keepAsBackup(const std::string& path, const std::string& backup, std::string& error) {
    // A second name for the file's data, renamed over the old backup: no copy, and atomic.
    const std::string temp = temporaryName(backup, 0);
    // Both names now share one file. write() replaces a path by rename and does not change the
    // file in place, so a later save leaves the backup with the old content.
    if (::link(path.c_str(), temp.c_str()) == 0) {
        if (::rename(temp.c_str(), backup.c_str()) == 0) {
            // When the backup already was this file, rename leaves both names in place.
            ::unlink(temp.c_str());
            return true;
        }
        const int err = errno;
        ::unlink(temp.c_str());
        error = describe("cannot replace", backup, err);
        return false;
    }
    // Folders without hard links get a copy (callers back up files they have just read whole).
    constexpr std::size_t kLargestCopy = 64u << 20;
    std::optional<std::vector<std::uint8_t>> bytes = read(path, kLargestCopy, error);
    return bytes && write(backup, *bytes, error);
}

std::optional<std::string> SaveFile::moveAside(const std::string& path, std::string& error) {
    const std::string stem = path + ".damaged-" + localStamp();
    std::string target = stem;
    // Tries the plain stem first, then "-2", "-3" and so on up to "-999", so that a file set aside
    // earlier is not replaced.
    for (int n = 2; present(target); ++n) {
        if (n > 999) {
            error = "no free name to keep " + path + " under";
            return std::nullopt;
        }
        target = stem + "-" + std::to_string(n);
    }
    if (::rename(path.c_str(), target.c_str()) != 0) {
        error = describe("cannot move aside", path, errno);
        return std::nullopt;
    }
    return target;
}

std::vector<std::string> SaveFile::removeLeftovers(const std::string& folder,
                                                   const std::vector<std::string>& names) {
    std::vector<std::string> removed;
    std::error_code ec;
    // An error while listing ends the loop quietly, and the names removed up to then are still
    // returned.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        for (const std::string& name : names) {
            const std::optional<long> owner = temporaryOwner(entry, name);
            // Files of this process are skipped because another thread may be in the middle of a
            // write.
            if (!owner || *owner == long(::getpid()) || processRuns(*owner)) continue;
            struct stat info {};
            // lstat does not follow links, so a link with a matching name is left in place. If a
            // name is listed twice, the second check finds the file gone and it is reported once.
            if (::lstat(it->path().c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                ::unlink(it->path().c_str()) == 0)
                removed.push_back(entry);
        }
    }
    return removed;
}

// Looks at the name itself, so a link whose target is missing still counts as present and
// moveAside does not take its name.
bool SaveFile::present(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}
