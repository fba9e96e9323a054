#pragma once

#include <string>

#include "engine/base/Vec2.h"

namespace engine {
class Node;
class ParticleSystem;
}  // namespace engine

// How a design coordinate is tied to the screen when it is converted to runtime pixels.
// Under the cover-without-borders fit the viewport is larger than the frame and its origin
// lies outside it, so the three choices differ by how often that origin is added.
enum HZAlignment : int {
    HZAlignmentDesign = 0,  // a position in the design area: the viewport offset once
    HZAlignmentLow = 1,     // stuck to the left / bottom edge of the frame: no offset
    HZAlignmentHigh = 2,    // stuck to the right / top edge of the frame: the offset twice
};

// Node trees, design-to-screen conversion and particles of the toolbox (reached as
// HZUtils::name), on the main loop.
class HZUtilsNodes {
public:
    // The node and every ancestor are visible.
    static bool isVisibleInParent(const engine::Node* node);
    // A direct child with the tag, else depth-first through the children in order.
    static engine::Node* findChildByTag(engine::Node* node, int tag);
    static engine::Node* findChildByNameStartWith(engine::Node* node, const std::string& prefix);
    // Products of the x and y scales over the node and its ancestors.
    static engine::Vec2 getNodeToWorldScale(const engine::Node* node);
    // Sum of the x rotation skews over the node and its ancestors.
    static float getNodeToWorldRotation(const engine::Node* node);
    // Changes the anchor without moving the node on screen.
    static void setNodeAnchorPoint(engine::Node* node, const engine::Vec2& anchor);
    // Design points → runtime (frame) pixels: view scale × value, plus the viewport origin as
    // the HZAlignment says, truncated. W/H convert lengths, runtime2Design back.
    static int design2RuntimeX(float x, int alignment = HZAlignmentDesign);
    static int design2RuntimeY(float y, int alignment = HZAlignmentDesign);
    static int design2RuntimeW(float w);
    static int design2RuntimeH(float h);
    static float runtime2DesignW(float w);
    static float runtime2DesignH(float h);
    // A particle system from `file`, auto-removed when asked, placed at the centre of
    // `parent` (of its content rectangle for an interactive HZBase node, else of its content
    // size) when `atCentre`, else at `position`, scaled and rotated, added to `parent` at `z`
    // under the file name as its name. The node is owned by `parent`; nullptr (one log line)
    // without a parent or when the file does not load. It is defined with the interactive
    // nodes (framework/node/HZParticle.cpp), whose content rectangle it needs: the utilities
    // stay below the nodes.
    static engine::ParticleSystem* playParticle(const std::string& file, engine::Node* parent, int z, bool autoRemove,
                                                bool atCentre, const engine::Vec2& position = engine::Vec2(),
                                                float scale = 1.0f, float rotation = 0.0f);
};
