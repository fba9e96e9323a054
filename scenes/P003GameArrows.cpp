// The grooming scene: hint arrows pointing where the current tool should go.
#include <cstdio>

#include "engine/actions/Actions.h"
#include "framework/node/HZSprite.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "scenes/P003Game.h"

using engine::Vec2;

// Shows short-lived arrows beside the pet's nose, eyes and ears. The update methods are timer
// callbacks: each reads a bone or slot position in world space, shifts it and passes it to
// addArrow, which converts it to the scene's space. Nose, eyes and ears unschedule their own key
// first and so fire once per scheduling; the pipe arrow is left to the pet and repeats until its
// timer is stopped.
void P003Game::addArrow(const std::string& name, const Vec2& world, const Vec2& anchor, float rotation, bool flipX) {
    HZSprite* arrow = HZSprite::create(kArrowImage, true);
    if (!arrow) return;
    arrow->setName(name);
    arrow->setAnchorPoint(anchor);
    arrow->setRotation(rotation);
    arrow->setFlippedX(flipX);
    arrow->setPosition(convertToNodeSpace(world));
    addChild(arrow, 100);
    // Starts invisible so that the fade-in has something to do. The arrow lives 1.5 s (0.15 + 3 ×
    // 0.4 + 0.15) and then removes itself.
    arrow->setOpacity(0);
    arrow->runAction(engine::Sequence::create(
        engine::FadeIn::create(0.15f),
        engine::Repeat::create(
            engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.1f), engine::ScaleTo::create(0.2f, 1.0f)), 3),
        engine::FadeOut::create(0.15f), engine::RemoveSelf::create(true)));
}

void P003Game::updateNoseArrow(float /*dt*/) {
    unschedule(kNoseArrowKey);
    HZSkeletonAnimation* skeleton = _pet ? _pet->getSprite() : nullptr;
    if (!skeleton) return;
    const Vec2 nose = skeleton->getBoneWorldPosition("clean15");
    addArrow("arrow_1", nose + Vec2(-50, 30), Vec2(1.0f, 0.5f), 45.0f, false);
}

void P003Game::updateEyesArrow(float /*dt*/) {
    unschedule(kEyesArrowKey);
    HZSkeletonAnimation* skeleton = _pet ? _pet->getSprite() : nullptr;
    if (!skeleton) return;
    const Vec2 face = skeleton->getBoneWorldPosition("clean15");
    addArrow("arrow_1", face + Vec2(-150, 50), Vec2(1.0f, 0.0f), 30.0f, false);
    addArrow("arrow_2", face + Vec2(150, 50), Vec2(0.0f, 0.0f), -30.0f, true);
}

void P003Game::updateEarArrow(float /*dt*/) {
    unschedule(kEarArrowKey);
    HZSkeletonAnimation* skeleton = _pet ? _pet->getSprite() : nullptr;
    if (!skeleton) return;
    char right[16], left[16];
    // The slot names carry the pet number in two digits: pet 3 gives "03erR" and "03erL".
    std::snprintf(right, sizeof right, "%02derR", _petIndex);
    std::snprintf(left, sizeof left, "%02derL", _petIndex);
    // Pet 4 gets its arrows closer to the ears; dx is mirrored for the left one.
    const float dx = _petIndex == 4 ? 20.0f : 80.0f;
    const float dy = _petIndex == 4 ? 0.0f : 50.0f;
    addArrow("arrow_1", skeleton->getSlotWorldPosition(right) + Vec2(dx, dy), Vec2(1.0f, 0.0f), -45.0f, true);
    addArrow("arrow_2", skeleton->getSlotWorldPosition(left) + Vec2(-dx, dy), Vec2(0.0f, 0.0f), 45.0f, false);
}

void P003Game::updatePipeArrow(float /*dt*/) {
    if (_pet) _pet->showPipeArrow();
}
