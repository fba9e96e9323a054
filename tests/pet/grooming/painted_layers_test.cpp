// The painted layers: strokes at the tool's tip mask the layer pictures, progress against the
// baseline, the threshold, what each finished list leaves behind, and the pens.
#include <cmath>

#include "PetTestSupport.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/nodes/Sprite.h"

namespace pettest {
namespace {

using engine::Vec2;

class PaintedLayers : public PetStage {};

// Writes `picture` into the target as the pet stores it (upside down), replacing its content.
void fillTarget(engine::RenderTexture* target, engine::Image* picture) {
    auto texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    // A failed ASSERT leaves only this helper; the calling test goes on and measures the old
    // content.
    ASSERT_TRUE(texture->initWithImage(picture));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setFlippedY(true);
    // With blending off the picture's pixels, transparent ones included, replace what is in the
    // target, so the alphas measured later are those of the picture.
    sprite->setBlendFunc(engine::BlendFunc::disable());
    sprite->setPosition(Vec2(target->getContentSize().width / 2, target->getContentSize().height / 2));
    target->beginWithClear(0, 0, 0, 0);
    target->renderNode(sprite);
    target->end();
    engine::Director::getInstance()->getRenderer()->flush();
}

// The layer picture with its first `erased` opaque sample points made transparent.
engine::RefPtr<engine::Image> pictureWithErasedSamples(const std::string& path, int erased, int* outOpaque) {
    auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(engine::FileUtils::getInstance()->fullPathForFilename(path))) return nullptr;
    std::vector<uint8_t> pixels(image->getData(), image->getData() + image->getDataLen());
    const int w = image->getWidth(), h = image->getHeight();
    int opaque = 0;
    // Visits the same grid as countBlankSamples, every fifth pixel of every fifth row; the pixels
    // between stay as they are, since they are not measured.
    for (int y = 0; y < h; y += 5) {
        for (int x = 0; x < w; x += 5) {
            uint8_t* px = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            // An alpha of 10 or less already counts as blank in the baseline, so such a sample is
            // neither counted nor erased.
            if (px[3] <= 10) continue;
            // The counter runs on after the erasing stops, so it ends at the number of opaque
            // samples whatever `erased` is. With erased = 2 the samples 0 and 1 are cleared and
            // the rest are only counted.
            if (opaque++ < erased) px[0] = px[1] = px[2] = px[3] = 0;
        }
    }
    *outOpaque = opaque;
    auto out = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!out->initWithRawData(pixels.data(), pixels.size(), w, h, 4, false)) return nullptr;
    return out;
}

TEST_F(PaintedLayers, EightyFivePercentOfTheOpaqueSamplesFinishesAListEightyFourDoesNot) {
    // Pet 6's nose dirt: one pair, "12.png" in "clean20".
    Pet* p = makePet(6);
    ASSERT_TRUE(p->getSprite());
    p->initClearTool(kToolVailNose);
    engine::RenderTexture* nose = target("clean20");
    ASSERT_TRUE(nose);
    const std::string path = layerImagePath(6, "12.png");
    int opaque = 0;
    ASSERT_TRUE(pictureWithErasedSamples(path, 0, &opaque));
    // With more than 40 samples, one sample is worth less than 2.5 percent, so the cases on either
    // side of the threshold lie close to it.
    ASSERT_GT(opaque, 40);
    // Rounded up to the first whole sample count at or over 85 percent. With 101 opaque samples
    // that is 86: 86 / 101 is 0.851 and finishes, 85 / 101 is 0.842 and does not.
    const int enough = static_cast<int>(std::ceil(opaque * 0.85));
    struct Case {
        int erased;
        bool finished;
    } cases[] = {{0, false}, {enough - 1, false}, {enough, true}};
    // The finishing case has to be the last: it removes the slot's target, and `nose` must not be
    // used after that.
    for (const Case& c : cases) {
        int unused = 0;
        engine::RefPtr<engine::Image> picture = pictureWithErasedSamples(path, c.erased, &unused);
        fillTarget(nose, picture.get());
        {
            // Reading only the sampled rows counts what the whole picture gives.
            auto whole = engine::RefPtr<engine::Image>::adopt(nose->newImage(false));
            ASSERT_TRUE(whole);
            const BlankCount rows = countBlankSamples(nose), all = countBlankSamples(whole.get());
            EXPECT_EQ(rows.blank, all.blank);
            EXPECT_EQ(rows.samples, all.samples);
        }
        // Progress leaves out the samples that were blank in the untouched picture, so the divisor
        // is the opaque count and not all samples taken.
        EXPECT_NEAR(p->measureProgress(LayerList::Nose, false), static_cast<float>(c.erased) / opaque, 1e-4)
            << c.erased << " of " << opaque;
        EXPECT_EQ(p->isNoseClear(), c.finished) << c.erased << " of " << opaque;
    }
    // Finished: the slot is empty and its target gone.
    EXPECT_FALSE(target("clean20"));
    EXPECT_EQ(p->getSprite()->findSlot("clean20")->getAttachment(), nullptr);
}

TEST_F(PaintedLayers, BlankFractionCountsTheSamplesTaken) {
    // A fully transparent picture measures 1 whatever its size (a 50 × 50 one takes 10 × 10
    // samples, not 11 × 11); one with every alpha at 11 measures 0.
    struct Case {
        int w, h;
        // 10 is the highest alpha that counts as blank, 11 the lowest that does not.
        uint8_t alpha;
        // Samples lie at 0, 5, 10 and so on, so a side gives its length / 5, rounded up. 11 × 11
        // gives 3 × 3 = 9, 7 × 3 gives 2 × 1 = 2 and 10 × 10 gives 4, as 10 is already outside.
        int samples;
        double fraction;
    } cases[] = {
        {50, 50, 0, 100, 1.0}, {11, 11, 0, 9, 1.0}, {10, 10, 0, 4, 1.0}, {7, 3, 10, 2, 1.0}, {20, 20, 11, 16, 0.0}};
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.w) * c.h * 4, 0);
        for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = c.alpha;
        auto image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        ASSERT_TRUE(image->initWithRawData(pixels.data(), pixels.size(), c.w, c.h, 4, false));
        const BlankCount count = countBlankSamples(image.get());
        EXPECT_EQ(count.samples, c.samples) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(count.fraction(), c.fraction) << c.w << "x" << c.h;
    }
}

TEST_F(PaintedLayers, ClipperStrokeRemovesFurAtTheToolTipAndNowhereElse) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    makeTool();
    p->initClearTool(kToolClipperFace);
    engine::RenderTexture* face = target("clean01");
    ASSERT_TRUE(face);
    p->cutLongHair_face();  // the untouched layer, as the slot shows it
    // An opaque stretch of fur: the middle of the layer picture.
    const engine::Rect area = targetRect(face);
    const Vec2 tip(area.getMidX(), area.getMidY());
    const Vec2 pictureTip = targetPoint(face, tip);
    const Vec2 far = targetPoint(face, tip + Vec2(100, 0));
    const int before = targetAlpha(face, int(pictureTip.x), int(pictureTip.y));
    const int farBefore = targetAlpha(face, int(far.x), int(far.y));
    ASSERT_GT(before, 200);
    ASSERT_GT(farBefore, 200);

    stroke(kToolClipperFace, {tip - Vec2(10, 0), tip, tip + Vec2(10, 0)});
    EXPECT_EQ(targetAlpha(face, int(pictureTip.x), int(pictureTip.y)), 0) << "fur left under the tip";
    // Every pixel that lost fur lies within the pen's reach (32 at size 2) of the tip's path.
    {
        auto now = engine::RefPtr<engine::Image>::adopt(face->newImage(false));
        auto full = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        ASSERT_TRUE(full->initWithImageFile(
            engine::FileUtils::getInstance()->fullPathForFilename(layerImagePath(1, "01.png"))));
        ASSERT_TRUE(now);
        int cut = 0, stray = 0;
        for (int y = 0; y < now->getHeight(); ++y) {
            for (int x = 0; x < now->getWidth(); ++x) {
                // Skips pixels that lost 16 or less of their alpha, so small differences from
                // drawing and reading back do not count as cut: 255 to 239 is skipped, 255 to 238
                // counts.
                if (now->getPixel(x, y).a + 16 >= full->getPixel(x, y).a) continue;
                ++cut;
                // Distance to the stroke's line, not to its middle: the line reaches 10 to each
                // side, so a pixel 30 to the right at the tip's height is 20 away. The limit of 36
                // is the reach of 32 plus 4 of slack.
                const float dx = std::max(0.0f, std::fabs(x - pictureTip.x) - 10.0f), dy = y - pictureTip.y;
                if (std::sqrt(dx * dx + dy * dy) > 36.0f) ++stray;
            }
        }
        // Makes the zero below meaningful: with nothing cut there would be no stray pixels either.
        EXPECT_GT(cut, 1500);
        EXPECT_EQ(stray, 0) << "fur cut away from the tip";
    }
    EXPECT_EQ(targetAlpha(face, int(far.x), int(far.y)), farBefore) << "fur cut away from the tip";
    // Under the finger (the tool's position), away from the tip, the fur stays.
    const Vec2 finger = targetPoint(face, tool()->getPosition());
    // The tool's position may lie outside the layer or close to the tip, depending on the tool
    // picture's size; the check is then left out.
    if (finger.x >= 0 && finger.y >= 0 && finger.x < area.size.width && finger.y < area.size.height &&
        tool()->getPosition().distance(tip) > 40) {
        EXPECT_GT(targetAlpha(face, int(finger.x), int(finger.y)), 0);
    }
    EXPECT_FALSE(p->isLongHairClear_face());
}

TEST_F(PaintedLayers, RenderTimerStartsAfterAFifthOfASecondAndRunsEveryFrameUntilTheTouchEnds) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    makeTool();
    p->initClearTool(kToolClipperFace);
    engine::RenderTexture* face = target("clean01");
    ASSERT_TRUE(face);
    const engine::Rect area = targetRect(face);
    const Vec2 tip(area.getMidX(), area.getMidY());
    tool()->setPosition(toolFor(kToolClipperFace, tip));
    HZTouchEvent begin = eventAt(tool()->getPosition());
    p->onCanvasTouchAble(kToolClipperFace, tool(), &begin);
    EXPECT_TRUE(p->isRenderTimerRunning());

    // The finger moves the tip onto a point of fur: the stroke reaches the layer when the timer
    // masks it.
    auto moveTo = [&](const Vec2& world) {
        // Sends the move without stepping a frame, so the test decides how much time passes before
        // the layer is looked at.
        tool()->setPosition(toolFor(kToolClipperFace, world));
        HZTouchEvent move = eventAt(tool()->getPosition());
        p->onCanvasTouchMove(kToolClipperFace, tool(), &move);
        return targetPoint(face, world);
    };
    auto furAt = [&](const Vec2& world) {
        const Vec2 q = targetPoint(face, world);
        return targetAlpha(face, int(q.x), int(q.y));
    };
    // Checked before the first move, so that a later 0 can come from the stroke alone. The third
    // mark is kept for the end of the test.
    for (const Vec2& mark : {tip + Vec2(-100, -10), tip + Vec2(100, -10), tip + Vec2(-50, -40)}) {
        ASSERT_GT(furAt(mark), 200) << "a mark away from the stroke, over fur";
    }
    const Vec2 m1 = moveTo(tip + Vec2(-100, -10));
    harness().run(0.15);
    EXPECT_GT(targetAlpha(face, int(m1.x), int(m1.y)), 0) << "rendered before 0.2 s";
    // 0.15 + 0.1 = 0.25 s since the touch-down, so the two checks lie on either side of the 0.2 s.
    harness().run(0.1);
    EXPECT_EQ(targetAlpha(face, int(m1.x), int(m1.y)), 0) << "not rendered by 0.25 s";
    const Vec2 m2 = moveTo(tip + Vec2(100, -10));
    harness().step();
    EXPECT_EQ(targetAlpha(face, int(m2.x), int(m2.y)), 0) << "not rendered the next frame";

    // The timer masks only where the stroke went; the layer is what a whole masking gives.
    for (int i = 0; i < 8; ++i) {
        moveTo(tip + Vec2(-120.0f + 30.0f * i, -5.0f * (i % 3)));
        harness().step();
    }
    {
        auto partial = engine::RefPtr<engine::Image>::adopt(face->newImage(false));
        // Masks the whole layer from the canvas again and overwrites the target, so `partial` has
        // to be read before it.
        p->cutLongHair_face();
        auto whole = engine::RefPtr<engine::Image>::adopt(face->newImage(false));
        ASSERT_TRUE(partial && whole);
        int differing = 0;
        for (size_t i = 0; i < whole->getDataLen(); ++i) differing += partial->getData()[i] != whole->getData()[i];
        EXPECT_EQ(differing, 0);
    }

    HZTouchEvent end = eventAt(tool()->getPosition());
    p->onCanvasTouchEnd(kToolClipperFace, tool(), &end);
    EXPECT_FALSE(p->isRenderTimerRunning());
    // After the touch nothing masks the layer again, whatever lands on the canvas.
    HZCanvas* canvas = p->getCanvas();
    canvas->beginDraw();
    canvas->drawPoint(canvas->convertToNodeSpace(tip + Vec2(-50, -40)));
    canvas->endDraw();
    const Vec2 m3 = targetPoint(face, tip + Vec2(-50, -40));
    // More than twice the delay, so a timer still alive would have masked the point by now.
    harness().run(0.5);
    EXPECT_GT(targetAlpha(face, int(m3.x), int(m3.y)), 0) << "rendered after the touch ended";
}

TEST_F(PaintedLayers, ListWithoutImagesFinishesAtTheFirstTouchEnd) {
    // Pet 3 has no body hair at all.
    Pet* p = makePet(3);
    ASSERT_TRUE(p->getSprite());
    makeTool();
    p->initClearTool(kToolScissorsBody);
    EXPECT_FALSE(target("clean03"));
    // A single point means touch-down and touch end with no move. With no layer left to clear, the
    // end finds the list complete wherever the tip is.
    stroke(kToolScissorsBody, {kPetPosition + Vec2(0, 200)});
    EXPECT_TRUE(p->isLongHairClear_body());
}

TEST_F(PaintedLayers, SlotsOfTheBodyAndEarListsDependOnThePet) {
    struct Case {
        int pet;
        LayerList list;
        std::string image, slot;
    } cases[] = {
        {1, LayerList::BodyHair, "03.png", "clean05"}, {3, LayerList::BodyHair, "03.png", "clean05"},
        {2, LayerList::BodyHair, "03.png", "clean19"}, {5, LayerList::BodyHair, "03.png", "clean19"},
        {5, LayerList::EarHair, "09.png", "clean16"},  {5, LayerList::EarHair, "10.png", "clean15"},
        {4, LayerList::EarHair, "09.png", "clean13"},  {1, LayerList::EarHair, "10.png", "clean14"},
    };
    // Looks the pairs up directly, with no pet on the stage. Pet 3 has a pair here although it has
    // no body hair: the pairs name slots and do not say that a picture exists.
    for (const Case& c : cases) {
        // Without the flag a pair missing from the list would pass, since the slot is compared
        // only inside the loop.
        bool found = false;
        for (const LayerPair& pair : layerPairs(c.list, c.pet)) {
            if (pair.image == c.image) {
                found = true;
                EXPECT_EQ(pair.slot, c.slot) << "pet " << c.pet << " " << c.image;
            }
        }
        EXPECT_TRUE(found) << "pet " << c.pet << " " << c.image;
    }
}

TEST_F(PaintedLayers, PetFiveCutsEarHairOnItsOwnSlotsAndPetOneUsesClean05ForImage03) {
    Pet* five = makePet(5);
    ASSERT_TRUE(five->getSprite());
    five->initClearTool(kToolScissorsEar);
    EXPECT_FALSE(target("clean13"));
    EXPECT_FALSE(target("clean14"));
    // 0509 and 0510 are meshes: their layers are measured from the slot targets all the same.
    EXPECT_TRUE(target("clean16"));
    EXPECT_TRUE(target("clean15"));
    EXPECT_TRUE(five->getMeshTexture("game/skeleton/dog/longhair/0509.png"));

    // makePet lets the first pet go, so `five` must not be used from here on; target() now asks
    // pet 1.
    Pet* one = makePet(1);
    ASSERT_TRUE(one->getSprite());
    one->initClearTool(kToolScissorsBody);
    EXPECT_TRUE(target("clean05"));
    EXPECT_FALSE(target("clean19"));
}

TEST_F(PaintedLayers, FinishedListClearsTheCanvasAndTheRazorGivesTheRoundPenBack) {
    // Pet 3: the wooden brush paints foam, the razor shaves face hair and foam away.
    Pet* p = makePet(3);
    ASSERT_TRUE(p->getSprite());
    makeTool();
    p->initWoodenBrush();
    p->initClearTool(kToolWoodenBrush);
    engine::RenderTexture* foam = target("clean22");
    ASSERT_TRUE(foam);
    // Two points for each row: on a height of 100 the rows are at 0, 24, 48, 72 and 96, ten points
    // in all. The rows alternate in direction, so the path has no long way back.
    stroke(kToolWoodenBrush, sweep(targetRect(foam), 24));
    ASSERT_TRUE(p->isWoodenBrushOver()) << p->measureProgress(LayerList::Foam, true);
    EXPECT_EQ(p->getSprite()->getSlotOpacity("clean21"), 255) << "the beard bubble shows";
    {
        engine::RefPtr<engine::Image> canvas =
            engine::RefPtr<engine::Image>::adopt(p->getCanvas()->getCanvasImageNew());
        ASSERT_TRUE(canvas);
        int painted = 0;
        for (size_t i = 3; i < canvas->getDataLen(); i += 4) painted += canvas->getData()[i] > 0;
        EXPECT_EQ(painted, 0) << "the next tool starts from an empty canvas";
    }

    p->initRazor();
    p->initClearTool(kToolRazor);
    engine::RenderTexture* face = target("clean01");
    ASSERT_TRUE(face);
    // The foam target prepared twice is the first one.
    EXPECT_EQ(target("clean22"), foam);
    // A touch with no moves, written out because stroke() gives no chance to look at the pen
    // between touch-down and touch end. It removes too little to finish the list.
    tool()->setPosition(toolFor(kToolRazor, targetRect(face).getCenter()));
    HZTouchEvent begin = eventAt(tool()->getPosition());
    p->onCanvasTouchAble(kToolRazor, tool(), &begin);
    EXPECT_EQ(p->getCanvas()->getPen()->getPenImageFileName(), "pen/razor.png");
    HZTouchEvent end = eventAt(tool()->getPosition());
    p->onCanvasTouchEnd(kToolRazor, tool(), &end);
    EXPECT_FALSE(p->isRazorOver());
    stroke(kToolRazor, sweep(targetRect(face), 16));
    ASSERT_TRUE(p->isRazorOver()) << p->measureProgress(LayerList::FaceHair, false);
    EXPECT_EQ(p->getCanvas()->getPen()->getPenImageFileName(), "pen/solid_32.png");
    EXPECT_FLOAT_EQ(p->getCanvas()->getPen()->getPenSize(), 2.0f);
    EXPECT_FALSE(target("clean22")) << "the foam is removed";
    EXPECT_EQ(p->getSprite()->findSlot("clean22")->getAttachment(), nullptr);
}

TEST_F(PaintedLayers, ClothsLeaveThePenAtSizeFourAndTheBottleSetsItBack) {
    Pet* p = makePet(6);
    ASSERT_TRUE(p->getSprite());
    makeTool();
    p->initClearTool(kToolVailAll);
    // toolFor scales the pen's texture size to size 4 before placing the tip, so it fits whatever
    // size the pen has now: a texture of 64 at size 2 gives 64 / 2 * 4 = 128, half of which is 64.
    stroke(kToolVailAll, {kPetPosition + Vec2(0, 100)});
    EXPECT_FLOAT_EQ(p->getCanvas()->getPen()->getPenSize(), 4.0f);
    p->initClearTool(kToolVailNose);
    EXPECT_FLOAT_EQ(p->getCanvas()->getPen()->getPenSize(), 4.0f) << "the next tool keeps it";

    Pet* mist = makePet(2);
    makeTool();
    mist->initBottle();
    stroke(kToolBottle, {kPetPosition + Vec2(0, 300)});
    EXPECT_FLOAT_EQ(mist->getCanvas()->getPen()->getPenSize(), 2.0f);
}

TEST_F(PaintedLayers, OnlyPaintingToolsStartTheRenderTimer) {
    Pet* p = makePet(1);
    ASSERT_TRUE(p->getSprite());
    makeTool();
    // The nail clipper (5) and the sprite tools draw nothing and never finish through the canvas;
    // an unknown id is refused.
    const float untouched = p->getSprite()->getUserTag();
    // Together with the ids below this covers -1 to 18 without a gap.
    for (int id : {0, 2, 4, 5, 6, 8, -1, 18}) {
        HZTouchEvent begin = eventAt(kPetPosition);
        p->onCanvasTouchAble(id, tool(), &begin);
        EXPECT_FALSE(p->isRenderTimerRunning()) << id;
        EXPECT_FLOAT_EQ(p->getSprite()->getUserTag(), untouched) << id;
    }
    for (int id : {1, 3, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17}) {
        HZTouchEvent begin = eventAt(kPetPosition);
        p->onCanvasTouchAble(id, tool(), &begin);
        EXPECT_TRUE(p->isRenderTimerRunning()) << id;
        EXPECT_FLOAT_EQ(p->getSprite()->getUserTag(), static_cast<float>(id));
        HZTouchEvent end = eventAt(kPetPosition);
        p->onCanvasTouchEnd(id, tool(), &end);
        EXPECT_FALSE(p->isRenderTimerRunning()) << id;
    }
}

TEST_F(PaintedLayers, SecondVisitStartsFromUnpaintedImages) {
    const std::string mesh = "game/skeleton/dog/longhair/0218.png";
    Pet* first = makePet(2);
    ASSERT_TRUE(first->getSprite());
    makeTool();
    first->initClearTool(kToolScissorsBody);
    engine::RenderTexture* stand = first->getMeshTexture(mesh);
    ASSERT_TRUE(stand);
    // The registry hands out the texture of the render target, so the mesh on screen shows what
    // the strokes do to that target.
    EXPECT_EQ(_getSlotAttachmentTexture(mesh), stand->getTexture());
    const BlankCount full = countBlankSamples(stand);
    engine::RenderTexture* body = target("clean18");
    ASSERT_TRUE(body);
    stroke(kToolScissorsBody, sweep(targetRect(body), 24));
    EXPECT_GT(countBlankSamples(stand).blank, full.blank) << "the stroke reached the mesh";

    first->removeMeshTexture();
    EXPECT_EQ(_getSlotAttachmentTexture(mesh), nullptr);
    EXPECT_EQ(HZSkeletonDataCache::getInstance()->getSkeletonData(Pet::kSkeletonJson), nullptr);
    EXPECT_EQ(first->getMeshTextureCount(), 0u);

    // removeMeshTexture runs a second time on the first pet inside makePet, so it has to bear
    // being repeated.
    Pet* second = makePet(2);
    ASSERT_TRUE(second->getSprite());
    engine::RenderTexture* again = second->getMeshTexture(mesh);
    ASSERT_TRUE(again);
    EXPECT_EQ(countBlankSamples(again).blank, full.blank) << "the second visit starts with full fur";
    // The skeleton's mesh page is the new stand-in.
    EXPECT_EQ(_getSlotAttachmentTexture(mesh), again->getTexture());
}

}  // namespace
}  // namespace pettest
