#pragma once

#include <cstdint>

namespace engine {

// The GL state the engine changes often, remembered so that redundant calls are skipped.
//
// There is one GL context per process, so the cache is process-wide. Everything in the engine
// that binds textures, programs, buffers or framebuffers, or changes blending, scissor or the
// viewport, should go through it; code that calls GL directly must call invalidate() (or the
// matching forget…() call) afterwards, or the cache will skip a call that was needed.
// Deleting an object through the cache also forgets its bindings, so a recycled GL name is
// never mistaken for the old object. Main (GL) thread only.
class GLStateCache {
public:
    static constexpr int kMaxTextureUnits = 8;

    // How many calls reached GL and how many were skipped as redundant, since resetCounters().
    struct Counters {
        uint32_t textureBinds = 0;
        uint32_t programBinds = 0;
        uint32_t blendChanges = 0;  // enable/disable, function and equation together
        uint32_t bufferBinds = 0;
        uint32_t framebufferBinds = 0;
        uint32_t attribChanges = 0;
        uint32_t scissorChanges = 0;
        uint32_t viewportChanges = 0;
        uint32_t skipped = 0;
    };

    // Forgets everything: the next call of each kind goes to GL. Call after creating a context
    // or after foreign code touched GL state.
    static void invalidate();

    static void activeTexture(int unit);
    // Binds a 2D texture to `unit` (0 … kMaxTextureUnits-1).
    static void bindTexture2D(int unit, uint32_t texture);
    static uint32_t boundTexture2D(int unit);
    // Binds even when the cache believes the texture is bound: for uploads, which must never
    // land in another texture because foreign code changed the binding behind the cache.
    static void bindTexture2DNow(int unit, uint32_t texture);
    static void deleteTexture(uint32_t texture);

    static void useProgram(uint32_t program);
    static uint32_t currentProgram();
    static void deleteProgram(uint32_t program);

    // Blending: ONE/ZERO disables blending altogether (cheaper, and what that pair means).
    static void blendFunc(uint32_t src, uint32_t dst);
    static void blendEquation(uint32_t mode);
    static uint32_t currentBlendEquation();
    static void getBlendFunc(uint32_t* outSrc, uint32_t* outDst);

    static void bindArrayBuffer(uint32_t buffer);
    static void bindElementBuffer(uint32_t buffer);
    static void deleteBuffer(uint32_t buffer);

    static void bindFramebuffer(uint32_t framebuffer);
    // The framebuffer bound now (asks GL when the cache does not know).
    static uint32_t currentFramebuffer();
    static void deleteFramebuffer(uint32_t framebuffer);

    // Enables exactly the vertex attributes whose bits are set in `mask` (bit i = location i).
    static void enableVertexAttribs(uint32_t mask);

    static void enableScissor(bool enabled);
    static bool isScissorEnabled();
    static void scissor(int x, int y, int width, int height);
    // The scissor box and viewport now (ask GL when the cache does not know).
    static void getScissor(int outBox[4]);
    static void viewport(int x, int y, int width, int height);
    static void getViewport(int outBox[4]);

    // Forget one kind of state after changing it behind the cache's back.
    static void forgetFramebuffer();
    static void forgetViewport();
    static void forgetScissor();

    static const Counters& counters();
    static void resetCounters();
};

}  // namespace engine
