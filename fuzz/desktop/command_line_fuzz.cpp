// The program's command line: the input is the argument list, arguments separated by NUL
// bytes. Every list either parses or gives a message, and a parsed one holds sane values.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments{"tamvo"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    tamvo::desktop::CommandLine line;
    std::string error;
    if (!tamvo::desktop::parseCommandLine(static_cast<int>(arguments.size()), argv.data(), &line, &error)) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    if (line.frames < 0 || line.windowWidth <= 0 || line.windowHeight <= 0) std::abort();
    return 0;
}
