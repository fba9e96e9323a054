#pragma once

#include <string>

#include "engine/base/Rect.h"

namespace engine {
class Scene;
}

namespace engine::spine {

class SkeletonAnimation;
class SkeletonData;

struct SkeletonViewerOptions {
    std::string skeletonFile;
    std::string atlasFile;  // empty: the skeleton file's name with ".atlas"
    std::string animation;  // empty: the first animation of the file, if any
    std::string skin;       // empty: the first skin other than "default", if any
    bool debug = false;     // outline slots and draw bones
    // The atlas pages' colour is already multiplied by alpha (for atlases that do not say so).
    bool premultiplied = false;
};

// Checks what a viewer would show without loading any picture: the skeleton file exists and
// reads, the atlas exists and parses, the animation and skin asked for are in the file.
// Fills in the defaults (atlas, first animation, first named skin) in `inOut`. False with a
// one-line reason in `outError` (a missing skeleton is named as the skeleton, an unknown
// animation or skin with the names there are).
bool checkSkeletonViewerOptions(SkeletonViewerOptions* inOut, std::string* outError);

// The skins, animations (with their durations), slots and bones of a skeleton file, one
// group per line, for `--list`. False with the reason when the files do not read.
bool listSkeleton(const SkeletonViewerOptions& options, std::string* outText, std::string* outError);

// The union of the skeleton's bounds over the whole run of the animation on track 0 (its
// setup pose when no animation is set), sampled at 30 per second. Leaves the skeleton
// posed at time 0 of the animation again.
Rect animationBounds(SkeletonAnimation* skeleton, const std::string& animation);

// A scene showing one skeleton, playing its animation in a loop, scaled to fit 80 % of the
// visible area and centred in it over the animation's whole run. For looking at any skeleton
// file. Call checkSkeletonViewerOptions first. Autoreleased; null with the reason in
// `outError` when the files cannot be loaded.
Scene* createSkeletonViewerScene(const SkeletonViewerOptions& options, std::string* outError);

}  // namespace engine::spine
