/*
 * Filters log lines by tag and priority, formats them, writes them to stderr and passes them to an
 * optional sink. One shared state holds the rules and the sink, guarded by its mutex. The rules
 * are parsed from the environment at the first print or query, and again on an explicit reload.
 * Functions ending in Locked expect the caller to hold the mutex.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

namespace engine {
namespace {

struct FilterRule {
    std::string tag;  // "*" matches any tag
    LogPriority minimum;
};

struct LogState {
    std::mutex mutex;
    std::vector<FilterRule> rules;
    // Set even when the variable is missing, so the environment is not searched again for each
    // line.
    bool loaded = false;
    LogSink sink;
};

// Built on first use, so logging also works from the constructors of other static objects.
LogState& state() {
    static LogState s;
    return s;
}

char priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose:
            return 'V';
        case LogPriority::Debug:
            return 'D';
        case LogPriority::Info:
            return 'I';
        case LogPriority::Warn:
            return 'W';
        case LogPriority::Error:
            return 'E';
        case LogPriority::Fatal:
            return 'F';
        case LogPriority::Silent:
            return 'S';
    }
    return '?';
}

// Maps a letter by its position, so kLetters must keep the order of LogPriority: 'W' is at 3, and
// Verbose (2) + 3 is Warn (5). strchr also finds the terminator, hence the separate test for '\0'.
bool parsePriority(char letter, LogPriority* out) {
    static const char kLetters[] = "VDIWEFS";
    const char* at = std::strchr(kLetters, letter);
    if (!at || letter == '\0') return false;
    *out = static_cast<LogPriority>(static_cast<int>(LogPriority::Verbose) + (at - kLetters));
    return true;
}

void loadRulesLocked(LogState& s) {
    s.rules.clear();
    s.loaded = true;
    const char* env = std::getenv("TAMVO_LOG");
    if (!env) return;
    std::istringstream words(env);
    std::string word;
    while (words >> word) {
        // The last colon splits the rule, so a tag may contain colons itself. In "net:io:W" it is
        // at 6, and 6 + 2 equals the length 8, so exactly one letter follows.
        auto colon = word.rfind(':');
        LogPriority p;
        if (colon == std::string::npos || colon + 2 != word.size() || !parsePriority(word.back(), &p)) {
            std::fprintf(stderr, "W/Log: ignoring malformed TAMVO_LOG rule \"%s\"\n", word.c_str());
            continue;
        }
        s.rules.push_back({word.substr(0, colon), p});
    }
}

bool enabledLocked(LogState& s, LogPriority priority, const char* tag) {
    if (!s.loaded) loadRulesLocked(s);
    // The most specific rule wins: an exact tag before "*", the default (Debug) last.
    const FilterRule* wildcard = nullptr;
    // Among several rules for the same tag the first counts, while among "*" rules the last one
    // does.
    for (const auto& rule : s.rules) {
        if (rule.tag == tag) return priority >= rule.minimum;
        if (rule.tag == "*") wildcard = &rule;
    }
    LogPriority minimum = wildcard ? wildcard->minimum : LogPriority::Debug;
    return priority >= minimum;
}

}  // namespace

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
    if (!tag) tag = "";
    LogState& s = state();
    std::unique_lock lock(s.mutex);
    if (!enabledLocked(s, priority, tag)) return;

    char stackBuffer[1024];
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up `args`, so the second pass for long texts needs its own copy.
    va_list copy;
    va_copy(copy, args);
    int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, args);
    va_end(args);
    std::string text;
    // A negative result is a formatting error; the raw format string is logged so the line is not
    // lost.
    if (needed < 0) {
        text = format;
    } else if (static_cast<size_t>(needed) < sizeof(stackBuffer)) {
        text.assign(stackBuffer, static_cast<size_t>(needed));
    } else {
        // One extra byte for the terminator that vsnprintf writes; the second resize cuts it off
        // again.
        text.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(text.data(), text.size(), format, copy);
        text.resize(static_cast<size_t>(needed));
    }
    va_end(copy);

    std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag, text.c_str());
    // Copied under the lock and called after it is released, so a sink may log or replace itself
    // without blocking on this mutex.
    LogSink sink = s.sink;
    lock.unlock();
    if (sink) sink(priority, tag, text);
}

bool logEnabled(LogPriority priority, const char* tag) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return enabledLocked(s, priority, tag ? tag : "");
}

void logReloadFilter() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    loadRulesLocked(s);
}

void logSetSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace engine
