#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine::test {

// A node that reports its destruction.
class WatchedNode : public Node {
public:
    static WatchedNode* create(bool* destroyed) {
        auto* node = new WatchedNode();
        node->init();
        node->_destroyed = destroyed;
        node->autorelease();
        return node;
    }

protected:
    ~WatchedNode() override {
        if (_destroyed) *_destroyed = true;
    }

private:
    bool* _destroyed = nullptr;
};

// Runs actions on a real node through the engine's action manager, stepping it by hand.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = Node::create();
        manager = ActionManager::getInstance();
        AutoreleasePool::current().clear();
    }
    void TearDown() override {
        manager->removeAllActions();
        node = nullptr;
        AutoreleasePool::current().clear();
        logSetSink({});
    }

    // Adds the action (not paused) and takes the first step, which applies t = 0.
    template <typename A>
    A* start(A* action, Node* target = nullptr) {
        manager->addAction(action, target ? target : node.get(), false);
        manager->update(0.0f);
        return action;
    }
    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) manager->update(dt);
    }

    // Collects error lines written while the test runs.
    void captureErrors() {
        logSetSink([this](LogPriority priority, const std::string&, const std::string& text) {
            if (priority >= LogPriority::Error) errors.push_back(text);
        });
    }

    RefPtr<Node> node;
    ActionManager* manager = nullptr;
    std::vector<std::string> errors;
};

}  // namespace engine::test
