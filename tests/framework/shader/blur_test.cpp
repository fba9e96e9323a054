// The two blurs against the tent filter computed on the CPU with the same bilinear sampling.
#include <cmath>

#include "framework/shader/HZSpriteShaderBlur.h"
#include "tests/framework/shader/ShaderTestSupport.h"

using engine::Color4B;
using engine::Vec2;
using shadertest::near;
using shadertest::Rgba;

namespace {

// show() centres the picture at (32, 32), so its first pixel column is 32 − 8/2 = 28 and its first
// row 32 − 4/2 = 30. Another size moves the offsets written out in expectTent.
constexpr int kW = 8;
constexpr int kH = 4;

// Red marks columns 3 and 4, green row 1: not linear in either direction, so the blur shows.
Color4B texelAt(int x, int y) {
    // Blue and alpha are the same in every texel, so a blur whose weights do not add up to 1
    // changes them at once.
    return Color4B(x == 3 || x == 4 ? 255 : 0, y == 1 ? 255 : 0, 40, 255);
}

// Linear filtering with clamp-to-edge at texture coordinate (u, v).
Rgba sample(float u, float v) {
    // Texel centres lie at half steps, hence the − 0.5: u = 0.5 gives x = 3.5, which is half of
    // column 3 and half of column 4.
    const float x = u * kW - 0.5f, y = v * kH - 0.5f;
    // floor, not a bare cast: u = 0 gives x = −0.5, so x0 = −1 and fx = 0.5. Truncation would give
    // x0 = 0 and a negative weight.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - x0, fy = y - y0;
    Rgba out = {0, 0, 0, 0};
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const Color4B c = texelAt(std::clamp(x0 + dx, 0, kW - 1), std::clamp(y0 + dy, 0, kH - 1));
            const float w = (dx ? fx : 1 - fx) * (dy ? fy : 1 - fy);
            const Rgba t = shadertest::unit(c);
            for (int i = 0; i < 4; ++i) out[i] += t[i] * w;
        }
    }
    return out;
}

// The tent of radius r and step s around texel (px, py) (rows from the top).
Rgba tent(int px, int py, float r, float s) {
    // Needs s < 2r. Otherwise neither loop runs and the division by total is 0 / 0.
    Rgba sum = {0, 0, 0, 0};
    float total = 0;
    const float u = (px + 0.5f) / kW, v = (py + 0.5f) / kH;
    // The weight is zero at ±r, so the taps start one step inside. For r = 5, s = 5/3 they are
    // −3.33, −1.67, 0, 1.67 and 3.33; the 1e-4 keeps a rounded sum just under 5 from adding a
    // sixth.
    for (float x = -r + s; x < r - 1e-4f; x += s) {
        for (float y = -r + s; y < r - 1e-4f; y += s) {
            const float w = (r - std::fabs(x)) * (r - std::fabs(y));
            const Rgba t = sample(u + x / kW, v + y / kH);
            for (int i = 0; i < 4; ++i) sum[i] += t[i] * w;
            total += w;
        }
    }
    // The weights are not normalised: the default tent sums to 15 in each direction, 225 in total.
    for (float& c : sum) c /= total;
    return sum;
}

class BlurTest : public shadertest::ShaderTest {
protected:
    engine::Texture2D* pattern() {
        std::vector<Color4B> texels;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) texels.push_back(texelAt(x, y));
        return texture(texels, kW, kH, "blur pattern");
    }
    // The node drawn 1:1 with its texels on pixels: the 8 × 4 picture at (28, 30)–(36, 34).
    void show(HZSpriteShader* node) {
        // The previous node has to go, or the blurs of successive cases would be blended over each
        // other.
        scene->removeAllChildren();
        node->setPosition(Vec2(32, 32));
        scene->addChild(node);
        harness().step();
    }
    void expectTent(float r, float s) {
        for (int py = 0; py < kH; ++py) {
            for (int px = 0; px < kW; ++px) {
                SCOPED_TRACE("texel " + std::to_string(px) + "," + std::to_string(py));
                EXPECT_TRUE(near(harness().readPixel(28 + px, 30 + py), tent(px, py, r, s)));
            }
        }
    }
};

TEST_F(BlurTest, BlurWithItsDefaultsIsTheFiveByFiveTent) {
    HZSpriteShaderBlur* blur = HZSpriteShaderBlur::createWithTexture(pattern());
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->getBlurRadius(), 5.0f);
    EXPECT_EQ(blur->getBlurSampleNum(), 3.0f);
    show(blur);
    expectTent(5.0f, 5.0f / 3.0f);
}

TEST_F(BlurTest, QuickBlurMatchesTheDefaultTent) {
    HZSpriteShaderBlurQuick* quick = HZSpriteShaderBlurQuick::createWithTexture(pattern());
    ASSERT_NE(quick, nullptr);
    show(quick);
    expectTent(5.0f, 5.0f / 3.0f);
}

TEST_F(BlurTest, OtherRadiiAndSampleCounts) {
    struct Case {
        float radius, samples;
    };
    // The steps are 1.5, 0.5 and 1, which give 3, 7 and 2 taps in each direction. The last case
    // samples at ±0.5 and has no tap in the centre.
    for (const Case c : {Case{3.0f, 2.0f}, Case{2.0f, 4.0f}, Case{1.5f, 1.5f}}) {
        SCOPED_TRACE(std::to_string(c.radius) + " / " + std::to_string(c.samples));
        HZSpriteShaderBlur* blur = HZSpriteShaderBlur::createWithTexture(pattern());
        ASSERT_NE(blur, nullptr);
        blur->setBlurRadius(c.radius);
        blur->setBlurSampleNum(c.samples);
        show(blur);
        expectTent(c.radius, c.radius / c.samples);
    }
}

// Valid values go in first, so a setter that clamps or resets is told apart from one that ignores
// its argument. A sample count of exactly 1 is refused too, while the 1.5 of the test above is
// accepted.
TEST_F(BlurTest, OutOfRangeValuesLeaveThePreviousOnes) {
    HZSpriteShaderBlur* blur = HZSpriteShaderBlur::createWithTexture(pattern());
    ASSERT_NE(blur, nullptr);
    blur->setBlurRadius(3.0f);
    blur->setBlurSampleNum(2.0f);
    blur->setBlurRadius(0.0f);
    blur->setBlurRadius(-1.0f);
    blur->setBlurSampleNum(1.0f);
    blur->setBlurSampleNum(0.5f);
    EXPECT_EQ(blur->getBlurRadius(), 3.0f);
    EXPECT_EQ(blur->getBlurSampleNum(), 2.0f);
    // Both programs are the cached ones, asked for by name or through the kinds.
    EXPECT_EQ(blur->getGLProgramState()->getGLProgram(), HZSpriteShaderBlur::getShader());
    EXPECT_EQ(HZSpriteShader::getShader("blur"), HZSpriteShaderBlur::getShader());
    EXPECT_NE(HZSpriteShaderBlurQuick::getShader(), nullptr);
    EXPECT_EQ(HZSpriteShader::getShader("blurQuick"), HZSpriteShaderBlurQuick::getShader());
}

}  // namespace
