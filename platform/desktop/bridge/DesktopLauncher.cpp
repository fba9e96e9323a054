/*
 * Decides whether a link has an accepted form and starts the desktop's opener on it through two
 * forks and a pipe. openWithDesktop does not apply isOpenableUrl itself, so a caller wanting that
 * limit must check first.
 */
#include "platform/desktop/bridge/DesktopLauncher.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

namespace tamvo::desktop {
namespace {

constexpr const char* kTag = "DesktopBridge";
constexpr const char* kOpener = "xdg-open";

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (startsWith(url, scheme)) rest = url.substr(scheme.size());
    }
    if (rest.empty()) return false;
    for (char c : rest) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    return true;
}

bool openWithDesktop(const std::string& url) {
    // Everything the children need is made before fork: they only exec, write and exit.
    std::string program = kOpener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    int report[2];
    // Close-on-exec lets a successful exec end the pipe. Without it the running opener would hold
    // the write end, and the read below would block until it quit.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot open %s: pipe: %s", url.c_str(),
                         std::strerror(errno));
        return false;
    }
    // Fork twice, so the opener is nobody's child here and never becomes a zombie; the pipe
    // closes on a successful exec and carries errno when the exec fails.
    pid_t child = ::fork();
    if (child < 0) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot open %s: fork: %s", url.c_str(),
                         std::strerror(errno));
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        ::close(report[0]);
        // The middle child exits at once without waiting, so the parent's waitpid is short and the
        // opener is left to be reaped by the system.
        pid_t opener = ::fork();
        if (opener == 0) {
            ::execvp(argv[0], argv);
            // Saved first, since write may change errno.
            int error = errno;
            ssize_t ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
            ::_exit(127);
        }
        // A failed second fork reports through the same pipe, so the parent handles it like a
        // failed exec.
        if (opener < 0) {
            int error = errno;
            ssize_t ignored = ::write(report[1], &error, sizeof error);
            (void)ignored;
        }
        ::_exit(0);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    // Blocks until the exec succeeds or an error arrives. The parent's own write end has to be
    // closed by now, or end of file would never come.
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A whole int is the errno of a failure; 0 bytes mean the exec closed the pipe.
    if (got == static_cast<ssize_t>(sizeof error)) {
        engine::logPrint(engine::LogPriority::Warn, kTag, "cannot open %s: %s: %s", url.c_str(), kOpener,
                         std::strerror(error));
        return false;
    }
    engine::logPrint(engine::LogPriority::Info, kTag, "opened %s with %s", url.c_str(), kOpener);
    return true;
}

}  // namespace tamvo::desktop
