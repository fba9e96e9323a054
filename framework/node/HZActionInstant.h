#pragma once

#include "engine/actions/Action.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

// Small actions that let a sequence change framework state at a chosen moment. Every factory
// returns an autoreleased action, or nullptr (one log line) for a bad argument.
//
// The six instants keep the engine's default for instants: asking one for a copy or a reverse
// logs an error and gives nullptr, so they belong in sequences that are never copied or
// reversed. HZActionDelayTimeRandom copies and reverses as a plain delay of its current
// length (a copy draws no new length).

// Makes the node given at creation visible (not the node running the action). The node is
// retained by the action.
class HZActionShow : public engine::ActionInstant {
public:
    static HZActionShow* create(engine::Node* node);
    void update(float t) override;

private:
    engine::RefPtr<engine::Node> _node;
};

// Makes the node given at creation invisible. The node is retained by the action.
class HZActionHide : public engine::ActionInstant {
public:
    static HZActionHide* create(engine::Node* node);
    void update(float t) override;

private:
    engine::RefPtr<engine::Node> _node;
};

// Sets the running node's local z order.
class HZActionSetZOrder : public engine::ActionInstant {
public:
    static HZActionSetZOrder* create(int z);
    void update(float t) override;

private:
    int _z = 0;
};

// setEnabled(enabled, recursive) on the running node's HZBase; nothing on a plain node.
class HZActionSetEnabled : public engine::ActionInstant {
public:
    static HZActionSetEnabled* create(bool enabled, bool recursive);
    void update(float t) override;

private:
    bool _enabled = true;
    bool _recursive = false;
};

// setUserTag(tag) on the running node's HZBase; nothing on a plain node.
class HZActionSetUserTag : public engine::ActionInstant {
public:
    static HZActionSetUserTag* create(float tag);
    void update(float t) override;

private:
    float _tag = -1.0f;
};

// Stops the sound effect with that audio id (an id that names nothing is ignored).
class HZActionStopEffect : public engine::ActionInstant {
public:
    static HZActionStopEffect* create(unsigned int effectId);
    void update(float t) override;

private:
    unsigned int _effectId = 0;
};

// Waits a random time in [min, max): min + r / 10000 with r = randomInt(n),
// n = trunc((max - min) × 10000). The length is drawn at creation and again every time the
// action starts, so a re-run (or one repeated forever) waits a new length each time.
//
// Sequences and counted repeats of the engine fix their timing when they are made, so inside
// one of them the delay keeps the length of that moment.
class HZActionDelayTimeRandom : public engine::DelayTime {
public:
    static HZActionDelayTimeRandom* create(float min, float max);

    void startWithTarget(engine::Node* target) override;
    // A new length in [min, max) (min when max ≤ min).
    float getNewDuration() const;
    float getMinDuration() const { return _min; }
    float getMaxDuration() const { return _max; }

private:
    float _min = 0.0f;
    float _max = 0.0f;
};
