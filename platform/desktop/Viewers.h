#pragma once

#include <string>

#include "platform/desktop/CommandLine.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace tamvo::desktop {

// The scene of the viewer the command line asks for (CommandLine::viewer()). Autoreleased;
// nullptr with a one-line reason in `outError` when the file is missing or does not load (the
// reader's own warning names the fault).
engine::Scene* createViewerScene(const CommandLine& options, std::string* outError);

// Each viewer: the file in the middle of a plain backdrop, fitted to the visible area.
engine::Scene* createParticleViewer(const std::string& file, std::string* outError);
engine::Scene* createSpriteFramesViewer(const std::string& file, std::string* outError);
engine::Scene* createFontViewer(const std::string& file, const std::string& text, std::string* outError);
engine::Scene* createMapViewer(const std::string& file, std::string* outError);
// Pet 1 to 6 dressed; with `autoplay` a scripted scissors stroke over its coat.
engine::Scene* createPetViewer(int petIndex, bool autoplay, std::string* outError);

// A plain backdrop over the visible area, the base of every viewer scene.
engine::Scene* createViewerBackdrop();
// Scales `node` (its content box) to fit `fraction` of the visible area and centres it.
void fitToVisibleArea(engine::Node* node, float fraction);

}  // namespace tamvo::desktop
