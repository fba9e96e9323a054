#pragma once

#include <string>
#include <string_view>

namespace tamvo::desktop {

// The user's pictures folder without a trailing "/": $XDG_PICTURES_DIR when set, else
// ~/Pictures; "" when neither can be told.
std::string defaultPicturesFolder();

// An album name as one folder name inside the pictures folder: "/" and control characters
// become "_", and "." or ".." cannot climb out. "" stays "" (the pictures folder itself).
std::string albumFolderName(std::string_view albumName);

// The regular files of `folder` (absolute, or resolved through the search paths) whose names
// end with `suffix` and do not start with ".", sorted, each followed by "|".
std::string listFolderFiles(const std::string& folder, const std::string& suffix);

// Byte copy; false (with a log line) when the source cannot be read or the copy not written.
bool copyFileBytes(const std::string& from, const std::string& to);

}  // namespace tamvo::desktop
