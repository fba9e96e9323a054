/*
 * Keeps the table of playing sounds behind the static interface and turns calls on them into
 * device calls. One lazily built EngineData holds the device, the instances by id, the decoded
 * sounds and the global volume factor. play() opens the device, resolves the name, picks streaming
 * or the decoded cache, starts the sound and records it; later calls find the record by id and act
 * on its stream or voice. update() collects ended sounds from the device and removes their records
 * before running callbacks. Elsewhere a record is dropped only after halt() has silenced it.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundProbe.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "AudioEngine";

// One started sound. A set stream means it is streamed; otherwise voice and sound are set, and the
// helpers below branch on that. The decoded sound is borrowed from EngineData::sounds, so the
// instance must go before its sound does.
struct Instance {
    std::string file;  // as given to play()
    std::string path;  // resolved
    float volume = 1.0f;
    float effective = 1.0f;
    bool ignoreAll = false;
    bool paused = false;
    int voice = -1;                               // cached instances: the device voice
    AudioDevice::Sound* sound = nullptr;          // cached instances: the shared decoded sound
    std::unique_ptr<AudioDevice::Stream> stream;  // streamed instances: their own stream
    AudioEngine::FinishCallback onFinish;
};

// Failed is remembered so that opening is not tried, and logged, again on every call; end() sets
// Closed and allows another try.
enum class DeviceStatus { Closed, Open, Failed };

struct EngineData {
    DeviceStatus status = DeviceStatus::Closed;
    std::unique_ptr<AudioDevice> device;  // made on first use when none was set
    AudioEngine::PathResolver resolver;
    std::unordered_map<int, Instance> instances;
    std::unordered_map<std::string, std::unique_ptr<AudioDevice::Sound>> sounds;  // resolved path → decoded
    std::unordered_map<std::string, bool> longSounds;                             // resolved path → streamed
    int nextId = 0;  // survives end(): ids never repeat within a run
    float factor = 1.0f;
    std::vector<int> finishedScratch;
};

EngineData& state() {
    static EngineData s;
    return s;
}

AudioDevice& device() {
    EngineData& s = state();
    if (!s.device) s.device = makeMixerAudioDevice();
    return *s.device;
}

float clamp01(float value) {
    if (!(value > 0.0f)) return 0.0f;  // also NaN
    return value > 1.0f ? 1.0f : value;
}

bool ensureOpen() {
    EngineData& s = state();
    if (s.status == DeviceStatus::Open) return true;
    if (s.status == DeviceStatus::Failed) return false;
    std::string error;
    if (!device().open(&error)) {
        ENGINE_LOGE(kTag, "cannot open the audio device, sound is off: %s", error.c_str());
        s.status = DeviceStatus::Failed;
        return false;
    }
    s.status = DeviceStatus::Open;
    return true;
}

Instance* findInstance(int id) {
    // Instances exist only while the device is open, so a caller that gets a record may use
    // device() directly. The pointer holds until that record is erased.
    if (state().status != DeviceStatus::Open) return nullptr;
    auto it = state().instances.find(id);
    return it == state().instances.end() ? nullptr : &it->second;
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string resolve(const std::string& file) {
    if (file.empty()) return {};
    const AudioEngine::PathResolver& resolver = state().resolver;
    if (resolver) return resolver(file);
    return isRegularFile(file) ? file : std::string();
}

bool isLong(const std::string& path) {
    // The answer is kept per path so that the file is not probed at every play; uncache(),
    // uncacheAll() and end() drop it, so a replaced file is measured afresh.
    auto& known = state().longSounds;
    auto it = known.find(path);
    if (it != known.end()) return it->second;
    bool result = isLongSound(probeSoundFile(path));
    known.emplace(path, result);
    return result;
}

// The decoded sound of `path`, decoding it on first use; nullptr (error set) when it fails.
AudioDevice::Sound* cachedSound(const std::string& path, std::string* outError) {
    auto& sounds = state().sounds;
    auto it = sounds.find(path);
    if (it != sounds.end()) return it->second.get();
    std::unique_ptr<AudioDevice::Sound> sound = device().loadSound(path, outError);
    if (!sound) return nullptr;
    return sounds.emplace(path, std::move(sound)).first->second.get();
}

void applyVolume(Instance& instance) {
    // With volume 0.8 and factor 0.5 the result is 0.4, or 0.8 when the factor is ignored. Paused
    // instances are updated too.
    instance.effective = instance.ignoreAll ? instance.volume : instance.volume * state().factor;
    if (instance.stream) {
        device().setStreamVolume(instance.effective);
    } else {
        device().setVoiceVolume(instance.voice, instance.effective);
    }
}

// Silences the instance's sound and frees what it owns; the caller erases the record.
void halt(Instance& instance) {
    if (instance.stream) {
        device().haltStream();
        instance.stream.reset();
    } else {
        device().haltVoice(instance.voice);
    }
}

void pauseInstance(Instance& instance) {
    if (instance.paused) return;
    if (instance.stream) {
        device().pauseStream();
    } else {
        device().pauseVoice(instance.voice);
    }
    instance.paused = true;
}

void resumeInstance(Instance& instance) {
    if (!instance.paused) return;
    if (instance.stream) {
        device().resumeStream();
    } else {
        device().resumeVoice(instance.voice);
    }
    instance.paused = false;
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

bool AudioEngine::lazyInit() {
    return ensureOpen();
}

void AudioEngine::end() {
    EngineData& s = state();
    if (s.status == DeviceStatus::Open) {
        for (auto& [id, instance] : s.instances) halt(instance);
    }
    // Sounds and streams go before the device closes.
    s.instances.clear();
    s.sounds.clear();
    if (s.status == DeviceStatus::Open) device().close();
    s.longSounds.clear();
    s.factor = 1.0f;
    // The device object, the resolver and nextId stay: a later play() reopens the same device, and
    // old ids cannot name a new sound.
    s.status = DeviceStatus::Closed;
}

void AudioEngine::setDevice(std::unique_ptr<AudioDevice> newDevice) {
    // The old device must be ended while it is still held, since halting and closing go through
    // it. This also clears Failed, so the new device gets its own try.
    end();
    state().device = std::move(newDevice);
}

void AudioEngine::setPathResolver(PathResolver resolver) {
    state().resolver = std::move(resolver);
}

int AudioEngine::play(const std::string& file, bool loop, float volume, bool ignoreAll) {
    if (!ensureOpen()) return kInvalidId;
    std::string path = resolve(file);
    if (path.empty()) {
        ENGINE_LOGD(kTag, "play: sound file not found: \"%s\"", file.c_str());
        return kInvalidId;
    }
    EngineData& s = state();
    Instance instance;
    instance.file = file;
    instance.path = path;
    instance.volume = clamp01(volume);
    instance.ignoreAll = ignoreAll;
    instance.effective = ignoreAll ? instance.volume : instance.volume * s.factor;

    std::string error;
    // The device needs the id as owner before the sound starts, but nextId moves on only after
    // success, so a failed play uses up no id.
    int id = s.nextId;
    // There is one stream. A long sound that finds it taken goes to the cached branch and is
    // decoded whole. The stream still counts as taken after its sound has ended, until update()
    // collects that end.
    if (isLong(path) && !device().isStreamBusy()) {
        instance.stream = device().openStream(path, &error);
        if (!instance.stream) {
            ENGINE_LOGD(kTag, "play: cannot open \"%s\": %s", file.c_str(), error.c_str());
            return kInvalidId;
        }
        if (!device().playStream(instance.stream.get(), loop, instance.effective, id, &error)) {
            ENGINE_LOGD(kTag, "play: cannot start \"%s\": %s", file.c_str(), error.c_str());
            return kInvalidId;
        }
    } else {
        instance.sound = cachedSound(path, &error);
        if (!instance.sound) {
            ENGINE_LOGD(kTag, "play: cannot decode \"%s\": %s", file.c_str(), error.c_str());
            return kInvalidId;
        }
        instance.voice = device().playSound(instance.sound, loop, instance.effective, id, &error);
        if (instance.voice < 0) {
            ENGINE_LOGD(kTag, "play: cannot start \"%s\": %s", file.c_str(), error.c_str());
            return kInvalidId;
        }
    }
    s.nextId = id + 1;
    s.instances.emplace(id, std::move(instance));
    return id;
}

void AudioEngine::stop(int id) {
    Instance* instance = findInstance(id);
    if (!instance) return;
    halt(*instance);
    state().instances.erase(id);
}

void AudioEngine::stopAll() {
    stopAllExcept(std::vector<int>{});
}

void AudioEngine::stopAllExcept(int id) {
    stopAllExcept(std::vector<int>{id});
}

void AudioEngine::stopAllExcept(const std::vector<int>& ids) {
    if (state().status != DeviceStatus::Open) return;
    auto& instances = state().instances;
    for (auto it = instances.begin(); it != instances.end();) {
        if (contains(ids, it->first)) {
            ++it;
            continue;
        }
        halt(it->second);
        it = instances.erase(it);
    }
}

void AudioEngine::pause(int id) {
    if (Instance* instance = findInstance(id)) pauseInstance(*instance);
}

void AudioEngine::pauseAll() {
    pauseAllExcept(std::vector<int>{});
}

void AudioEngine::pauseAllExcept(int id) {
    pauseAllExcept(std::vector<int>{id});
}

void AudioEngine::pauseAllExcept(const std::vector<int>& ids) {
    if (state().status != DeviceStatus::Open) return;
    for (auto& [id, instance] : state().instances) {
        if (!contains(ids, id)) pauseInstance(instance);
    }
}

void AudioEngine::resume(int id) {
    if (Instance* instance = findInstance(id)) resumeInstance(*instance);
}

void AudioEngine::resumeAll() {
    resumeAllExcept(std::vector<int>{});
}

void AudioEngine::resumeAllExcept(int id) {
    resumeAllExcept(std::vector<int>{id});
}

void AudioEngine::resumeAllExcept(const std::vector<int>& ids) {
    if (state().status != DeviceStatus::Open) return;
    for (auto& [id, instance] : state().instances) {
        if (!contains(ids, id)) resumeInstance(instance);
    }
}

AudioState AudioEngine::getState(int id) {
    Instance* instance = findInstance(id);
    if (!instance) return AudioState::Error;
    // A sound that has just ended keeps its last state here until update() removes its record.
    return instance->paused ? AudioState::Paused : AudioState::Playing;
}

bool AudioEngine::isStreaming(int id) {
    Instance* instance = findInstance(id);
    return instance && instance->stream;
}

void AudioEngine::setVolume(int id, float volume) {
    Instance* instance = findInstance(id);
    if (!instance) return;
    instance->volume = clamp01(volume);
    applyVolume(*instance);
}

void AudioEngine::setVolume(int id, float volume, bool ignoreAll) {
    Instance* instance = findInstance(id);
    if (!instance) return;
    instance->volume = clamp01(volume);
    instance->ignoreAll = ignoreAll;
    applyVolume(*instance);
}

float AudioEngine::getVolume(int id) {
    Instance* instance = findInstance(id);
    return instance ? instance->volume : -1.0f;
}

float AudioEngine::getEffectiveVolume(int id) {
    Instance* instance = findInstance(id);
    return instance ? instance->effective : -1.0f;
}

void AudioEngine::setAllVolume(float volume, int exceptId) {
    EngineData& s = state();
    s.factor = clamp01(volume);
    if (s.status != DeviceStatus::Open) return;
    for (auto& [id, instance] : s.instances) {
        // Ids start at 0, so the default exceptId of -1 spares none. A spared instance keeps its
        // old effective volume until something recomputes it.
        if (id != exceptId && !instance.ignoreAll) applyVolume(instance);
    }
}

void AudioEngine::setAllVolumeValue(float volume) {
    // Running instances pick up the new factor when setVolume() or setAllVolume() next recomputes
    // them. One started at 1.0 under factor 1.0 still sounds at 1.0 after a change to 0.5;
    // setVolume(id, 1.0) then brings it to 0.5.
    state().factor = clamp01(volume);
}

float AudioEngine::getAllVolume() {
    return state().factor;
}

void AudioEngine::setFinishCallback(int id, FinishCallback callback) {
    if (Instance* instance = findInstance(id)) instance->onFinish = std::move(callback);
}

void AudioEngine::preload(const std::string& file, PreloadCallback callback) {
    bool ok = false;
    if (ensureOpen()) {
        std::string path = resolve(file);
        std::string error;
        if (path.empty()) {
            ENGINE_LOGD(kTag, "preload: sound file not found: \"%s\"", file.c_str());
        } else if (isLong(path)) {
            // Nothing is decoded here. If the stream is taken when the sound is played, play()
            // decodes it then.
            ok = true;
        } else if (cachedSound(path, &error)) {
            ok = true;
        } else {
            ENGINE_LOGD(kTag, "preload: cannot decode \"%s\": %s", file.c_str(), error.c_str());
        }
    }
    if (callback) callback(ok);
}

void AudioEngine::uncache(const std::string& file) {
    EngineData& s = state();
    if (s.status != DeviceStatus::Open) return;
    std::string path = resolve(file);
    // Without a resolver the cache key is the name itself, so the entry of a file since deleted
    // from disk is still found and freed.
    if (path.empty()) path = file;
    // Dropped before the early return below, since a streamed sound has an entry here but may have
    // no decoded one.
    s.longSounds.erase(path);
    auto cached = s.sounds.find(path);
    if (cached == s.sounds.end()) return;
    AudioDevice::Sound* sound = cached->second.get();
    for (auto it = s.instances.begin(); it != s.instances.end();) {
        // Streamed instances hold a null sound and so never match; the matching ones must go
        // before the decoded data they point to.
        if (it->second.sound == sound) {
            halt(it->second);
            it = s.instances.erase(it);
        } else {
            ++it;
        }
    }
    s.sounds.erase(cached);
}

void AudioEngine::uncacheAll() {
    EngineData& s = state();
    if (s.status != DeviceStatus::Open) return;
    for (auto it = s.instances.begin(); it != s.instances.end();) {
        // A set sound marks an instance playing from the cache, including a long one decoded
        // because the stream was taken; streamed ones play on.
        if (it->second.sound) {
            halt(it->second);
            it = s.instances.erase(it);
        } else {
            ++it;
        }
    }
    s.sounds.clear();
    s.longSounds.clear();
}

void AudioEngine::update() {
    EngineData& s = state();
    if (s.status != DeviceStatus::Open) return;
    std::vector<int> finished;
    // Taken out of the shared state so that an update() called from a callback works on its own
    // list and not on this one.
    finished.swap(s.finishedScratch);
    device().takeFinished(&finished);
    for (int id : finished) {
        // Looked up afresh for each id, because an earlier callback in this loop may have stopped
        // it or called end(). If 3 and 4 have both ended and the callback of 3 stops 4, the
        // callback of 4 does not run.
        auto it = s.instances.find(id);
        if (it == s.instances.end()) continue;
        // Moved out so the record can be erased first: inside the callback the id already answers
        // Error, and stopping it does nothing.
        FinishCallback callback = std::move(it->second.onFinish);
        std::string file = std::move(it->second.file);
        s.instances.erase(it);
        // The callback may play, stop or end anything: nothing here is held across it.
        if (callback) callback(id, file);
    }
    finished.clear();
    if (s.finishedScratch.empty()) s.finishedScratch.swap(finished);
}

}  // namespace engine
