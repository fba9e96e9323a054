#pragma once

#include <string>
#include <vector>

// The grooming order of each pet, one line per pet in "game/PetClearTool.txt": line n holds the
// tool numbers of pet n, separated by white space, in the order of play.
namespace ToolSequence {

inline constexpr const char* kFile = "game/PetClearTool.txt";

// The tokens of line `petIndex` (counting from 1) of `text`, each converted as atoi does
// (a token that does not start with a number gives 0). Only the first `petIndex` lines are
// read; empty when the text has fewer lines or `petIndex` is below 1.
std::vector<int> lineOf(const std::string& text, int petIndex);

}  // namespace ToolSequence
