#pragma once

#include <functional>
#include <string>

namespace engine {

// Priorities as on the phone's system log, so filters read the same on both.
enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Fatal = 7, Silent = 8 };

// The platform log. Lines go to stderr as "D/Tag: text". The TAMVO_LOG environment variable
// filters them with space-separated "tag:P" rules (P one of V D I W E F S, "*" for any tag),
// for example TAMVO_LOG="HZUtils:D *:W". Without it everything from Debug up is written.
void logPrint(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));

// True when a line of that priority and tag would be written.
bool logEnabled(LogPriority priority, const char* tag);

// Re-reads the filter (tests set TAMVO_LOG and call this).
void logReloadFilter();

// Sees every line that passes the filter, after it has been written; tests use it to assert
// which diagnostics were produced. Pass an empty function to remove it.
using LogSink = std::function<void(LogPriority, const std::string& tag, const std::string& text)>;
void logSetSink(LogSink sink);

}  // namespace engine

#define ENGINE_LOGD(tag, ...) ::engine::logPrint(::engine::LogPriority::Debug, tag, __VA_ARGS__)
#define ENGINE_LOGI(tag, ...) ::engine::logPrint(::engine::LogPriority::Info, tag, __VA_ARGS__)
#define ENGINE_LOGW(tag, ...) ::engine::logPrint(::engine::LogPriority::Warn, tag, __VA_ARGS__)
#define ENGINE_LOGE(tag, ...) ::engine::logPrint(::engine::LogPriority::Error, tag, __VA_ARGS__)
