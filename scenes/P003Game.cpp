// The grooming scene: creation, set-up, the turn of tools and the hint wiggle.
#include "scenes/P003Game.h"

#include <algorithm>
#include <memory>

#include "app/base/Common.h"
#include "app/loading/PLoader.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "framework/layout/HZLayerJson.h"
#include "framework/node/HZActionInstant.h"
#include "framework/node/HZLayer.h"
#include "framework/node/HZSprite.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "scenes/ToolSequence.h"

using engine::Node;
using engine::Vec2;

namespace {

// Sets up the grooming scene from its layout and passes the turn from tool to tool. initSceneJson
// builds the pet, the tools and the bars in a fixed order; once the scene transition is over
// showNextTool brings in the first tool, and each further call retires the current tool and brings
// in the next. _currentTool indexes _toolIds and _tools, which are filled in step: -1 means not
// started, the tool count means finished. A _dressState of -1 marks the end of grooming, when the
// dressing bar takes over.
constexpr const char* kTag = "P003Game";

const PLoader kGroomingLoader(P003Game::kGameNumber, &P003Game::createSceneNode);

// Moves a node so that its world y is `worldY`, keeping its x.
void setWorldY(Node* node, float worldY) {
    // A node without a parent has no local space to convert into, so it stays where it is.
    if (!node || !node->getParent()) return;
    const Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    node->setPosition(node->getParent()->convertToNodeSpace(Vec2(world.x, worldY)));
}

// Takes a layout node and its named descendants out of the layout's registry (which does not
// retain them) and out of the tree, so no look-up finds them once they are gone.
void dropFromLayout(HZLayerJson* layout, Node* node) {
    if (!node) return;
    // Works on a copy of the child list, since each recursive call takes a child out of the live
    // one.
    const std::vector<Node*> children(node->getChildren().begin(), node->getChildren().end());
    for (Node* child : children) dropFromLayout(layout, child);
    const std::string name = node->getName();
    // The registry is asked by name but must answer with this very node; otherwise another node of
    // the same name would be removed in its place.
    if (!name.empty() && layout->getSubNode(name) == node) {
        layout->removeSubNode(name, true);
    } else {
        node->removeFromParentAndCleanup(true);
    }
}

}  // namespace

bool P003Game::isRegistered() {
    return PLoader::getLoader(kGameNumber) != nullptr && kGroomingLoader.getGameNumber() == kGameNumber;
}

Node* P003Game::createSceneNode(void* data) {
    // The pointer must come from new int: it is deleted when this function returns.
    std::unique_ptr<int> pet(static_cast<int*>(data));
    return create(pet ? *pet : kDefaultPet);
}

P003Game* P003Game::create(int petIndex) {
    if (petIndex < 1 || petIndex > 6) {
        ENGINE_LOGW(kTag, "pet %d does not exist; pet %d is groomed", petIndex, kDefaultPet);
        petIndex = kDefaultPet;
    }
    auto* scene = new P003Game(petIndex);
    if (!scene->init()) {
        // The scene still holds the reference from new, so a failed init gives it back here; on
        // success autorelease hands it to the pool and the caller has to keep the scene.
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

P003Game::~P003Game() {
    // The tools' skeletons follow their tools; the tools and the pet go with the scene.
    for (const auto& tool : _tools) {
        if (tool) tool->setUserRef(nullptr);
    }
}

bool P003Game::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayoutFile);
    // initSceneJson returns nothing, so a layout that failed to load shows only as a null
    // _sceneJson.
    if (!_sceneJson) return false;
    if (Node* curtain = _sceneJson->getSubNode("Panel_balck")) {
        // Held across the move, because removeFromParent may drop the last reference before
        // addChild takes a new one.
        engine::RefPtr<Node> keep(curtain);
        curtain->removeFromParent();
        addChild(curtain, 1001);
    }
    return true;
}

void P003Game::initSceneJson(const std::string& file) {
    if (_sceneJson) return;
    PBase::initSceneJson(file);
    if (!_sceneJson) return;
    // The order matters: addSomrthingToPet comes last because it needs the skeleton made by
    // initPet and the tool ids collected by initClearTool.
    initPet();
    initClearTool();
    initBottomScroll();
    initRightScroll();
    initSnapshotLayer();
    addSomrthingToPet();
}

HZLayer* P003Game::layoutLayer() const {
    return _sceneJson.get();
}

void P003Game::initPet() {
    HZLayer* layout = layoutLayer();
    Node* dogs = _sceneJson->getSubNode("dogs");
    Vec2 position(_winSize.width / 2, _winSize.height / 3);
    int z = 0;
    Node* parent = layout;
    // "dogs" only marks the spot: it is hidden, and the pet takes over its position, z order and
    // parent, so the position stays valid in the same coordinate space.
    if (dogs) {
        dogs->setVisible(false);
        position = dogs->getPosition();
        z = dogs->getLocalZOrder();
        parent = dogs->getParent() ? dogs->getParent() : layout;
    } else {
        ENGINE_LOGW(kTag, "the layout has no \"dogs\"; the pet stands in the middle");
    }
    _pet = engine::RefPtr<Pet>::adopt(new Pet(this, Pet::kSkeletonJson, Pet::kSkeletonAtlas, _petIndex, position));
    // The pet reaches sound, camera and timer through these hooks. They capture the scene without
    // retaining it, so they must not be called once the scene is gone.
    Pet::Hooks hooks;
    hooks.playSound = [](const std::string& name) { Common::sound.play(name); };
    hooks.isSoundPlaying = [](const std::string& name) { return Common::sound.isPlaying(name); };
    hooks.showCanGoCamera = [this] { showCanGoCamera(); };
    hooks.schedulePipeArrow = [this] {
        schedule([this](float dt) { updatePipeArrow(dt); }, kHintInterval, kPipeArrowKey);
    };
    _pet->setHooks(hooks);
    HZSkeletonAnimation* skeleton = _pet->getSprite();
    if (!skeleton) {
        ENGINE_LOGW(kTag, "pet %d has no skeleton", _petIndex);
        return;
    }
    parent->addChild(skeleton, z);
    _pet->bindAndInitLayer(parent, z + 1);
    skeleton->saveCurrentPosition();
}

// Filters the pet's listed ids down to usable tools, parks those below the screen and removes the
// sprites of the others from the layout. _toolIds keeps the listed order, which is the order of
// the turns.
void P003Game::initClearTool() {
    _toolIds.clear();
    _tools.clear();
    _currentTool = -1;
    const std::vector<int> listed =
        ToolSequence::lineOf(engine::FileUtils::getInstance()->getStringFromFile(ToolSequence::kFile), _petIndex);
    const float bottom = _visibleOrigin.y;
    if (Node* handBG = _sceneJson->getSubNode("hand_BG")) setWorldY(handBG, bottom);

    for (int id : listed) {
        const char* name = toolIdName(id);
        if (!*name) {
            ENGINE_LOGW(kTag, "pet %d: tool %d does not exist; left out", _petIndex, id);
            continue;
        }
        HZSprite* tool = _sceneJson->getSubSprite(name);
        if (!tool) {
            ENGINE_LOGW(kTag, "pet %d: the layout has no sprite \"%s\" for tool %d; left out", _petIndex, name, id);
            continue;
        }
        // With 2, 5, 2 listed, the turns are 2 and then 5.
        if (std::find(_toolIds.begin(), _toolIds.end(), id) != _toolIds.end()) {
            // One sprite per tool: a second turn would wait for a sprite that has left.
            ENGINE_LOGW(kTag, "pet %d: tool %d is listed twice; its second turn is left out", _petIndex, id);
            continue;
        }
        tool->setEnabled(false, true);
        // Both lists grow together, after the last check that can skip an id, so one index fits
        // both.
        _toolIds.push_back(id);
        _tools.emplace_back(tool);
        tool->noClickMoveEffect();
        tool->setUserString("first");
        tool->setOnTouchAble([this](Node* node, HZTouchEvent* event) { return onHandToolsTouchBegin(node, event); });
        tool->setOnMoving([this](Node* node, HZTouchEvent* event) { onHandToolsTouchMove(node, event); });
        tool->setOnTouchEnded([this](Node* node, HZTouchEvent* event) { onHandToolsTouchEnd(node, event); });
        // The saved place is where the tool will rest, 100 above the lower screen edge; it has to
        // be saved before the tool is moved to its waiting place. With the edge at 0 the tool
        // waits at -400, and showNextTool later slides it up to 100.
        setWorldY(tool, bottom + 100);
        tool->saveCurrentProperties();
        setWorldY(tool, bottom - 400);
        tool->setVisible(false);
    }
    if (_toolIds.empty()) ENGINE_LOGW(kTag, "pet %d has no tools: dressing comes at once", _petIndex);

    // Runs after the turn order is complete, so a sprite is dropped only if none of the pet's
    // turns uses it.
    for (int id = 0; id < kToolCount; ++id) {
        if (std::find(_toolIds.begin(), _toolIds.end(), id) != _toolIds.end()) continue;
        if (HZSprite* unused = _sceneJson->getSubSprite(toolIdName(id))) {
            engine::RefPtr<HZSprite> keep(unused);
            dropFromLayout(_sceneJson.get(), unused);
        }
    }
    // Finds nothing if the brush was among the unused tools dropped above.
    if (HZSprite* wooden = _sceneJson->getSubSprite("woodenBrush")) {
        if (Node* bowl = wooden->getChildByName("bowl")) bowl->setLocalZOrder(-1);
    }
}

void P003Game::addSomrthingToPet() {
    if (!_pet || !_pet->getSprite()) return;
    // A step of zero seconds brings the skeleton up to date without advancing its animation,
    // before the pet's parts are prepared on it.
    _pet->getSprite()->update(0.0f);
    _pet->clearWaterSlot();
    // Prepares the pet only for tools that will get a turn; ids without a case need nothing here.
    for (int id : _toolIds) {
        switch (id) {
            case kToolBottle:
                _pet->initBottle();
                break;
            case kToolBrush:
                _pet->initDirty();
                break;
            case kToolPencil:
                _pet->initPencil();
                break;
            case kToolPipe:
                _pet->initPipe();
                break;
            case kToolRazor:
                _pet->initRazor();
                break;
            case kToolWoodenBrush:
                _pet->initWoodenBrush();
                break;
            case kToolVailBeardBubble:
                _pet->initVail_beardBubble();
                break;
            default:
                break;
        }
    }
}

void P003Game::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // Comes before the _dressState check, since with an empty tool list this call already sets it
    // to -1.
    showNextTool();
    // A pet without tools has gone to dressing already.
    if (_dressState != -1) _dressState = 0;
    purgeTextures();
}

void P003Game::onExit() {
    PBase::onExit();
    // The flag lets the mesh texture be removed once, even if the scene exits again.
    if (_pet && !_petExited) {
        _petExited = true;
        _pet->removeMeshTexture();
    }
}

HZSprite* P003Game::getCurrentToolSprite() const {
    // Both ends of the range give nullptr: -1 before the first tool and the tool count after the
    // last. showNextTool tells its cases apart by this.
    if (_currentTool < 0 || _currentTool >= static_cast<int>(_tools.size())) return nullptr;
    return _tools[static_cast<size_t>(_currentTool)].get();
}

int P003Game::getCurrentToolId() const {
    if (_currentTool < 0 || _currentTool >= static_cast<int>(_toolIds.size())) return -1;
    return _toolIds[static_cast<size_t>(_currentTool)];
}

int P003Game::toolIndex(const Node* tool) const {
    for (size_t i = 0; i < _tools.size(); ++i) {
        if (_tools[i].get() == tool) return static_cast<int>(i);
    }
    return -1;
}

// Moves the turn on by one. With two tools _currentTool goes from -1 to 0 (first comes in), to 1
// (first leaves, second comes in) and to 2 (second leaves, dressing follows).
void P003Game::showNextTool() {
    const int count = static_cast<int>(_tools.size());
    HZSprite* previous = getCurrentToolSprite();
    if (!previous) stopHintTimer();
    ++_currentTool;
    HZSprite* next = getCurrentToolSprite();
    if (next && _pet) _pet->initClearTool(getCurrentToolId());
    if (!next && !previous) {
        // Nothing was ever in play (no tool for this pet): dressing at once.
        _currentTool = count;
        if (_dressState != -1) {
            _dressState = -1;
            visableBottomScroll(true);
        }
        return;
    }
    if (previous) {
        playSound("P003:drop");
        previous->setEnabled(false, true);
        previous->stopAllActions();
        const bool last = next == nullptr;
        engine::RefPtr<HZSprite> leaving(previous);
        // The clean-up waits until the tool has fallen a full screen height. Its skeleton is
        // released before the purge, which frees only textures that are no longer used. After the
        // last tool the bar rises from here, not earlier, so that the two do not cross.
        previous->runAction(
            engine::Sequence::create(engine::MoveBy::create(kToolMoveDuration, Vec2(0.0f, -_visibleSize.height)),
                                     engine::CallFunc::create([this, leaving, last] {
                                         dropFromLayout(_sceneJson.get(), leaving.get());
                                         if (Node* skeleton = getChildByName(kToolSkeletonName))
                                             skeleton->removeFromParent();
                                         leaving->setUserRef(nullptr);
                                         purgeTextures();
                                         if (last) visableBottomScroll(true);
                                     })));
    }
    if (!next) {
        // Set at once, although the bar itself only rises when the leaving tool's move is over.
        _dressState = -1;
        stopHintTimer();
        return;
    }
    next->stopAllActions();
    // The next tool waits out the fall of the previous one: shown at 0.5 s, in place at 1.0 s, and
    // only then enabled. Enabling it earlier would let a touch compete with the running move.
    next->runAction(engine::Sequence::create(engine::DelayTime::create(kToolMoveDuration), engine::Show::create(),
                                             engine::CallFunc::create([this] { playSound("P003:hand"); }),
                                             engine::MoveTo::create(kToolMoveDuration, next->getSavedPosition()),
                                             HZActionSetEnabled::create(true, true)));
    startHintTimer();
}

void P003Game::startHintTimer() {
    schedule([this](float dt) { updateToolScale(dt); }, kHintInterval, kHintKey);
}

void P003Game::stopHintTimer() {
    unschedule(kHintKey);
}

bool P003Game::isHintTimerRunning() const {
    return isScheduled(kHintKey);
}

void P003Game::updateToolScale(float /*dt*/) {
    HZSprite* tool = getCurrentToolSprite();
    // The timer ends itself when no tool is in play.
    if (!tool) {
        stopHintTimer();
        return;
    }
    // Scales from the saved size, not the current one, so repeated wiggles cannot add up: a saved
    // 0.8 grows to 0.88 and returns to 0.8. Three pulses of 0.3 s take 0.9 s, well within the 3 s
    // interval.
    const float sx = tool->getSavedScaleX(), sy = tool->getSavedScaleY();
    tool->runAction(
        engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(0.15f, sx * 1.1f, sy * 1.1f),
                                                        engine::ScaleTo::create(0.15f, sx, sy)),
                               3));
}

void P003Game::sendToolBack(HZSprite* tool) {
    tool->setEnabled(false, true);
    tool->restoreSavedPosition(kToolMoveDuration, false, true, true, 0.0f, nullptr);
}

void P003Game::playSound(const std::string& name) {
    Common::sound.play(name);
}
void P003Game::stopSound(const std::string& name) {
    Common::sound.stop(name);
}
bool P003Game::isSoundPlaying(const std::string& name) const {
    return Common::sound.isPlaying(name);
}
void P003Game::purgeTextures() {
    engine::TextureCache::getInstance()->removeUnusedTextures();
}
