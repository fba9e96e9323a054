/*
 * Keeps shared resource paths, relative to the resource root, as constants, so that code writing a
 * file and code referring to it use the same text; inline gives the program one copy of each.
 */
#pragma once

// Files that several families refer to.
namespace assetgen {

inline constexpr const char* kDogSkeleton = "game/skeleton/dog/dog.json";
inline constexpr const char* kWelcomeSkeleton = "game/skeleton/welcome/welcome.json";
inline constexpr const char* kPaperSkeleton = "game/skeleton/story/paper.json";
inline constexpr const char* kPaperShadowSkeleton = "game/skeleton/story/paper_shadow.json";
inline constexpr const char* kStoryDogSkeleton = "game/skeleton/story/dog.json";
inline constexpr const char* kTrueTypeFont = "fonts/DroidSansFallback.ttf";
inline constexpr const char* kBitmapFont = "fonts/tamvo.fnt";

}  // namespace assetgen
