#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/base/Color.h"

namespace engine {

// Opacity and colour actions over the node's own (not displayed) opacity and colour. Values
// are interpolated, rounded to bytes and end exactly on the target. Every factory returns an
// autoreleased action.

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    // No reverse: logs and gives nullptr.

    uint8_t getTargetOpacity() const { return _toOpacity; }

protected:
    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

// Fades to 255; the reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades to 0; the reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, const Color3B& color);
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    // No reverse: logs and gives nullptr.

protected:
    Color3B _to;
    Color3B _from;
};

// Adds signed amounts to each channel; the result is kept in [0, 255].
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    TintBy* reverse() const override;

protected:
    int16_t _deltaR = 0;
    int16_t _deltaG = 0;
    int16_t _deltaB = 0;
    Color3B _from;
};

}  // namespace engine
