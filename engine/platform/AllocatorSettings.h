#pragma once

namespace engine {

// Heap settings for a process that draws frames, applied once before the first GL context is
// made (SdlGLView does it; later calls do nothing).
//
// Why: a software GL driver takes a few megabytes of scratch memory from the heap for every
// draw call and frees it at the end of the frame. With glibc's default, adaptive thresholds
// that memory sits at the top of the heap, so freeing it trims the heap and the next frame
// takes it back page by page: about a thousand page faults per frame at ten thousand sprites,
// several milliseconds of a 16 ms frame. Fixed thresholds keep the freed top of the heap for
// the next frame and keep per-frame blocks of up to tens of megabytes off mmap (which would
// fault them in every frame as well).
//
// Only glibc's allocator has these settings; elsewhere (Android's allocator) this does nothing.
// A GLIBC_TUNABLES variable that sets malloc tunables is left alone, so the defaults can still
// be compared by hand.
//
// Returns true when the settings were applied by this call.
bool applyFrameAllocatorSettings();

}  // namespace engine
