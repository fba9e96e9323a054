#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

// Something the dispatcher hands to listeners. Events are usually stack objects or
// autoreleased; the dispatcher never keeps one after dispatchEvent returns.
class Event : public Ref {
public:
    enum class Type { Touch, Keyboard, Custom };

    Type getType() const { return _type; }
    // Stops the event from reaching any later listener.
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    // The node of the scene-graph listener being called, nullptr for fixed-priority ones.
    Node* getCurrentTarget() const { return _currentTarget; }

    // Used by the dispatcher.
    void setCurrentTarget(Node* target) { _currentTarget = target; }
    void resetStopped() { _stopped = false; }

    // Public so events can live on the stack; Ref's count still guards heap use.
    ~Event() override = default;

protected:
    explicit Event(Type type) : _type(type) {}

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace engine
