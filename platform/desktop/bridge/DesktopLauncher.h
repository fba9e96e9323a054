#pragma once

#include <string>
#include <string_view>

namespace tamvo::desktop {

// Links the desktop may hand to its opener: "http://", "https://" or "mailto:" followed by
// printable text (no spaces or control characters).
bool isOpenableUrl(std::string_view url);

// Starts xdg-open with `url` as its only argument, without a shell and without waiting for
// it to finish. False (with a log line) when it could not be started.
bool openWithDesktop(const std::string& url);

}  // namespace tamvo::desktop
