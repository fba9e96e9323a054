// Every pet groomed through its whole tool sequence (game/PetClearTool.txt) by scripted strokes
// over its layers and spots: each tool reaches its finish rule, in order.
#include <fstream>
#include <sstream>

#include "PetTestSupport.h"

namespace pettest {
namespace {

using engine::Vec2;

// Line n of the file holds the tool ids of pet n, counted from 1, so the loop reads and discards
// lines until it reaches the wanted one. A file that cannot be opened gives an empty list, which
// the test rejects before it grooms anything.
std::vector<int> sequenceOf(int petIndex) {
    std::ifstream in(packRoot() + "game/PetClearTool.txt");
    std::string line;
    for (int n = 1; n <= petIndex && std::getline(in, line); ++n) {
    }
    std::istringstream tokens(line);
    std::vector<int> ids;
    std::string token;
    while (tokens >> token) ids.push_back(std::atoi(token.c_str()));
    return ids;
}

// Ties a tool to the layers it works on and to the Pet method that says whether it is done, so
// that paint can treat these tools alike.
struct CanvasTool {
    int id;
    LayerList list;
    bool (Pet::*finished)();
};
// The clipper, the razor and the face clipper share the face hair list but have different finish
// rules, so a row is found by tool id and not by layer.
const CanvasTool kCanvasTools[] = {
    {kToolBottle, LayerList::Mist, &Pet::isMistShowOver},
    {kToolClipper, LayerList::FaceHair, &Pet::isClipperClearFaceOver},
    {kToolPencil, LayerList::EyeShadow, &Pet::isPencilOver},
    {kToolRazor, LayerList::FaceHair, &Pet::isRazorOver},
    {kToolScissorsAll, LayerList::AllHair, &Pet::isLongHairClear_all},
    {kToolVailNose, LayerList::Nose, &Pet::isNoseClear},
    {kToolWoodenBrush, LayerList::Foam, &Pet::isWoodenBrushOver},
    {kToolVailAll, LayerList::Wipe, &Pet::isAllClear},
    {kToolScissorsBody, LayerList::BodyHair, &Pet::isLongHairClear_body},
    {kToolClipperFace, LayerList::FaceHair, &Pet::isLongHairClear_face},
    {kToolScissorsEar, LayerList::EarHair, &Pet::isLongHairClear_ear},
    {kToolVailBeardBubble, LayerList::BeardBubble, &Pet::isVail_beardBubbleOver},
};

class WholeGrooming : public PetStage, public ::testing::WithParamInterface<int> {
protected:
    // The hit area is a child of the tool, so makeTool must have run before the first call.
    // Placing it in world coordinates keeps it on target wherever the tool stands.
    HZSprite* hitAt(const Vec2& world, float size) {
        if (!_hit) {
            _hit = HZSprite::create();
            tool()->addChild(_hit.get());
        }
        _hit->setContentSize(engine::Size(size, size));
        _hit->setAnchorPoint(Vec2(0.5f, 0.5f));
        _hit->setPositionWorld(world);
        return _hit.get();
    }

    // Strokes over every layer target of the tool until its finish rule holds (asked at each
    // touch end, as the scene does). The number of touches it took; -1 when it never finished.
    int paint(const CanvasTool& t) {
        // The finish rule is asked after each layer's stroke, so a tool may be done before its
        // later layers are touched. Three rounds without success count as failure; on success the
        // result is the round, 1 to 3.
        for (int round = 0; round < 3; ++round) {
            bool stroked = false;
            for (const LayerPair& pair : layerPairs(t.list, pet()->getPetIndex())) {
                engine::RenderTexture* layer = target(pair.slot);
                // A slot may have no render target, for instance once an earlier tool has erased
                // its layer.
                if (!layer) continue;
                stroked = true;
                // Rows half a stamp apart (the razor's blade is flat and wide; it is set at touch begin).
                const float spacing = t.id == kToolRazor ? 11.0f : (t.id == kToolBottle ? 56.0f : 28.0f);
                stroke(t.id, sweep(targetRect(layer), spacing));
                if ((pet()->*t.finished)()) return round + 1;
            }
            // With no target to stroke, a single touch on the body still gives the tool a touch
            // begin and end, and the finish rule then decides in one go.
            if (!stroked) {
                stroke(t.id, {kPetPosition + Vec2(0, 300)});
                return (pet()->*t.finished)() ? 1 : -1;
            }
        }
        return -1;
    }

    // Plays one tool to its end and returns what its finish rule says. The loops have fixed
    // limits, so a tool that makes no progress fails the test and does not hang it.
    bool groom(int id) {
        Pet* p = pet();
        switch (id) {
            case kToolBall:
                // The grid offers 14 columns by 20 rows, 280 points 31 apart, so there are spare
                // points for those the outline refuses.
                for (float y = 20; y < 620; y += 31) {
                    for (float x = -215; x <= 215; x += 31) {
                        HZTouchEvent event = eventAt(kPetPosition + Vec2(x, y));
                        p->addSoap(&event);
                    }
                }
                return p->isSoapFull();
            case kToolNozzle:
                for (int i = 0; i < 400 && !p->getSoapBubbles().empty(); ++i) {
                    HZSprite* bubble = nullptr;
                    // No time passes inside this loop, so rinsed bubbles stay in the list. Their
                    // user tag is no longer 0, and skipping them keeps the nozzle from aiming at
                    // the same bubble again.
                    for (const auto& b : p->getSoapBubbles()) {
                        if (b->getUserTag() == 0.0f) {
                            bubble = b.get();
                            break;
                        }
                    }
                    if (!bubble) break;
                    p->ereaseSoap(hitAt(bubble->getPositionWorld(), 8));
                    p->fadeInWater();
                    // The rule is asked only at every fiftieth bubble (i = 49, 99 and so on);
                    // otherwise the loop ends when no unrinsed bubble is left.
                    if (i % 50 == 49 && p->isSoapClear()) break;
                }
                harness().run(0.3);
                return p->isSoapClear();
            case kToolDryer:
                for (int i = 0; i < 20 && !p->getWaterDrops().empty(); ++i) {
                    p->ereaseWater(hitAt(p->getWaterDrops().front()->getPositionWorld(), 8));
                }
                return p->isEreaseWaterOver();
            case kToolBrush:
                for (int i = 0; i < 30 && !p->isDirtyCleear(); ++i) {
                    p->ClearDirty(hitAt(p->getDirtSpots().front()->getPositionWorld(), 4));
                    // A full fade takes about half a second, so 0.6 s lets the front spot leave
                    // the list and the next pass aims at a new one.
                    harness().run(0.6);
                }
                return p->isDirtyCleear();
            case kToolPipe:
                for (int i = 0; i < 30 && !p->getPipeSpots().empty(); ++i) {
                    p->clearPipe(hitAt(p->getPipeSpots().front()->getPositionWorld(), 4));
                    harness().run(0.6);
                }
                return p->isPipeClear();
            default:
                for (const CanvasTool& t : kCanvasTools) {
                    if (t.id == id) return paint(t) > 0;
                }
                // A tool id with neither a case above nor a table row fails, so a new tool in the
                // sequence file needs an entry here.
                return false;
        }
    }

    engine::RefPtr<HZSprite> _hit;
};

TEST_P(WholeGrooming, EveryToolOfThePetsSequenceFinishes) {
    const int petIndex = GetParam();
    const std::vector<int> ids = sequenceOf(petIndex);
    ASSERT_FALSE(ids.empty());
    Pet* p = makePet(petIndex);
    ASSERT_TRUE(p->getSprite());
    makeTool();
    // The scene's preparations at set-up.
    for (int id : ids) {
        switch (id) {
            case kToolBottle:
                p->initBottle();
                break;
            case kToolBrush:
                p->initDirty();
                break;
            case kToolPencil:
                p->initPencil();
                break;
            case kToolPipe:
                p->initPipe();
                break;
            case kToolRazor:
                p->initRazor();
                break;
            case kToolWoodenBrush:
                p->initWoodenBrush();
                break;
            case kToolVailBeardBubble:
                p->initVail_beardBubble();
                break;
            default:
                break;
        }
    }
    harness().step();
    for (int id : ids) {
        p->initClearTool(id);
        harness().step();
        EXPECT_TRUE(groom(id)) << "pet " << petIndex << ": tool " << id << " (" << toolIdName(id) << ")";
        // Gives running fades and other actions half a second to end before the next tool is set
        // up.
        harness().run(0.5);
    }
    // A painted list keeps its picture in the slot; an erased one leaves no layer target behind.
    for (int id : ids) {
        if (id == kToolScissorsAll || id == kToolScissorsBody || id == kToolScissorsEar || id == kToolVailAll ||
            id == kToolVailNose || id == kToolClipperFace || id == kToolClipper) {
            for (const CanvasTool& t : kCanvasTools) {
                if (t.id != id) continue;
                for (const LayerPair& pair : layerPairs(t.list, petIndex)) {
                    // A mesh texture for the layer's picture means it was painted on and its slot
                    // may keep a target. Without one the layer was erased, and a target still in
                    // the slot would be a leftover.
                    if (!p->getMeshTexture(layerImagePath(petIndex, pair.image))) {
                        EXPECT_FALSE(target(pair.slot)) << "pet " << petIndex << " " << pair.slot;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pets, WholeGrooming, ::testing::Values(1, 2, 3, 4, 5, 6));

}  // namespace
}  // namespace pettest
