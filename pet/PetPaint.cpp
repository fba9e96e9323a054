// The painted layers: slot targets masked by the stroke canvas, mesh stand-ins, progress.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/nodes/RenderTexture.h"
#include "engine/scene/nodes/Sprite.h"
#include "engine/base/Scheduler.h"
#include "engine/spine/Slot.h"
#include "framework/node/HZTouchEvent.h"
#include "framework/paint/HZCanvas.h"
#include "framework/paint/HZPen.h"
#include "framework/platform/HZUtilsNodes.h"
#include "framework/skeleton/HZSkeletonAnimation.h"
#include "framework/skeleton/HZSkeletonDataCache.h"
#include "framework/skeleton/HZSlotTextureRegistry.h"
#include "pet/Pet.h"

using engine::Node;
using engine::RenderTexture;
using engine::Vec2;

namespace {

constexpr const char* kTag = "Pet";
// Key of the repeating step on the skeleton; scheduling, unscheduling and the running test must
// all use the same one.
constexpr const char* kRenderTimer = "updateVisitToRender";
// The first five slots of the Mist list. The list's last three, clean26 to clean28, are not
// emptied by clearWaterSlot.
const char* const kWaterSlots[] = {"clean02", "clean06", "clean04", "clean08", "clean25"};

void flushRenderer() {
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // Queued drawing is carried out at once, because the callers go on to reuse the same sprites
    // and canvas with other settings. While the renderer is already working through its queue no
    // nested flush is started.
    if (renderer && !renderer->isRendering()) renderer->flush();
}

// Tools that paint through the canvas.
bool isCanvasTool(int toolId) {
    // The range relies on the enum order: 9 to 17 are all painting tools. The ids left out are the
    // ball, brush, dryer, nail clipper, nozzle and pipe.
    return toolId == kToolBottle || toolId == kToolClipper || toolId == kToolPencil ||
           (toolId >= kToolRazor && toolId <= kToolVailBeardBubble);
}

// Splits the Mist list at its first pair: part 1 is everything but clean02, part 2 is clean02
// alone, and another value gives all eight. The face tools use part 2 and the body scissors part
// 1, so the order of the Mist list matters here.
std::vector<LayerPair> mistPart(int petIndex, int part) {
    std::vector<LayerPair> all = layerPairs(LayerList::Mist, petIndex);
    if (part == 1) return std::vector<LayerPair>(all.begin() + 1, all.end());
    if (part == 2) return std::vector<LayerPair>(all.begin(), all.begin() + 1);
    return all;
}

}  // namespace

// --- mesh stand-ins ---------------------------------------------------------------------------------

void Pet::initMeshTexture() {
    _meshTextures.clear();
    // Uses _petIndex, so the index must be set before this runs.
    for (const MeshImage& mesh : meshImages(_petIndex)) changeMeshTexture(mesh.name, mesh.startsEmpty);
}

// Builds a render target the size of the picture, fills it with the picture or leaves it
// transparent, and registers its texture under the picture's full path. When the picture or the
// target cannot be made it returns early, and an earlier entry under that path stays as it was.
void Pet::changeMeshTexture(const std::string& name, bool startEmpty) {
    const std::string path = std::string(kLayerImageDir) + name;
    engine::Sprite* image = engine::Sprite::create(path);
    if (!image) {
        ENGINE_LOGW(kTag, "mesh image %s missing; its mesh keeps the atlas picture", path.c_str());
        return;
    }
    const engine::Size size = image->getContentSize();
    RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!target) return;
    target->setContentSize(size);
    target->beginWithClear(0, 0, 0, 0);
    if (!startEmpty) {
        // Stored upside down, as the page's picture file would be.
        image->setBlendFunc(engine::BlendFunc::alphaNonPremultiplied());
        image->setFlippedY(true);
        image->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
        target->renderNode(image);
    }
    target->end();
    // The drawing is finished before the texture is handed to the registry.
    flushRenderer();
    // The registry keeps the first entry of a name: the old stand-in goes first.
    _removeSlotAttachmentTexture(path);
    _addSlotAttachmentTexture(path, target->getTexture());
    // The map holds a reference to the target, and getMeshTexture finds it here when a masked
    // layer has to be copied into the mesh.
    _meshTextures[path] = target;
}

void Pet::removeMeshTexture() {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    for (const auto& [path, target] : _meshTextures) {
        _removeSlotAttachmentTexture(path);
        // Both the resolved path and the path as written are tried as cache keys.
        cache->removeTextureForKey(engine::FileUtils::getInstance()->fullPathForFilename(path));
        cache->removeTextureForKey(path);
    }
    _meshTextures.clear();
    HZSkeletonDataCache::getInstance()->removeSkeletonData(kSkeletonJson);
    purgeTextures();
}

RenderTexture* Pet::getMeshTexture(const std::string& path) const {
    auto it = _meshTextures.find(path);
    return it == _meshTextures.end() ? nullptr : it->second.get();
}

// --- preparing lists --------------------------------------------------------------------------------

RenderTexture* Pet::getSlotRenderTexture(const std::string& slot) const {
    // The scene's child list is the lookup table for targets, with the slot name as key. A child
    // of that name which is no render target gives nullptr, as does a missing one.
    return _game ? dynamic_cast<RenderTexture*>(_game->getChildByName(slot)) : nullptr;
}

float Pet::getBlankBaseline(const std::string& image) const {
    auto it = _blankBaseline.find(image);
    return it == _blankBaseline.end() ? -1.0f : it->second;
}

// For each pair of the list, stores the blank fraction of the untouched picture and adds a hidden
// target of the same size to the scene. Masking, measuring and finishing skip pairs without a
// target, so this has to run before a tool can have an effect on its layers.
void Pet::initTextureToCLearNeed(LayerList list) {
    if (!_skeleton || !_game) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    for (const LayerPair& pair : layerPairs(list, _petIndex)) {
        const std::string path = layerImagePath(_petIndex, pair.image);
        if (!files->isFileExist(path)) continue;  // the slot drops out of the tool for this pet
        // Keyed by the bare picture name and measured once per pet. It comes before the target
        // check, so a baseline that could not be read earlier gets another try even when the
        // target already exists.
        if (!_blankBaseline.count(pair.image)) {
            engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
            if (image->initWithImageFile(path)) _blankBaseline[pair.image] = countBlankSamples(image.get()).fraction();
        }
        // Prepared twice (razor and wooden brush): the first target is the one found by name.
        if (getSlotRenderTexture(pair.slot)) continue;
        engine::Sprite* sprite = layerSprite(path);
        if (!sprite) continue;
        const engine::Size size = sprite->getContentSize();
        RenderTexture* target = RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
        if (!target) continue;
        target->setContentSize(size);
        // The slot's world position is taken now and kept. Masking uses it to line up the canvas
        // with the picture, so strokes map to where the slot stood at this moment, not to where an
        // animation has moved it since.
        target->setPosition(_skeleton->getSlotWorldPosition(pair.slot));
        target->setName(pair.slot);
        // The target serves as a texture store; the player sees its content through the slot.
        target->setVisible(false);
        _game->addChild(target, 100);
    }
}

// Returns one shared sprite per picture, created on first use. It is flipped to match the
// upside-down storage of the targets. Position, blend function and visibility are left over from
// the last use, so each caller sets them before drawing.
engine::Sprite* Pet::layerSprite(const std::string& path) {
    auto it = _layerSprites.find(path);
    if (it != _layerSprites.end()) return it->second.get();
    engine::Sprite* sprite = engine::Sprite::create(path);
    if (!sprite) return nullptr;
    sprite->setFlippedY(true);
    _layerSprites[path] = sprite;
    return sprite;
}

void Pet::clearWaterSlot() {
    if (!_skeleton) return;
    for (const char* slot : kWaterSlots) _skeleton->clearSlotTexture(slot);
}

void Pet::initBottle() {
    // The slots are emptied first, because mist is painted on: the bottle has to start from
    // nothing and let the strokes bring the picture out.
    clearWaterSlot();
    initTextureToCLearNeed(LayerList::Mist);
}

void Pet::initPencil() {
    // Painted on like the mist, so the slot starts empty.
    if (_skeleton) _skeleton->clearSlotTexture("clean41");
    initTextureToCLearNeed(LayerList::EyeShadow);
}

void Pet::initRazor() {
    // Hair is taken away, so its slot keeps showing the full picture until the first stroke masks
    // it.
    initTextureToCLearNeed(LayerList::FaceHair);
}

void Pet::initWoodenBrush() {
    // Foam is painted on, so its slot starts empty; the razor later erases it from the same
    // target.
    if (_skeleton) _skeleton->clearSlotTexture("clean22");
    initTextureToCLearNeed(LayerList::Foam);
}

void Pet::initVail_beardBubble() {
    // The slot keeps its picture but is made transparent. isWoodenBrushOver raises the opacity
    // again once enough foam has been painted.
    if (_skeleton) _skeleton->setSlotOpacity("clean21", 0);
    initTextureToCLearNeed(LayerList::BeardBubble);
}

// Prepares the layers for the tools that take hair or dirt away, plus the wooden brush and the
// nozzle's water. The bottle, the pencil and the beard bubble cloth fall through to the default;
// they are prepared by their own init methods, which also empty or hide the slot.
void Pet::initClearTool(int toolId) {
    if (toolId < 0 || toolId >= kToolCount) {
        ENGINE_LOGW(kTag, "tool %d does not exist; nothing prepared", toolId);
        return;
    }
    // Loads a layer picture ahead of the first stroke.
    engine::Sprite::create("game/skeleton/dog/longhair/0109.png");
    switch (toolId) {
        case kToolClipper:
        case kToolRazor:
        case kToolClipperFace:
            initTextureToCLearNeed(LayerList::FaceHair);
            break;
        case kToolNozzle:
            randWaterSprite();
            break;
        case kToolScissorsAll:
            initTextureToCLearNeed(LayerList::AllHair);
            break;
        case kToolVailNose:
            initTextureToCLearNeed(LayerList::Nose);
            break;
        case kToolWoodenBrush:
            // Both layers are made ready in one go: the brush paints the foam, while the beard
            // bubbles get their target and baseline now for the cloth that wipes them later.
            initTextureToCLearNeed(LayerList::Foam);
            initTextureToCLearNeed(LayerList::BeardBubble);
            break;
        case kToolVailAll:
            initTextureToCLearNeed(LayerList::Wipe);
            break;
        case kToolScissorsBody:
            initTextureToCLearNeed(LayerList::BodyHair);
            break;
        case kToolScissorsEar:
            initTextureToCLearNeed(LayerList::EarHair);
            break;
        default:
            break;
    }
}

// --- masking ----------------------------------------------------------------------------------------

void Pet::ereaseSomething(const std::vector<LayerPair>& pairs, bool erase) {
    // For each prepared pair the canvas is drawn into the slot's target, then the layer picture is
    // drawn over it with a blend that uses the canvas alpha as a mask. The result depends on the
    // whole canvas, not on the target's earlier content, so repeating a pass does no harm. Pairs
    // without a target are skipped.
    if (!_skeleton || !_canvas) return;
    for (const LayerPair& pair : pairs) {
        RenderTexture* target = getSlotRenderTexture(pair.slot);
        if (!target) continue;
        // Limited to the stroke's area: only the pixels under it are masked again, the others
        // keep what they hold, which is what masking them again would give.
        engine::Rect pixels;
        if (_maskStrokeAreaOnly) {
            const Vec2 at = target->getPosition();
            const engine::Size extent = target->getContentSize();
            // The target's position is its centre, so half its size is subtracted to get the world
            // rectangle it covers.
            const engine::Rect covered(at.x - extent.width / 2.0f, at.y - extent.height / 2.0f, extent.width,
                                       extent.height);
            const engine::Size canvasSize = _canvas->getContentSize();
            const engine::Rect canvasArea(_canvasSavedPosition.x, _canvasSavedPosition.y, canvasSize.width,
                                          canvasSize.height);
            if (!_strokeAreaSet || !covered.intersectsRect(_strokeArea)) continue;
            const engine::Rect area = covered.intersection(_strokeArea);
            // A limited pass relies on the canvas to overwrite old pixels. Beyond the canvas
            // nothing would replace them, and the picture would be blended against leftovers, so
            // the area is cut to the canvas.
            if (!area.intersectsRect(canvasArea)) continue;
            const engine::Rect world = area.intersection(canvasArea);
            // Target pixels: x from the left edge, rows counted from the picture's top (stored
            // upside down).
            const float left = std::floor(world.getMinX() - covered.getMinX()) - 1.0f;
            const float row = std::floor(covered.getMaxY() - world.getMaxY()) - 1.0f;
            // The margins make up for rounding. If the target's left edge is at 100 and the area
            // runs from 130.4 to 160.4, left is 30 - 1 = 29 and the width 30 + 3 = 33, so pixels
            // 29 to 62 cover the wanted 30.4 to 60.4.
            pixels = engine::Rect(left, row, std::ceil(world.size.width) + 3.0f, std::ceil(world.size.height) + 3.0f);
        }
        const std::string path = layerImagePath(_petIndex, pair.image);
        engine::Sprite* image = layerSprite(path);
        if (!image) continue;
        const Vec2 p = target->getPosition();
        const engine::Size size = target->getContentSize();
        // World position of the canvas origin. The canvas is moved for each target and put back
        // here afterwards.
        const Vec2 c = _canvasSavedPosition;

        // Shown for the length of the pass, since the mesh branch draws the target itself as a
        // node.
        target->setVisible(true);
        engine::Sprite* canvasSprite = _canvas->getCanvasSprite();
        // Kept because a limited pass changes it; it is put back after the flush.
        const engine::BlendFunc canvasBlend = canvasSprite ? canvasSprite->getBlendFunc() : engine::BlendFunc();
        engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
        // Without a canvas sprite or renderer the limited pass cannot be set up. The whole target
        // is then cleared and masked again, which gives the same picture at a higher cost.
        const bool partial = _maskStrokeAreaOnly && canvasSprite && renderer;
        if (partial) {
            // The canvas replaces the pixels under the scissor instead of a clear.
            target->begin();
            _scissorPush.initPush(0.0f, pixels);
            renderer->addCommand(&_scissorPush);
            // With blending off, blank canvas pixels are written too, so old alpha under the
            // scissor is overwritten instead of mixed in.
            canvasSprite->setBlendFunc(engine::BlendFunc::disable());
        } else {
            target->beginWithClear(0, 0, 0, 0);
        }
        // The target holds its picture upside down; the canvas is drawn mirrored about its
        // baseline so that each stroke lands where it was drawn over the pet.
        _canvas->setScaleY(-1.0f);
        // With a target of 200 x 100 centred at (300, 400) and the canvas at (0, 0), the canvas
        // goes to (-200, 450). A stroke at (250, 430) lands at x = 50 and y = 450 - 430 = 20: 20
        // below the top edge in the world, 20 above the bottom row in the target.
        _canvas->setPosition(Vec2(c.x - (p.x - size.width / 2.0f), p.y + size.height / 2.0f - c.y));
        _canvas->setVisible(true);
        target->renderNode(_canvas.get());
        image->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
        // The target now holds the canvas, whose alpha scales the picture; the zero factor drops
        // the canvas colours. Where the canvas alpha is 0.25, erasing leaves 0.75 of the picture
        // and painting shows 0.25 of it.
        image->setBlendFunc(
            {erase ? engine::blend::kOneMinusDstAlpha : engine::blend::kDstAlpha, engine::blend::kZero});
        image->setVisible(true);
        target->renderNode(image);
        if (partial) {
            // The scissor must be lifted before the target ends, or it would also clip whatever is
            // drawn next.
            _scissorPop.initPop(0.0f);
            renderer->addCommand(&_scissorPop);
        }
        target->end();
        // Drawn now, before the canvas, the shared sprite and the two scissor commands are changed
        // for the next pair.
        flushRenderer();
        if (canvasSprite) canvasSprite->setBlendFunc(canvasBlend);
        _canvas->setVisible(false);
        _canvas->setScaleY(1.0f);
        _canvas->setPosition(c);

        if (RenderTexture* mesh = getMeshTexture(path)) {
            mesh->beginWithClear(0, 0, 0, 0);
            // While it is copied, the target is placed at the centre of the mesh texture. Its
            // world position is put back below, as the next pass computes the canvas offset from
            // it.
            target->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
            mesh->renderNode(target);
            mesh->end();
            flushRenderer();
            target->setPosition(p);
        } else if (engine::spine::Slot* slot = _skeleton->findSlot(pair.slot)) {
            // The slot keeps showing the target's texture, whose content changes in place; it is
            // set again only when the slot shows something else.
            if (slot->getAttachment() == nullptr || target->getUserData() != slot->getAttachment()) {
                _skeleton->setSlotTexture(pair.slot, target->getTexture());
                // Remembers the attachment that shows this target. When something else later
                // replaces the slot's image the comparison fails, and the next pass sets the
                // target's texture again.
                target->setUserData(slot->getAttachment());
            }
        }
        target->setVisible(false);
        image->setVisible(false);
    }
}

// Painting is used by the bottle. The hair tools call it with erase set, so that mist lying on the
// hair goes with the same strokes; if no mist target was prepared, this does nothing.
void Pet::showMist(bool erase, int part) {
    ereaseSomething(mistPart(_petIndex, part), erase);
}

void Pet::clipperClearFace() {
    ereaseList(LayerList::FaceHair, true);
    showMist(true, 2);
}

void Pet::cutLongHair_face() {
    ereaseList(LayerList::FaceHair, true);
    showMist(true, 2);
}

void Pet::cutLongHair_all() {
    ereaseList(LayerList::AllHair, true);
    showMist(true, 0);
}

void Pet::cutLongHair_body() {
    ereaseList(LayerList::BodyHair, true);
    // Part 1 leaves out clean02, the mist slot that the face tools remove.
    showMist(true, 1);
}

void Pet::cutLongHair_ear() {
    ereaseList(LayerList::EarHair, true);
}
void Pet::clearAll() {
    ereaseList(LayerList::Wipe, true);
}
void Pet::clearNose() {
    ereaseList(LayerList::Nose, true);
}

void Pet::razorMove() {
    ereaseList(LayerList::FaceHair, true);
    // Hair and foam are masked by the same canvas, so one stroke removes both together.
    woodenBrushMove(true);
}

void Pet::woodenBrushMove(bool erase) {
    // The direction belongs to the caller: the brush passes false to build the foam up, the razor
    // true to take it off.
    ereaseList(LayerList::Foam, erase);
}
void Pet::vail_beardBubbleMove() {
    ereaseList(LayerList::BeardBubble, true);
}
void Pet::pencileMove() {
    ereaseList(LayerList::EyeShadow, false);
}

// --- touches ----------------------------------------------------------------------------------------

void Pet::setPen(const std::string& file, float size) {
    if (!_canvas) return;
    HZPen* pen = HZPen::create(file);
    // If the pen picture cannot be loaded, the canvas keeps the pen it had.
    if (!pen) return;
    pen->setPenSize(size);
    _canvas->setPen(pen);
}

// Maps a tool id to its masking pass. Touch begin, the timer and touch end all go through here, so
// a new painting tool needs a case here as well as in isCanvasTool. Other ids, including the 0
// left in the user tag between strokes, do nothing.
void Pet::runToolOperation(int toolId) {
    switch (toolId) {
        case kToolBottle:
            showMist(false, 0);
            break;
        case kToolClipper:
            clipperClearFace();
            break;
        case kToolClipperFace:
            cutLongHair_face();
            break;
        case kToolPencil:
            pencileMove();
            break;
        case kToolRazor:
            razorMove();
            break;
        case kToolScissorsAll:
            cutLongHair_all();
            break;
        case kToolScissorsBody:
            cutLongHair_body();
            break;
        case kToolScissorsEar:
            cutLongHair_ear();
            break;
        case kToolVailNose:
            clearNose();
            break;
        case kToolVailAll:
            clearAll();
            break;
        case kToolVailBeardBubble:
            vail_beardBubbleMove();
            break;
        case kToolWoodenBrush:
            woodenBrushMove(false);
            break;
        default:
            break;
    }
}

// Starts a stroke: works out where the tool touches the pet, passes the touch to the canvas, masks
// every layer of the tool once and starts the repeating step. The offset has to be set before the
// canvas sees the touch, or the stroke would start under the finger.
void Pet::onCanvasTouchAble(int toolId, Node* tool, HZTouchEvent* event) {
    if (!isCanvasTool(toolId)) {
        if (toolId < 0 || toolId >= kToolCount) ENGINE_LOGW(kTag, "tool %d does not exist; touch ignored", toolId);
        return;
    }
    if (!_skeleton || !_canvas || !tool || !event || !event->touch) return;
    const Vec2 tip =
        tool->getParent() ? tool->getParent()->convertToWorldSpace(tool->getPosition()) : tool->getPosition();
    const Vec2 location = event->touch->getLocation();
    const engine::Size toolSize = tool->getContentSize();
    const float tw = toolSize.width, th = toolSize.height;
    // Offset from the tool's position to its working point. For a bottle of 100 x 200 it is (-50 -
    // 50, 100) = (-100, 100), up and to the left of the position.
    Vec2 d;
    switch (toolId) {
        case kToolBottle:
            d = Vec2(-tw / 2.0f - 50.0f, th / 2.0f);
            break;
        case kToolClipper:
        case kToolClipperFace:
            d = Vec2(-tw / 2.0f + 20.0f, th / 2.0f - 20.0f);
            break;
        case kToolPencil:
            d = Vec2(0.0f, th / 2.0f - 10.0f);
            break;
        case kToolRazor:
            // This pen stays on the canvas after the stroke; isRazorOver switches back to the
            // round one.
            setPen("pen/razor.png", 1.0f);
            d = Vec2(20.0f, 70.0f);
            break;
        case kToolScissorsAll:
        case kToolScissorsBody:
        case kToolScissorsEar:
            d = Vec2(-tw / 3.0f, th / 3.0f);
            break;
        case kToolVailNose:
        case kToolVailAll:
        case kToolVailBeardBubble: {
            if (HZPen* pen = _canvas->getPen()) pen->setPenSize(4.0f);
            const int p = _canvas->getPen() ? _canvas->getPen()->getPenTextureSize() : 0;
            // Lowers the point from the tool's top edge by half a stamp. A tool 300 high with a 65
            // pixel stamp gives 150 - 32 = 118, the halving being done in whole numbers.
            d = Vec2(0.0f, th / 2.0f - static_cast<float>(p / 2));
            break;
        }
        default:
            break;  // the wooden brush paints under its own centre
    }
    // Makes the paint follow the tool instead of the finger. With the finger at (400, 300), the
    // tool at (420, 350) and d = (-30, 40), the offset is (-10, 90), which puts the paint at (390,
    // 390).
    _canvas->setTouchDrawOffset((tip - location) + d);
    _canvas->doTouchBegan(event->touch);
    // The full pass below covers what has been drawn so far, so the area for the timer starts
    // empty.
    _strokeAreaSet = false;
    if (toolId == kToolBottle) {
        // Set after the touch has been passed on, so the wider pen applies to the moves that
        // follow. onCanvasTouchEnd sets the size back to 2.
        if (HZPen* pen = _canvas->getPen()) pen->setPenSize(4.0f);
    }
    runToolOperation(toolId);
    // The timer has no argument for the tool, so the id travels in the skeleton's user tag and is
    // cast back in updateVisitToRender.
    _skeleton->setUserTag(static_cast<float>(toolId));
    // Interval 0 runs the step each frame, after a first delay of 0.2 seconds. The callback
    // captures this pet, and onCanvasTouchEnd stops it through the same key.
    _skeleton->schedule([this](float dt) { updateVisitToRender(dt); }, 0.0f, engine::Scheduler::kRepeatForever, 0.2f,
                        kRenderTimer);
}

void Pet::onCanvasTouchMove(int toolId, Node* tool, HZTouchEvent* event) {
    if (!isCanvasTool(toolId) || !_canvas || !event || !event->touch) return;
    // Read before the canvas handles the move, which changes it; the two points bound the new
    // segment. No masking happens here: several moves may arrive before the timer deals with them
    // in one pass.
    const Vec2 from = _canvas->getLastDrawPoint();
    _canvas->doTouchMoved(event->touch);
    addStrokeArea(from, _canvas->getLastDrawPoint());
}

void Pet::addStrokeArea(const Vec2& from, const Vec2& to) {
    const HZPen* pen = _canvas ? _canvas->getPen() : nullptr;
    // A stamp reaches at most half its diagonal from its point, however it is turned: 0.75 of
    // its larger side covers that, with a pixel of filtering to spare.
    const float reach = pen ? 0.75f * static_cast<float>(pen->getPenTextureSize()) + 2.0f : 0.0f;
    const Vec2 a = _canvasSavedPosition + from, b = _canvasSavedPosition + to;
    // From (10, 20) to (40, 20) with a reach of 50 and the canvas at the origin, the rectangle
    // starts at (-40, -30) and measures 130 x 100. The reach is added on both sides, so a single
    // dab without movement still has an area.
    const engine::Rect segment(std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::fabs(b.x - a.x) + 2 * reach,
                               std::fabs(b.y - a.y) + 2 * reach);
    // The area is one bounding box that grows until the timer has masked it, so it may include
    // places the stroke did not touch. That costs time but does not change the result.
    _strokeArea = _strokeAreaSet ? _strokeArea.unionWithRect(segment) : segment;
    _strokeAreaSet = true;
}

// Ends a stroke even when the event is missing, so that the timer does not go on running.
void Pet::onCanvasTouchEnd(int toolId, Node* tool, HZTouchEvent* event) {
    if (!isCanvasTool(toolId) || !_canvas || !_skeleton) return;
    if (event && event->touch) _canvas->doTouchEnded(event->touch);
    _canvas->setTouchDrawOffset(Vec2(0.0f, 0.0f));
    // A full pass picks up whatever was drawn after the timer's last run, and must come before the
    // tool id is cleared from the tag.
    runToolOperation(toolId);
    if (toolId == kToolBottle) {
        if (HZPen* pen = _canvas->getPen()) pen->setPenSize(2.0f);
    }
    _skeleton->setUserTag(0.0f);
    _skeleton->unschedule(kRenderTimer);
}

void Pet::updateVisitToRender(float) {
    if (!_skeleton || !_strokeAreaSet) return;
    // The flag is raised for this one call, so the passes made at touch begin and end still cover
    // whole targets.
    _maskStrokeAreaOnly = true;
    runToolOperation(static_cast<int>(_skeleton->getUserTag()));
    _maskStrokeAreaOnly = false;
    _strokeAreaSet = false;
}

bool Pet::isRenderTimerRunning() const {
    return _skeleton && _skeleton->isScheduled(kRenderTimer);
}

// --- measuring --------------------------------------------------------------------------------------

void Pet::measurePairs(const std::vector<LayerPair>& pairs, bool painted, double* outSum, int* outCount) {
    // Compares each target's blank fraction with that of the untouched picture. Pairs without a
    // target, a baseline or readable pixels are left out of both the sum and the count, so
    // pictures a pet lacks do not hold its progress down.
    double sum = 0.0;
    int count = 0;
    for (const LayerPair& pair : pairs) {
        RenderTexture* target = getSlotRenderTexture(pair.slot);
        auto baseline = _blankBaseline.find(pair.image);
        if (!target || baseline == _blankBaseline.end()) continue;
        const double b = baseline->second;
        const BlankCount now = countBlankSamples(target);
        if (now.samples == 0) continue;
        // A picture with nothing opaque to take away is finished as it is.
        const double erased = b >= 1.0 ? 1.0 : std::fabs(now.fraction() - b) / (1.0 - b);
        // With a baseline of 0.4 and a current fraction of 0.85, the erased share is 0.45 / 0.6 =
        // 0.75 and the painted share 0.25. Dividing by 1 - b leaves out the area that was
        // transparent from the start.
        sum += painted ? 1.0 - erased : erased;
        ++count;
    }
    *outSum = sum;
    *outCount = count;
}

float Pet::measureProgress(LayerList list, bool painted) {
    double sum = 0.0;
    int count = 0;
    measurePairs(layerPairs(list, _petIndex), painted, &sum, &count);
    return count > 0 ? static_cast<float>(sum / count) : -1.0f;
}

// The slot is emptied before its target leaves the scene, so that it stops showing a texture about
// to go. The baseline is kept, and preparing the list again creates a new target.
void Pet::emptySlotAndTarget(const std::string& slot) {
    if (_skeleton) _skeleton->clearSlotTexture(slot);
    if (RenderTexture* target = getSlotRenderTexture(slot)) target->removeFromParentAndCleanup(true);
}

// More than a test: once the list is finished it also removes what is left of the layers and wipes
// the canvas. Callers should expect this change when it answers true.
bool Pet::somethingIsClear(const std::vector<LayerPair>& pairs) {
    if (!_skeleton) return false;
    double sum = 0.0;
    int count = 0;
    measurePairs(pairs, false, &sum, &count);
    // The average decides, not each pair: 1.0, 0.9, 0.8 and 0.8 give 0.875 and pass. When nothing
    // could be measured the list counts as finished, so a repeated call after the targets are gone
    // answers true again.
    if (count > 0 && sum / count < kFinishedProgress) return false;
    for (const LayerPair& pair : pairs) {
        if (RenderTexture* mesh = getMeshTexture(layerImagePath(_petIndex, pair.image))) {
            mesh->clear(0, 0, 0, 0);
            flushRenderer();
        } else {
            emptySlotAndTarget(pair.slot);
        }
    }
    purgeTextures();
    // The strokes are the mask for whichever tool comes next; left on the canvas, they would
    // affect its layers at once.
    if (_canvas) _canvas->clear(0, 0, 0, 0);
    return true;
}

// Counterpart of somethingIsClear for layers that are painted on: when enough is covered, the full
// picture replaces the painted one and fills the remaining gaps.
bool Pet::somethingIsAddOver(const std::vector<LayerPair>& pairs) {
    if (!_skeleton) return false;
    double sum = 0.0;
    int count = 0;
    measurePairs(pairs, true, &sum, &count);
    if (count > 0 && sum / count < kFinishedProgress) return false;
    for (const LayerPair& pair : pairs) {
        const std::string path = layerImagePath(_petIndex, pair.image);
        if (RenderTexture* mesh = getMeshTexture(path)) {
            if (engine::Sprite* image = layerSprite(path)) {
                const engine::Size size = image->getContentSize();
                mesh->beginWithClear(0, 0, 0, 0);
                image->setBlendFunc(engine::BlendFunc::alphaPremultiplied());
                image->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
                image->setVisible(true);
                mesh->renderNode(image);
                mesh->end();
                flushRenderer();
                image->setVisible(false);
            }
        } else if (getSlotRenderTexture(pair.slot)) {
            // The slot now shows the picture file, but the target stays in the scene, so a later
            // tool can erase the layer: the hair tools the mist, the razor the foam. Pairs without
            // a target are left alone, as this pet may have no such picture.
            _skeleton->setSlotTexture(pair.slot, path, "RGBA8888");
        }
    }
    purgeTextures();
    if (_canvas) _canvas->clear(0, 0, 0, 0);
    return true;
}

// --- completion tests -------------------------------------------------------------------------------

Vec2 Pet::boneWorld(const std::string& bone) const {
    return _skeleton ? _skeleton->getBoneWorldPosition(bone) : Vec2();
}
Vec2 Pet::slotWorld(const std::string& slot) const {
    return _skeleton ? _skeleton->getSlotWorldPosition(slot) : Vec2();
}

bool Pet::isMistShowOver() {
    return somethingIsAddOver(layerPairs(LayerList::Mist, _petIndex));
}

bool Pet::isClipperClearFaceOver() {
    if (!somethingIsClear(layerPairs(LayerList::FaceHair, _petIndex))) return false;
    playStep01(boneWorld("clean03"));
    // The face hair is gone, so any mist still left in clean02 goes with it.
    removeMist(2);
    return true;
}

bool Pet::isLongHairClear_face() {
    if (!somethingIsClear(layerPairs(LayerList::FaceHair, _petIndex))) return false;
    playStep01(boneWorld("clean01"));
    removeMist(2);
    return true;
}

bool Pet::isLongHairClear_all() {
    if (!somethingIsClear(layerPairs(LayerList::AllHair, _petIndex))) return false;
    playStep01(slotWorld("clean05"));
    // Part 0 takes every mist slot, as this tool erased mist from all of them.
    removeMist(0);
    return true;
}

bool Pet::isLongHairClear_body() {
    if (!somethingIsClear(layerPairs(LayerList::BodyHair, _petIndex))) return false;
    playStep01(boneWorld("clean03"));
    removeMist(1);
    return true;
}

bool Pet::isLongHairClear_ear() {
    if (!somethingIsClear(layerPairs(LayerList::EarHair, _petIndex))) return false;
    char left[8], right[8];
    // Ear slots carry the pet number: pet 3 gives "03erL" and "03erR".
    std::snprintf(left, sizeof left, "%02derL", _petIndex);
    std::snprintf(right, sizeof right, "%02derR", _petIndex);
    playCorrect01(slotWorld(left));
    playCorrect01(slotWorld(right));
    return true;
}

bool Pet::isAllClear() {
    if (!somethingIsClear(layerPairs(LayerList::Wipe, _petIndex))) return false;
    playStep01(boneWorld("clean03"));
    return true;
}

bool Pet::isNoseClear() {
    if (!somethingIsClear(layerPairs(LayerList::Nose, _petIndex))) return false;
    playCorrect01(slotWorld("clean20"));
    return true;
}

bool Pet::isRazorOver() {
    if (!somethingIsClear(layerPairs(LayerList::FaceHair, _petIndex))) return false;
    // Replaces the razor's pen, so later tools that do not choose a pen draw with the round one.
    setPen("pen/solid_32.png", 2.0f);
    // Foam is not measured for the razor; what remains of it is removed when the hair is finished.
    removeWoodenBrush();
    return true;
}

bool Pet::isWoodenBrushOver() {
    if (!somethingIsAddOver(layerPairs(LayerList::Foam, _petIndex))) return false;
    // Brings out the beard bubbles that initVail_beardBubble hid, now that the foam is complete.
    if (_skeleton) _skeleton->setSlotOpacity("clean21", 255);
    return true;
}

bool Pet::isVail_beardBubbleOver() {
    if (!somethingIsClear(layerPairs(LayerList::BeardBubble, _petIndex))) return false;
    playStep01(slotWorld("clean21"));
    return true;
}

bool Pet::isPencilOver() {
    if (!somethingIsAddOver(layerPairs(LayerList::EyeShadow, _petIndex))) return false;
    playCorrect01(slotWorld("clean41"));
    return true;
}

void Pet::removeMist(int part) {
    if (!_game) return;
    for (const LayerPair& pair : mistPart(_petIndex, part)) {
        // Only slots with a child of that name in the scene are emptied, so mist that was not
        // prepared leaves its slot untouched.
        if (_game->getChildByName(pair.slot)) emptySlotAndTarget(pair.slot);
    }
}

void Pet::removeWoodenBrush() {
    if (_game && _game->getChildByName("clean22")) emptySlotAndTarget("clean22");
}

// --- feedback ---------------------------------------------------------------------------------------

void Pet::playStep01(const Vec2& position) {
    // While a burst of this name is still in the scene, neither a second one nor its sounds are
    // started.
    if (!_game || _game->getChildByName("particles/step01.plist")) return;
    HZUtilsNodes::playParticle("particles/step01.plist", _game, 100, true, false, position, 1.0f, 0.0f);
    playSound("Common:step01");
    playSound("Dog:encourage");
}

// Has no check for a running burst: isLongHairClear_ear calls it twice in a row, once for each
// ear, and both must appear.
void Pet::playCorrect01(const Vec2& position) {
    if (!_game) return;
    HZUtilsNodes::playParticle("particles/correct01.plist", _game, 100, true, false, position, 1.0f, 0.0f);
    playSound("Common:correct01");
}

void Pet::playCorrect02(const Vec2& position) {
    if (!_game || _game->getChildByName("particles/correct02.plist")) return;
    HZUtilsNodes::playParticle("particles/correct02.plist", _game, 100, true, false, position, 1.0f, 0.0f);
    playSound("Common:correct02");
}
