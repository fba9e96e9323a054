#pragma once

namespace engine {

// Connects the modules below the platform to it and to the engine context, once per process
// (later calls only repair what was reset, e.g. a texture cache made anew):
//  - picture files (renderer) and sound files (audio) are found and read through FileUtils
//    (search paths, "zh-cn/" first); a picture reader set by hand is kept;
//  - background texture loads finish through the context scheduler's main-thread queue;
//  - picture decoding learns the GL maximum texture size (with a current GL context);
//  - the audio engine delivers finished sounds as a frame task of the context.
// The director calls it when a view is set; nothing else needs to.
void wireEngineServices();

}  // namespace engine
