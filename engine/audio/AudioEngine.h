#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioDevice;

enum class AudioState : int {
    Error = -1,        // no such instance, or the audio device is not available
    Initializing = 0,  // not reported by this backend: play() loads synchronously
    Playing = 1,
    Paused = 2,
};

// Sound playback through an audio device (AudioDevice.h: SDL2_mixer by default, or the null
// device on the engine clock), as one process-wide static interface.
//
// Every play() makes an instance with its own id. Ids increase and are never reused, so an id
// whose instance has ended (stopped, finished, uncached) simply names nothing: every call with
// it is a safe no-op and getState() answers Error.
//
// Short sounds are decoded once into memory and shared by all their plays (the cache);
// long ones (see isLongSound in SoundProbe.h: more than 1 MB or 10 s) are streamed from the
// file. The mixer streams one sound at a time: a long sound played while another long sound
// is streaming is decoded into memory like a short one and cached, so both still play.
//
// Volumes. Each instance has its own volume v in [0, 1] and a flag to ignore the global factor
// F in [0, 1] (initially 1). What the instance sounds at (its effective volume) is v when it
// ignores F and v × F otherwise, computed when the instance starts, when its own volume is set,
// and for all instances by setAllVolume(); setAllVolumeValue() changes F for the instances
// started afterwards only.
//
// Finishing. An instance that plays to its end (never a looping one, never one that was
// stopped) is removed and its finish callback runs on the main thread, from update(), which
// the main loop calls once per frame. The mixer reports ends on its audio thread; they are
// queued under a lock and nothing else is shared with that thread.
//
// The audio device opens on first use. When it cannot be opened, one line is logged and every
// call fails safely (-1, Error, -1.0) until end().
//
// Call everything from the main thread. File names are resolved through the path resolver
// (the platform installs its file utilities' search paths); without one they are file-system
// paths.
class AudioEngine {
public:
    static constexpr int kInvalidId = -1;

    using FinishCallback = std::function<void(int id, const std::string& file)>;
    using PreloadCallback = std::function<void(bool success)>;
    // The full path of a file name, "" when there is no such file.
    using PathResolver = std::function<std::string(const std::string& file)>;

    // Ends the current device (as end() does) and plays through `device` from the next call;
    // nullptr goes back to the SDL2_mixer device.
    static void setDevice(std::unique_ptr<AudioDevice> device);
    // An empty resolver goes back to plain file-system paths.
    static void setPathResolver(PathResolver resolver);

    // Opens the device if needed; false when it cannot be opened.
    static bool lazyInit();
    // Stops everything, frees every decoded sound and closes the device. Ids handed out before
    // stay invalid; the next call opens the device again.
    static void end();

    // Starts `file` once or looped at `volume` (clamped to [0, 1]); with `ignoreAll` the global
    // factor does not apply to it. Returns the instance id, or -1 (one log line) when the file
    // is missing or cannot be decoded.
    static int play(const std::string& file, bool loop = false, float volume = 1.0f, bool ignoreAll = false);

    static void stop(int id);
    static void stopAll();
    static void stopAllExcept(int id);
    static void stopAllExcept(const std::vector<int>& ids);

    // Pausing a paused instance or resuming a playing one changes nothing.
    static void pause(int id);
    static void pauseAll();
    static void pauseAllExcept(int id);
    static void pauseAllExcept(const std::vector<int>& ids);
    static void resume(int id);
    static void resumeAll();
    static void resumeAllExcept(int id);
    static void resumeAllExcept(const std::vector<int>& ids);

    static AudioState getState(int id);
    // True for an instance streamed from its file, false for one played from the cache.
    static bool isStreaming(int id);

    // The instance's own volume v (clamped to [0, 1]); its ignore flag stays as it is.
    static void setVolume(int id, float volume);
    // The same, also setting whether the instance ignores the global factor.
    static void setVolume(int id, float volume, bool ignoreAll);
    // The instance's own volume, -1 when there is no such instance.
    static float getVolume(int id);
    // What the instance sounds at now (own volume × factor, or own volume), -1 when none.
    static float getEffectiveVolume(int id);

    // F = volume clamped to [0, 1]; every instance except `exceptId` that does not ignore F,
    // playing or paused, is set to its own volume × F.
    static void setAllVolume(float volume, int exceptId = kInvalidId);
    // F = volume clamped to [0, 1]; instances already started keep their effective volume.
    static void setAllVolumeValue(float volume);
    static float getAllVolume();

    // Replaces the instance's finish callback; nothing for an id that names no instance.
    static void setFinishCallback(int id, FinishCallback callback);

    // Decodes a short sound into the cache now (a long one needs nothing ahead of playing).
    // The callback, when given, runs before preload() returns, with whether the file can play.
    static void preload(const std::string& file, PreloadCallback callback = {});
    // Stops the cached instances of `file` (without finish callbacks) and frees its decoded
    // sound. A streamed instance of it keeps playing: it holds no decoded data.
    static void uncache(const std::string& file);
    static void uncacheAll();

    // Delivers the finishes reported since the last call: removes those instances and runs
    // their callbacks. Run once per frame by the engine (a frame task of the engine context).
    static void update();
};

}  // namespace engine
