#pragma once

namespace engine {

class EngineContext;

// The engine context as the scene module needs it: the first call installs the scene graph's
// order in the context's event dispatcher (so scene-graph listeners can be ranked). Nodes and
// the director take their context from here.
EngineContext& sceneContext();

}  // namespace engine
