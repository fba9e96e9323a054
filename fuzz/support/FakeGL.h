#pragma once

// A stand-in for the few GL entry points a picture takes from file to texture, linked into a
// fuzz target instead of the driver's: names are handed out, every upload reads each byte the
// driver would read (so AddressSanitizer sees a buffer shorter than the declared size), and
// the maximum texture size is a fixed 2048 (a larger upload fails with GL_INVALID_VALUE). Every other GL call reaches the real library,
// which without a current context does nothing.

#include <cstddef>

namespace fuzz {

// Bytes of texture storage alive now (uploads minus deletions), for leak checks.
size_t fakeGLTextureBytes();
// Texture names alive now.
size_t fakeGLTextureCount();

}  // namespace fuzz
