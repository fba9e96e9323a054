// HZUtils::playParticle lives with the interactive nodes: the centre of an interactive parent
// is the centre of its content rectangle, which only the node kinds know.
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/particles/ParticleSystem.h"
#include "framework/node/HZBase.h"
#include "framework/platform/HZUtilsNodes.h"

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {
constexpr const char* kTag = "HZUtils";
}

engine::ParticleSystem* HZUtilsNodes::playParticle(const std::string& file, Node* parent, int z, bool autoRemove,
                                                   bool atCentre, const Vec2& position, float scale, float rotation) {
    if (!parent) {
        ENGINE_LOGD(kTag, "%s: %s", "playParticle has no parent for", file.c_str());
        return nullptr;
    }
    engine::ParticleSystem* particle = engine::ParticleSystem::create(file);
    if (!particle) return nullptr;
    particle->setAutoRemoveOnFinish(autoRemove);
    if (atCentre) {
        // An interactive node's content rectangle need not start at its origin (a layer's is
        // the box around its interactive children).
        if (HZBase* base = HZBase::convertToHZBase(parent)) {
            Rect content = base->getContentRectInNode();
            particle->setPosition(content.getMidX(), content.getMidY());
        } else {
            const engine::Size& size = parent->getContentSize();
            particle->setPosition(size.width * 0.5f, size.height * 0.5f);
        }
    } else {
        particle->setPosition(position);
    }
    particle->setScale(scale);
    particle->setRotation(rotation);
    parent->addChild(particle, z, file);
    return particle;
}
