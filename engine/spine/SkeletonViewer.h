#pragma once

#include <string>

namespace engine {
class Scene;
}

namespace engine::spine {

struct SkeletonViewerOptions {
    std::string skeletonFile;
    std::string atlasFile;  // empty: the skeleton file's name with ".atlas"
    std::string animation;  // empty: the first animation of the file, if any
    std::string skin;       // empty: the default skin only
    bool debug = false;     // outline slots and draw bones
};

// A scene showing one skeleton, playing its animation in a loop, scaled to fit 80 % of the
// visible area and centred in it (as posed at the start). For looking at any skeleton file.
// Autoreleased; null (after the load's log line) when the files cannot be read. An unknown
// animation or skin is reported with one log line and left out.
Scene* createSkeletonViewerScene(const SkeletonViewerOptions& options);

}  // namespace engine::spine
