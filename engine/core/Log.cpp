/*
 * Keeps log lines in one process-wide state and optionally echoes them to standard error; the
 * level helpers all go through write().
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
    std::vector<LogEntry> entries;
    bool echo = true;
    size_t capacity = 100000;
};
LogState& state() {
    // Built on first use, so logging already works during static initialisation elsewhere.
    static LogState s;
    return s;
}
}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::info(const std::string& text) { write(LogLevel::Info, text); }
void Log::warning(const std::string& text) { write(LogLevel::Warning, text); }
void Log::error(const std::string& text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, const std::string& text) {
    auto& s = state();
    // Once full, the oldest lines stay and new ones are dropped until clear(). Lowering the
    // capacity does not trim what is stored.
    if (s.entries.size() < s.capacity) s.entries.push_back({level, text});
    if (s.echo) std::fprintf(stderr, "[%s] %s\n", logLevelName(level), text.c_str());
}

const std::vector<LogEntry>& Log::entries() { return state().entries; }
void Log::clear() { state().entries.clear(); }
void Log::setEcho(bool echo) { state().echo = echo; }
void Log::setCapacity(size_t maxEntries) { state().capacity = maxEntries; }

bool Log::contains(const std::string& text) {
    // Compares the whole text, so part of a line does not match.
    for (const auto& e : state().entries)
        if (e.text == text) return true;
    return false;
}

}  // namespace engine
