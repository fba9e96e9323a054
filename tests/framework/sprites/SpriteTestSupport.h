#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/node/HZBase.h"
#include "tests/support/Harness.h"
#include "tests/support/PixelFrameTest.h"
#include "tests/support/SearchFolder.h"

namespace spritetest {

using PictureFolder = engine::test::SearchFolder;

// A mono 16-bit PCM WAV file of `seconds` of a quiet tone; false when it cannot be written.
inline bool writeWav(const std::string& path, double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(seconds * rate);
    const uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&out](uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) u16(static_cast<uint16_t>((i / 50) % 2 ? 500 : -500));
    return static_cast<bool>(out);
}

// Colours of the fixture pictures.
inline constexpr engine::Color4B kRed{255, 0, 0, 255};
inline constexpr engine::Color4B kGreen{0, 255, 0, 255};
inline constexpr engine::Color4B kBlue{0, 0, 255, 255};
inline constexpr engine::Color4B kYellow{255, 255, 0, 255};
inline constexpr engine::Color4B kWhite{255, 255, 255, 255};
inline constexpr engine::Color4B kGray{128, 128, 128, 255};

// The file a texture was loaded from, relative to the picture folder ("" for none or for a
// texture from elsewhere).
inline std::string fileOf(const engine::Texture2D* texture, const PictureFolder& folder) {
    if (!texture) return "";
    const std::string key = engine::TextureCache::getInstance()->getKeyForTexture(texture);
    if (key.rfind(folder.path(), 0) != 0) return key;
    return key.substr(folder.path().size());
}

// A 400 × 400 frame showing a 400 × 400 design (one point is one pixel) with a running scene
// and the fixture pictures:
//   base/none.png 2 × 2 gray (the placeholder), pic.png 40 × 30 red, pic_s.png 40 × 30 green,
//   pic_d.png 40 × 30 blue, other.png 50 × 20 yellow, a.png 64 × 32 white, big.png 80 × 60
//   green.
class SceneTest : public engine::test::PixelFrameTest<400> {
protected:
    void SetUp() override {
        PixelFrameTest::SetUp();
        ASSERT_TRUE(pictures.addPicture("base/none.png", 2, 2, kGray));
        ASSERT_TRUE(pictures.addPicture("pic.png", 40, 30, kRed));
        ASSERT_TRUE(pictures.addPicture("pic_s.png", 40, 30, kGreen));
        ASSERT_TRUE(pictures.addPicture("pic_d.png", 40, 30, kBlue));
        ASSERT_TRUE(pictures.addPicture("other.png", 50, 20, kYellow));
        ASSERT_TRUE(pictures.addPicture("a.png", 64, 32, kWhite));
        ASSERT_TRUE(pictures.addPicture("big.png", 80, 60, kGreen));
        HZBase::globalMovingTouchId = -1;
        engine::Director::getInstance()->setClearColor(engine::Color4F(0, 0, 0, 1));
        scene = show();
    }

    std::string shown(const engine::Texture2D* texture) const { return fileOf(texture, pictures); }

    // Fingers straight to the view: exact design points.
    void down(const engine::Vec2& p, intptr_t finger = 1) { harness().touchesBegan({finger}, {p}); }
    void move(const engine::Vec2& p, intptr_t finger = 1) { harness().touchesMoved({finger}, {p}); }
    void up(const engine::Vec2& p, intptr_t finger = 1) { harness().touchesEnded({finger}, {p}); }
    void tap(const engine::Vec2& p) {
        down(p);
        up(p);
    }

    PictureFolder pictures;
    engine::Scene* scene = nullptr;
};

}  // namespace spritetest
