#pragma once

namespace engine {

// Connects the renderer to the layers above it, once per process: picture files are found and
// read through FileUtils (search paths, "zh-cn/" first), and background texture loads finish
// through the director's scheduler. Safe to call any number of times; the node factories that
// load files call it, and the application should call it at start-up so that code using the
// texture cache directly sees the same files.
void installRendererSetup();

}  // namespace engine
