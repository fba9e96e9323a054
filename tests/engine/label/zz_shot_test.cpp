/*
 * Draws two TTF labels, one with colour, outline and shadow and one centred in a fixed box, and
 * saves the frame as a PNG; it sets no expectations about the pixels.
 */
#include "engine/scene/label/Label.h"
#include "engine/scene/label/SystemFont.h"
#include "tests/engine/label/GLFixture.h"
namespace engine {
class Shot : public test::GLFixture {};
TEST_F(Shot, Save) {
    Label* a = Label::createWithTTF("你好世界 Hello", kDefaultSystemFontPath, 28);
    a->setTextColor(Color4B(255, 200, 0, 255));
    a->enableOutline(Color4B(0, 120, 255, 255), 2);
    a->enableShadow(Color4B(255, 0, 0, 255), Size(3, -3));
    a->setPosition(128, 200);
    Label* b = Label::createWithTTF("一二三四五六七八九十 wrap these words please", kDefaultSystemFontPath, 20, Size(200, 120), TextHAlignment::Center, TextVAlignment::Center);
    b->setPosition(128, 90);
    scene()->addChild(a);
    scene()->addChild(b);
    // The screenshot needs a drawn frame, so one step runs first.
    harness().step();
    harness().saveScreenshot("/tmp/labels-shot.png");
}
}
