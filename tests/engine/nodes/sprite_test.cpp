/*
 * Tests sprites mostly by drawing them and reading pixels back: blending, cascading colour,
 * stacking order, batching, flips, atlas rotation and trimming. A typical test builds a scene with
 * show(), adds nodes, advances one frame with harness().step() and then probes single pixels with
 * at() or reads the renderer's counters. The two helper nodes in the middle let a sprite be drawn
 * under an arbitrary model-view and compared with the same quad sent through the renderer's
 * general path. Changes to a node show only after the next step, so each one is followed by a step
 * before its probe.
 */
#include "engine/scene/nodes/Sprite.h"

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/scene/nodes/LayerColor.h"
#include "engine/scene/nodes/SpriteBatchNode.h"
#include "engine/scene/nodes/SpriteFrame.h"
#include "tests/engine/nodes/NodeTestSupport.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

using test::near;
using test::nearRgb;
using test::NodeTest;

// The key names the texture, so calls that share a key here also share colour and size, as "white"
// does in the cascade cases.
Sprite* spriteOf(Color4B color, const std::string& key, int size = 8) {
    return Sprite::createWithTexture(test::cachedTexture(test::solidImage(color, size, size), key));
}

TEST_F(NodeTest, HalfTransparentSpriteBlendsPremultipliedOverAColour) {
    Scene* scene = show();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 256, 256));
    Sprite* sprite = spriteOf(Color4B(255, 0, 0, 128), "half-red", 16);
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->getTexture()->hasPremultipliedAlpha());
    EXPECT_EQ(sprite->getBlendFunc(), BlendFunc::alphaPremultiplied());
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    harness().step();
    // Alpha 128 turns the red texel into (128, 0, 0, 128) when premultiplied. The blue below keeps
    // 255 - 128 = 127, which gives (128, 0, 127).
    EXPECT_TRUE(nearRgb(at(50, 50), Color4B(128, 0, 127, 255)));
    // The sprite spans 42 to 58, so this point shows the bare layer.
    EXPECT_TRUE(nearRgb(at(70, 70), Color4B(0, 0, 255, 255)));

    // Half opacity on top: premultiplied vertex colour (64, 0, 0, 64) of the texel.
    sprite->setOpacity(128);
    harness().step();
    // The blue keeps 255 - 64 = 191. The tolerance is wider here because opacity and alpha are
    // multiplied and rounded one after the other.
    EXPECT_TRUE(nearRgb(at(50, 50), Color4B(64, 0, 191, 255), 3));
}

TEST_F(NodeTest, ColourAndOpacityCascadeToChildrenWhenEnabled) {
    struct Case {
        bool cascadeColor;
        bool cascadeOpacity;
        Color4B expected;  // a white child over black, parent red at half opacity
    };
    // A white child shows the parent's values directly: red tint gives (255, 0, 0), and half
    // opacity over black gives 128 per channel. With both switches off the child must ignore its
    // parent completely.
    const Case cases[] = {
        {false, false, Color4B(255, 255, 255, 255)},
        {true, false, Color4B(255, 0, 0, 255)},
        {false, true, Color4B(128, 128, 128, 255)},
        {true, true, Color4B(128, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        Scene* scene = show();
        Node* parent = Node::create();
        parent->setCascadeColorEnabled(c.cascadeColor);
        parent->setCascadeOpacityEnabled(c.cascadeOpacity);
        parent->setColor(Color3B(255, 0, 0));
        parent->setOpacity(128);
        Sprite* child = spriteOf(Color4B(255, 255, 255, 255), "white");
        child->setPosition(100, 100);
        // The parent gets its colour and opacity before the child joins, so a passing case also
        // shows that the cascade reaches children added afterwards.
        parent->addChild(child);
        scene->addChild(parent);
        harness().step();
        EXPECT_TRUE(nearRgb(at(100, 100), c.expected)) << c.cascadeColor << c.cascadeOpacity;
    }
}

// Red spans 90 to 110 and green 95 to 115, so the probe at (102, 102) lies in both and shows
// whichever is drawn last.
TEST_F(NodeTest, LocalAndGlobalZOrderDecideWhatIsOnTop) {
    Scene* scene = show();
    Sprite* red = spriteOf(Color4B(255, 0, 0, 255), "red", 20);
    Sprite* green = spriteOf(Color4B(0, 255, 0, 255), "green", 20);
    red->setPosition(100, 100);
    green->setPosition(105, 105);
    scene->addChild(red, 2);
    scene->addChild(green, 1);  // added later but below
    harness().step();
    EXPECT_EQ(at(102, 102), Color4B(255, 0, 0, 255));
    green->setGlobalZOrder(1);  // above everything with global order 0
    harness().step();
    EXPECT_EQ(at(102, 102), Color4B(0, 255, 0, 255));
    red->setGlobalZOrder(1);  // equal global orders keep tree order: red (z 2) is later
    harness().step();
    EXPECT_EQ(at(102, 102), Color4B(255, 0, 0, 255));
}

TEST_F(NodeTest, ThousandSpritesOnOneTextureAreOneDrawCall) {
    Scene* scene = show();
    Texture2D* a = test::cachedTexture(test::solidImage(Color4B(255, 0, 0, 255)), "a");
    Texture2D* b = test::cachedTexture(test::solidImage(Color4B(0, 0, 255, 255)), "b");
    for (int i = 0; i < 1000; ++i) {
        Sprite* s = Sprite::createWithTexture(a);
        // Spreads the sprites over four rows of 250, at heights 5, 15, 25 and 35, so they start
        // within the frame.
        s->setPosition(float(i % 250), float(i / 250) * 10 + 5);
        scene->addChild(s);
    }
    harness().step();
    EXPECT_EQ(renderer()->getDrawCalls(), 1u);
    // Four vertices for each of the 1000 quads, so none was dropped on the way into the single
    // call.
    EXPECT_EQ(renderer()->getDrawnVertices(), 4000u);

    // Alternating textures cannot share; runs of one texture can.
    Scene* mixed = show();
    // The runs are a, b, a, b, a, b, aa, bb: ten sprites in eight draw calls. Only neighbours in
    // drawing order can share, since merging across a different texture would change what is on
    // top.
    const char* pattern = "abababaabb";
    for (int i = 0; pattern[i]; ++i) {
        Sprite* s = Sprite::createWithTexture(pattern[i] == 'a' ? a : b);
        s->setPosition(float(i * 10), 5);
        mixed->addChild(s);
    }
    harness().step();
    EXPECT_EQ(renderer()->getDrawCalls(), 8u);
}

// Visits its one child with a model-view of its own, as a 3D camera or a render target may.
class ViewNode : public Node {
public:
    static ViewNode* create(const Mat4& view) {
        auto* node = new ViewNode();
        node->_view = view;
        node->autorelease();
        return node;
    }
    // Replaces the parent's transform instead of multiplying with it, so the children see exactly
    // _view. The dirty flag is passed on each visit, which makes them recompute their transforms
    // under this view rather than keep earlier ones.
    void visit(Renderer* renderer, const Mat4& /*parentTransform*/, uint32_t /*parentFlags*/) override {
        for (Node* child : _children) child->visit(renderer, _view, kFlagTransformDirty);
    }

private:
    Mat4 _view;
};

// Draws a sprite's node-space quad through the renderer's general path, as a reference.
class QuadNode : public Node {
public:
    // The caller states whether the quad is pixel-aligned; this node does not work it out, so the
    // reference does not depend on the sprite's own decision.
    static QuadNode* create(Sprite* sprite, bool pixelAligned) {
        auto* node = new QuadNode();
        node->_sprite = sprite;
        node->_pixelAligned = pixelAligned;
        node->autorelease();
        return node;
    }
    // The quad is in the sprite's node space, so this node's own transform has to equal the one
    // the sprite would have. The test copies scale, anchor, content size, position and rotation
    // for that purpose.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) override {
        renderer->addQuads(0, _sprite->getTexture()->getName(), _sprite->getGLProgramState(), _sprite->getBlendFunc(),
                           &_sprite->getQuad(), 1, transform, _pixelAligned);
    }

private:
    // Keeps the sprite alive: in the reference pass it is never added to the scene, and the
    // renderer is given the address of its quad.
    RefPtr<Sprite> _sprite;
    bool _pixelAligned = false;
};

TEST_F(NodeTest, SpritesDrawTheirQuadUnderAnyModelViewLikeTheGeneralPath) {
    // Texels that differ, so a change of sampling or of any corner shows.
    RefPtr<Image> image = test::makeImage(8, 8, [](int x, int y) {
        // The coordinates run from 0 to 7, so each channel is at most 7 * 32 = 224 and fits a
        // byte.
        return Color4B(uint8_t(x * 32), uint8_t(y * 32), uint8_t((x ^ y) * 32), 255);
    });
    Texture2D* texture = test::cachedTexture(image, "texels");
    Mat4 perspective;  // not 2D affine: w grows with x
    // Element 3 of the column-major matrix adds x to w, giving w = 1 + 0.002x. At x = 50 that is
    // 1.1, and the point lands at (50 + 30) / 1.1, about 72.7.
    perspective.m[3] = 0.002f;
    perspective.m[12] = 30.0f;
    perspective.m[13] = 40.0f;
    struct Case {
        const char* name;
        Mat4 view;
        Vec2 position;
        float scale;
        float rotation;
        bool nearest;  // drawn pixel-aligned with nearest sampling
    };
    // In the first case the centre is at (51, 57), so the 8 x 8 sprite starts at (47, 53), on
    // whole pixels. The second adds half a pixel in x and has to fall back to linear sampling.
    const Case cases[] = {
        {"whole pixels", Mat4::translation(20, 10, 0), Vec2(31, 47), 1, 0, true},
        {"half pixels", Mat4::translation(20.5f, 10, 0), Vec2(31, 47), 1, 0, false},
        {"scaled", Mat4::translation(20, 10, 0), Vec2(31, 47), 4, 0, false},
        {"turned and scaled", Mat4::translation(100, 80, 0) * Mat4::scaling(3, 2, 1), Vec2(5, 7), 4, 30, false},
        {"perspective", perspective, Vec2(50, 60), 4, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> drawn[2];
        // Pass 0 draws the sprite itself, pass 1 the same quad through QuadNode, each in a new
        // scene.
        for (int reference = 0; reference < 2; ++reference) {
            Scene* scene = show();
            Sprite* sprite = Sprite::createWithTexture(texture);
            sprite->setScale(c.scale);
            sprite->setPosition(c.position);
            sprite->setRotation(c.rotation);
            ViewNode* view = ViewNode::create(c.view);
            scene->addChild(view);
            if (reference) {
                QuadNode* quad = QuadNode::create(sprite, c.nearest);
                quad->setScale(c.scale);
                quad->setAnchorPoint(sprite->getAnchorPoint());
                quad->setContentSize(sprite->getContentSize());
                quad->setPosition(c.position);
                quad->setRotation(c.rotation);
                view->addChild(quad);
            } else {
                view->addChild(sprite);
            }
            harness().step();
            if (!reference) {
                // Checked only in pass 0, because in pass 1 the sprite is not in the tree and is
                // never visited.
                EXPECT_EQ(sprite->getModelViewTransform(), c.view * sprite->getNodeToParentTransform());
            }
            // Both passes must use the same kind of sampling; otherwise the comparison of bytes
            // would test the filters and not the geometry.
            EXPECT_EQ(renderer()->getLastFrameStats().nearestDrawCalls, c.nearest ? 1u : 0u);
            Image* frame = harness().screenshot();
            ASSERT_NE(frame, nullptr);
            // The bytes are copied so that the first picture outlives the second pass, which takes
            // a screenshot of its own.
            drawn[reference].assign(frame->getData(), frame->getData() + frame->getDataLen());
        }
        ASSERT_EQ(drawn[0].size(), drawn[1].size());
        size_t differing = 0;
        for (size_t i = 0; i < drawn[0].size(); ++i) differing += drawn[0][i] == drawn[1][i] ? 0 : 1;
        EXPECT_EQ(differing, 0u);
        // Not an empty comparison: the sprite covers part of the frame.
        size_t covered = 0;
        // Counts pixels with any colour, as the background is black. Even an unscaled sprite
        // covers 64 pixels, and with one pixel per texel only texel (0, 0) is black itself, which
        // leaves 63, above the limit of 40.
        for (size_t i = 0; i + 3 < drawn[0].size(); i += 4) covered += (drawn[0][i] | drawn[0][i + 1] | drawn[0][i + 2]) ? 1 : 0;
        EXPECT_GT(covered, 40u);
    }
}

TEST_F(NodeTest, SpriteBatchNodeDrawsItsSpritesInOneCommand) {
    Scene* scene = show();
    Texture2D* a = test::cachedTexture(test::solidImage(Color4B(255, 255, 0, 255)), "yellow");
    Texture2D* b = test::cachedTexture(test::solidImage(Color4B(0, 0, 255, 255)), "blue2");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(a);
    ASSERT_NE(batch, nullptr);
    batch->setPosition(40, 40);
    for (int i = 0; i < 5; ++i) {
        Sprite* s = Sprite::createWithTexture(a);
        s->setPosition(float(i * 20), 0);
        batch->addChild(s);
    }
    Sprite* hidden = Sprite::createWithTexture(a);
    hidden->setVisible(false);
    batch->addChild(hidden);
    std::vector<std::string> lines;
    // Lines with other tags are ignored, so only the batch's own message about the refused child
    // is counted.
    logSetSink([&](LogPriority, const std::string& tag, const std::string&) {
        if (tag == "SpriteBatchNode") lines.push_back(tag);
    });
    batch->addChild(Sprite::createWithTexture(b));  // another texture: refused
    logSetSink({});
    EXPECT_EQ(lines.size(), 1u);
    // Five visible sprites and the hidden one are children; the refused sprite is not.
    EXPECT_EQ(batch->getChildrenCount(), 6u);
    scene->addChild(batch);
    harness().step();
    EXPECT_EQ(renderer()->getDrawCalls(), 1u);
    // The hidden sprite remains a child but adds no quad, hence five here against six above.
    EXPECT_EQ(batch->getQuadCount(), 5u);
    // Children are placed relative to the batch: the last one is at 40 + 4 * 20 = 120. The next
    // probe, ten pixels further right, must already be background.
    EXPECT_EQ(at(120, 40), Color4B(255, 255, 0, 255));
    EXPECT_EQ(at(130, 40), Color4B(0, 0, 0, 255));
}

TEST_F(NodeTest, TextureRectFlipsAndRotatedFramesShowTheRightTexels) {
    // Four 4 x 4 quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    RefPtr<Image> image = test::makeImage(8, 8, [](int x, int y) {
        if (y < 4) return x < 4 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255);
        return x < 4 ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 255, 255);
    });
    Texture2D* texture = test::cachedTexture(image, "quadrants");
    Scene* scene = show();
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setPosition(100, 100);
    sprite->setScale(4);  // 32 x 32 on screen
    scene->addChild(sprite);
    struct Case {
        bool flipX, flipY;
        Color4B topLeft;
    };
    // A flip mirrors the picture inside the same box, so the top left corner shows the quadrant
    // from the opposite side: green for x, blue for y, white for both.
    const Case cases[] = {
        {false, false, Color4B(255, 0, 0, 255)},
        {true, false, Color4B(0, 255, 0, 255)},
        {false, true, Color4B(0, 0, 255, 255)},
        {true, true, Color4B(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        harness().step();
        // The sprite spans 100 to 132 with y pointing up, so (104, 128) is four pixels in from its
        // top left corner and well inside a 16 x 16 quadrant, away from the blended seams.
        EXPECT_EQ(at(104, 128), c.topLeft) << c.flipX << c.flipY;
    }

    // A texture rectangle: only the green quadrant.
    Sprite* green = Sprite::createWithTexture(texture, Rect(4, 0, 4, 4));
    EXPECT_EQ(green->getContentSize(), Size(4, 4));
    green->setPosition(30, 30);
    scene->addChild(green);
    harness().step();
    EXPECT_EQ(at(30, 30), Color4B(0, 255, 0, 255));

    // The same picture stored turned 90° clockwise in an atlas shows upright.
    RefPtr<Image> turned = test::makeImage(8, 8, [&](int x, int y) { return image->getPixel(y, 7 - x); });
    Texture2D* atlas = test::cachedTexture(turned, "turned");
    Sprite* upright = Sprite::createWithSpriteFrame(
        SpriteFrame::createWithTexture(atlas, Rect(0, 0, 8, 8), true, Vec2(), Size(8, 8)));
    ASSERT_NE(upright, nullptr);
    upright->setAnchorPoint(Vec2(0, 0));
    upright->setScale(4);
    upright->setPosition(180, 100);
    scene->addChild(upright);
    harness().step();
    EXPECT_EQ(at(184, 128), Color4B(255, 0, 0, 255));      // top-left
    EXPECT_EQ(at(208, 128), Color4B(0, 255, 0, 255));      // top-right
    EXPECT_EQ(at(184, 104), Color4B(0, 0, 255, 255));      // bottom-left
    EXPECT_EQ(at(208, 104), Color4B(255, 255, 255, 255));  // bottom-right
}

TEST_F(NodeTest, TrimmedFramesKeepTheUntrimmedContentAndOffset) {
    Texture2D* texture = test::cachedTexture(test::solidImage(Color4B(255, 0, 255, 255), 10, 10), "trimmed");
    // 10 x 10 picture trimmed out of 30 x 20, shifted 5 right and 2 up from the centre.
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 10, 10), false, Vec2(5, 2), Size(30, 20));
    Sprite* sprite = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(30, 20));
    // The trimmed part sits at (30 - 10) / 2 + 5 = 15 and (20 - 10) / 2 + 2 = 7 from the corner of
    // the untrimmed box.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(15, 7));
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    sprite->setFlippedX(true);
    // Flipping in x mirrors the offset as well, 10 - 5 = 5, so the trimmed part stays in its
    // mirrored place within the picture; y is unchanged.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(5, 7));
}

// Takes three ways to ask for a picture that does not exist: by file, by frame name and by null
// texture. The list is cleared in between, so each one has to report exactly once.
TEST_F(NodeTest, MissingPicturesGiveNullWithOneLogLine) {
    std::vector<std::string> lines;
    logSetSink([&](LogPriority, const std::string&, const std::string& text) { lines.push_back(text); });
    EXPECT_EQ(Sprite::create("/nonexistent/picture.png"), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    lines.clear();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    lines.clear();
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(lines.size(), 1u);
    // The sink refers to a local vector and has to go before the test ends.
    logSetSink({});
    // An empty sprite is fine and draws nothing.
    Scene* scene = show();
    scene->addChild(Sprite::create());
    harness().step();
    EXPECT_EQ(renderer()->getDrawCalls(), 0u);
}

TEST_F(NodeTest, SpriteFromFileGoesThroughTheTextureCache) {
    test::TempFolder folder;
    const std::string path = folder.path() + "pic.png";
    ASSERT_TRUE(test::solidImage(Color4B(0, 255, 255, 255), 6, 4)->saveToFile(path));
    Sprite* a = Sprite::create(path);
    // The rectangle changes only the part shown: the second sprite is 3 x 2 but uses the same
    // texture object, which is cached under the plain path.
    Sprite* b = Sprite::create(path, Rect(0, 0, 3, 2));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getContentSize(), Size(6, 4));
    EXPECT_EQ(b->getContentSize(), Size(3, 2));
    EXPECT_EQ(TextureCache::getInstance()->getTextureForKey(path), a->getTexture());
}

}  // namespace
}  // namespace engine
