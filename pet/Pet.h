#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/renderer/ScissorCommand.h"
#include "pet/PetLayers.h"

namespace engine {
class Node;
class RenderTexture;
class Sprite;
}  // namespace engine

class HZCanvas;
class HZLayer;
class HZSkeletonAnimation;
class HZSprite;
class HZTouchEvent;

// The animal the player grooms and dresses. It owns one skeleton node showing the dog skeleton
// in the pet's skin, keeps it alive with a random chain of short animations (action tag 928),
// and dresses it: clothes, shoes and hair replace the images of fixed slots; hats and ornaments
// are sprites bound to the head bone; tattoos are painted into the face image ("01face").
//
// Cleaning. Painting tools draw onto one hidden canvas; for each slot a tool works on, the
// layer image is masked by the canvas in a render target (a child of the scene named after the
// slot), and that target becomes the slot's image, or is copied into the stand-in texture of a
// mesh image. The targets keep their content upside down, as a picture file's texture is
// stored, so that they can be used as slot textures directly. Progress is the sampled blank
// fraction of each target against the full image's. Sprite tools (soap, water, dirt, ear
// spots) work with sprites bound to bones, kept in `bindLayer`.
//
// The scene ("game") is not retained: the pet adds the canvas and the layer targets to it and
// takes bound clones and particles there. The scene creates exactly one pet per visit and keeps
// it until the scene goes away; it calls removeMeshTexture() when it exits.
//
// Sounds and scene callbacks go through hooks the scene sets (setHooks): the pet sits below the
// audio controller and the scene, so it names a sound ("Dog:roar", "P003:soap") and the scene
// plays it. A hook that is not set does nothing (a sound "is not playing").
//
// Failure: when the skeleton cannot be loaded the pet has no skeleton (getSprite() is nullptr)
// and every operation does nothing, answering false (tests "not finished").
class Pet : public engine::Ref {
public:
    struct Hooks {
        // Plays a sound by its table name.
        std::function<void(const std::string& name)> playSound;
        // Whether the sound of that name is playing.
        std::function<bool(const std::string& name)> isSoundPlaying;
        // A thrown item has gone: the scene refreshes its camera button.
        std::function<void()> showCanGoCamera;
        // Three or fewer ear spots remain: the scene (re)schedules its pipe hint every 3 s.
        std::function<void()> schedulePipeArrow;
    };

    static constexpr int kLifeChainTag = 928;
    static constexpr int kWipeFadeTag = 921;
    static constexpr int kSuctionTag = 150917;
    static constexpr float kFinishedProgress = 0.85f;
    static constexpr int kSoapFullCount = 200;
    static constexpr float kSoapSpacing = 30.0f;
    static constexpr const char* kSkeletonJson = "game/skeleton/dog/dog.json";
    static constexpr const char* kSkeletonAtlas = "game/skeleton/dog/dog.atlas";

    // Drops kSkeletonJson from the skeleton data cache, registers this pet's mesh textures, then
    // init(). Owned reference (count 1): the scene releases it.
    Pet(engine::Node* game, const std::string& jsonFile, const std::string& atlasFile, int petIndex,
        const engine::Vec2& position);

    void setHooks(Hooks hooks) { _hooks = std::move(hooks); }

    // --- set-up, life, dressing --------------------------------------------------------------------
    HZSkeletonAnimation* getSprite() const { return _skeleton.get(); }
    HZLayer* getBindLayer() const { return _bindLayer.get(); }
    HZLayer* getTattooLayer() const { return _tattooLayer.get(); }
    HZLayer* getHatLayer() const { return _hatLayer.get(); }
    HZLayer* getOrnamentLayer() const { return _ornamentLayer.get(); }
    HZCanvas* getCanvas() const { return _canvas.get(); }
    engine::Node* getGame() const { return _game; }
    int getPetIndex() const { return _petIndex; }
    // Creates bindLayer in `parent` at `z`, then the head layers and the tattoo layer.
    void bindAndInitLayer(engine::Node* parent, int z);
    void setPetEnabled(bool enabled);
    void restorPet();
    bool canGoCamera() const;
    // The next animation of the life chain.
    void updateAnimation();
    void onPetTouchMove(engine::Node* node, HZTouchEvent* event);

    void changeCloth(int number);
    void changeShoes(int number);
    void changeHair(int number);
    bool changeCloth(engine::Node* item, int number);
    bool changeShoes(engine::Node* item, int number);
    bool changeHair(engine::Node* item);
    bool addHat(engine::Node* item, HZTouchEvent* event);
    bool addOrnament(engine::Node* item, HZTouchEvent* event);
    bool addTattoo(engine::Node* item);
    void restorCloth() { changeCloth(-1); }
    void restorShoes() { changeShoes(-1); }
    void restorHair() { changeHair(-1); }
    void restorHat();
    void restorOrnamene();
    void restorTatoo();
    void renderToFace();
    void playEncourageSound();

    int getClothIndex() const { return _clothIndex; }
    int getShoesIndex() const { return _shoesIndex; }
    int getHairIndex() const { return _hairIndex; }
    int getHatCount() const { return _hatCount; }
    int getOrnamentCount() const { return _ornamentCount; }
    int getLargeOrnamentCount() const { return _largeOrnamentCount; }
    int getTattooCount() const { return _tattooCount; }

    // --- painted layers ----------------------------------------------------------------------------
    void initMeshTexture();
    void changeMeshTexture(const std::string& name, bool startEmpty);
    void removeMeshTexture();
    // The stand-in target of a mesh image by its full path, or nullptr.
    engine::RenderTexture* getMeshTexture(const std::string& path) const;
    size_t getMeshTextureCount() const { return _meshTextures.size(); }
    void initClearTool(int toolId);
    void clearWaterSlot();
    void initBottle();
    void initPencil();
    void initRazor();
    void initWoodenBrush();
    void initVail_beardBubble();
    // The slot's layer target (a child of the scene named after the slot), or nullptr.
    engine::RenderTexture* getSlotRenderTexture(const std::string& slot) const;
    // The baseline blank fraction of an image by its bare name; -1 when none was stored.
    float getBlankBaseline(const std::string& image) const;
    // Average progress over the measured pairs of a list (erased share, or painted share when
    // `painted`); -1 when no pair could be measured. Reads the targets as they are.
    float measureProgress(LayerList list, bool painted);

    void showMist(bool erase, int part);
    void clipperClearFace();
    void cutLongHair_face();
    void cutLongHair_all();
    void cutLongHair_body();
    void cutLongHair_ear();
    void clearAll();
    void clearNose();
    void razorMove();
    void woodenBrushMove(bool erase);
    void vail_beardBubbleMove();
    void pencileMove();

    void onCanvasTouchAble(int toolId, engine::Node* tool, HZTouchEvent* event);
    void onCanvasTouchMove(int toolId, engine::Node* tool, HZTouchEvent* event);
    void onCanvasTouchEnd(int toolId, engine::Node* tool, HZTouchEvent* event);
    // The repeating render step while a painting tool is held (the tool id is the skeleton's
    // user tag). It masks again only the layers that the stroke reached since its last run:
    // the others would come out exactly as they are. Touch begin and end mask every layer.
    void updateVisitToRender(float dt);
    bool isRenderTimerRunning() const;

    bool isMistShowOver();
    bool isClipperClearFaceOver();
    bool isLongHairClear_face();
    bool isLongHairClear_all();
    bool isLongHairClear_body();
    bool isLongHairClear_ear();
    bool isAllClear();
    bool isNoseClear();
    bool isRazorOver();
    bool isWoodenBrushOver();
    bool isVail_beardBubbleOver();
    bool isPencilOver();
    void removeMist(int part);
    void removeWoodenBrush();

    void playStep01(const engine::Vec2& position);
    void playCorrect01(const engine::Vec2& position);
    void playCorrect02(const engine::Vec2& position);

    // --- sprite layers -----------------------------------------------------------------------------
    void addSoap(HZTouchEvent* event);
    bool isSoapFull();
    void ereaseSoap(engine::Node* hitArea);
    void fadeInWater();
    bool isSoapClear();
    void randWaterSprite();
    void ereaseWater(engine::Node* hitArea);
    bool isEreaseWaterOver();
    void initDirty();
    void ClearDirty(engine::Node* hitArea);
    bool isDirtyCleear();
    void initPipe();
    void clearPipe(engine::Node* hitArea);
    bool isPipeClear();
    void showPipeArrow();

    const std::vector<engine::RefPtr<HZSprite>>& getSoapBubbles() const { return _soapBubbles; }
    const std::vector<engine::RefPtr<HZSprite>>& getWaterDrops() const { return _waterDrops; }
    const std::vector<engine::RefPtr<HZSprite>>& getDirtSpots() const { return _dirtSpots; }
    const std::vector<engine::RefPtr<HZSprite>>& getPipeSpots() const { return _pipeSpots; }
    int getSoapCount() const { return _soapCount; }
    const engine::Vec2& getLastSoapPoint() const { return _lastSoapPoint; }

protected:
    ~Pet() override;

private:
    void init(const std::string& jsonFile, const std::string& atlasFile, const engine::Vec2& position);
    void playLifeAnimation(const std::string& name);
    void playSound(const std::string& name);
    bool isSoundPlaying(const std::string& name) const;
    void purgeTextures();
    void changeSlots(const std::vector<std::string>& slots, const char* pattern, int number, bool slotNamed);
    HZLayer* makeHeadLayer(const engine::Vec2& size, const std::string& bone, const engine::Vec2& offset);
    bool intersectsSkeleton(engine::Node* item) const;
    bool intersectsLayer(engine::Node* item, HZLayer* layer) const;
    void addSomethingToHead(engine::Node* item, HZLayer* layer, HZTouchEvent* event);
    void onOldTouchEnd(engine::Node* copy, HZTouchEvent* event);
    void onOldClick(engine::Node* copy, HZTouchEvent* event);
    void onTattooTouchEnd(engine::Node* copy, HZTouchEvent* event);
    void onTattooClick(engine::Node* copy, HZTouchEvent* event);
    void lowerHeadItemCount(engine::Node* node);
    void throwSprite(engine::Node* item);
    void throwOld(engine::Node* clone, HZTouchEvent* event);
    void throwClone(engine::Node* clone, float direction, bool fromTouch);

    // Painting helpers.
    void initTextureToCLearNeed(LayerList list);
    void ereaseSomething(const std::vector<LayerPair>& pairs, bool erase);
    void ereaseList(LayerList list, bool erase) { ereaseSomething(layerPairs(list, _petIndex), erase); }
    bool somethingIsClear(const std::vector<LayerPair>& pairs);
    bool somethingIsAddOver(const std::vector<LayerPair>& pairs);
    // Sum of the pairs' progress and how many were measured.
    void measurePairs(const std::vector<LayerPair>& pairs, bool painted, double* outSum, int* outCount);
    void runToolOperation(int toolId);
    // Adds the canvas segment from → to (canvas space), grown by the pen's reach.
    void addStrokeArea(const engine::Vec2& from, const engine::Vec2& to);
    void setPen(const std::string& file, float size);
    engine::Sprite* layerSprite(const std::string& path);
    void emptySlotAndTarget(const std::string& slot);
    engine::Vec2 boneWorld(const std::string& bone) const;
    engine::Vec2 slotWorld(const std::string& slot) const;

    // Sprite-layer helpers.
    std::vector<int> choosePlaces(int count);
    HZSprite* addBoundSpot(const std::string& file, int place, std::vector<engine::RefPtr<HZSprite>>* list);
    void rinseBubble(HZSprite* bubble);
    void dropSpot(HZSprite* spot, std::vector<engine::RefPtr<HZSprite>>* list);
    void onDirtWiped(HZSprite* spot);
    void onPipeSucked(HZSprite* spot, engine::Node* hitArea);

    engine::Node* _game = nullptr;  // not retained
    Hooks _hooks;
    engine::RefPtr<HZSkeletonAnimation> _skeleton;
    int _petIndex = 1;
    engine::RefPtr<HZLayer> _bindLayer;
    engine::RefPtr<HZLayer> _tattooLayer;
    engine::RefPtr<HZLayer> _hatLayer;
    engine::RefPtr<HZLayer> _ornamentLayer;
    int _clothIndex = -1;
    int _shoesIndex = -1;
    int _hairIndex = -1;
    int _hatCount = 0;
    int _ornamentCount = 0;
    int _largeOrnamentCount = 0;
    int _tattooCount = 0;

    engine::RefPtr<HZCanvas> _canvas;
    engine::Vec2 _canvasSavedPosition;
    // World area the stroke has drawn in since the timer last masked (empty: nothing new), and
    // whether ereaseSomething is limited to it.
    engine::Rect _strokeArea;
    bool _strokeAreaSet = false;
    bool _maskStrokeAreaOnly = false;
    // Scissor of a limited masking pass; each pass is flushed before the next one reuses them.
    engine::ScissorCommand _scissorPush;
    engine::ScissorCommand _scissorPop;
    std::map<std::string, float> _blankBaseline;
    std::map<std::string, engine::RefPtr<engine::RenderTexture>> _meshTextures;
    // The layer-image sprites drawn into the targets, by full path (made once per visit).
    std::map<std::string, engine::RefPtr<engine::Sprite>> _layerSprites;

    std::vector<engine::RefPtr<HZSprite>> _soapBubbles;
    engine::Vec2 _lastSoapPoint;
    int _soapCount = 0;
    std::vector<engine::RefPtr<HZSprite>> _waterDrops;
    std::vector<engine::RefPtr<HZSprite>> _dirtSpots;
    std::vector<engine::RefPtr<HZSprite>> _pipeSpots;
};
