/*
 * Counts forward through the text to one line, then splits that line into integers.
 */
#include "scenes/ToolSequence.h"

#include <cstdlib>
#include <sstream>

namespace ToolSequence {

std::vector<int> lineOf(const std::string& text, int petIndex) {
    std::vector<int> ids;
    if (petIndex < 1) return ids;
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (n < petIndex && std::getline(lines, line, '\n')) ++n;
    if (n < petIndex) return ids;
    std::istringstream tokens(line);
    std::string token;
    while (tokens >> token) ids.push_back(std::atoi(token.c_str()));
    return ids;
}

}  // namespace ToolSequence
