#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

const char* logLevelName(LogLevel level);

// The engine's log. Every line is kept in memory (tests and scenario runs read it back) and,
// unless echo is off, printed to standard error. Main thread only.
class Log {
public:
    static void info(const std::string& text);
    static void warning(const std::string& text);
    static void error(const std::string& text);
    static void write(LogLevel level, const std::string& text);

    static const std::vector<LogEntry>& entries();
    static void clear();
    static void setEcho(bool echo);
    // Entries beyond this are dropped from memory (not from the echo) so a long run cannot grow without end.
    static void setCapacity(size_t maxEntries);
    static bool contains(const std::string& text);
};

}  // namespace engine
