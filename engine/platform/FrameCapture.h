#pragma once

namespace engine {

class Image;

// Reads the bound frame buffer (width × height pixels from the lower-left corner) into an
// RGBA image with rows from the top, as picture files store them. The colour is as blended on
// screen, so the image is marked premultiplied. Returns an autoreleased image, or nullptr with
// a log line for a bad size or a GL error. Call on the GL thread, before the frame's buffer
// swap when the surface is a real double-buffered window (offscreen surfaces keep their
// content after the swap).
Image* captureFrameBuffer(int width, int height);

}  // namespace engine
