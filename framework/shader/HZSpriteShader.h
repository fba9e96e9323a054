#pragma once

#include <string>

namespace engine {
class GLProgram;
}

// The process-wide cache of the framework's effect programs: each is compiled once, kept
// (retained) for the rest of the process and shared by every node that draws with it. Entries
// are never removed, so a program handed out stays valid. Main (GL) thread only; a GL context
// must be current when a program is first built.
class HZSpriteShader {
public:
    // The cached program for `name`; when there is none, builds one from the engine's
    // world-space position-texture-colour vertex stage and `fragmentSource` (standard attribute
    // and uniform names), stores it under `name` and returns it. nullptr when it does not
    // compile or link (the engine logs why); nothing is stored then.
    static engine::GLProgram* addShader(const std::string& name, const std::string& fragmentSource);
    // The cached program, or nullptr.
    static engine::GLProgram* getShader(const std::string& name);
};
