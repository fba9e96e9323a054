#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace engine {

// Writes all `size` bytes to `fd`, going on after short writes and interruptions by signals.
// False on any other error (errno tells which).
inline bool writeAll(int fd, const void* data, size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace engine
