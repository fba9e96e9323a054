/*
 * Plays sounds through SDL_mixer and turns its finish callbacks into a list of owners that the
 * main thread collects. Playing records an owner for the channel or the music before the mixer
 * starts. When playback ends, a callback queues that owner, and takeFinished later frees the slot
 * and reports it. Stopping clears the owner first, so the callback it triggers finds nobody to
 * report.
 */
#include "engine/audio/sdl/MixerDevice.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
// 1024 frames at 44100 Hz are about 23 ms of sound per buffer.
constexpr int kBufferFrames = 1024;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 1024;

// Maps 0..1 onto the mixer's integer scale, so 0.5 becomes 64 of 128. The clamp matters below zero
// as well, because the mixer takes a negative volume as a query and changes nothing.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The open device the mixer's callbacks report to. Written on the main thread while the
// callbacks are unhooked (before hooking them in open, after unhooking them in close).
std::atomic<MixerDevice*> g_openDevice{nullptr};

// Owns the decoded chunk and frees it on destruction.
class MixerSound final : public AudioDevice::Sound {
public:
    explicit MixerSound(Mix_Chunk* chunk) : chunk(chunk) {}
    ~MixerSound() override { Mix_FreeChunk(chunk); }
    Mix_Chunk* const chunk;
};

class MixerStream final : public AudioDevice::Stream {
public:
    explicit MixerStream(Mix_Music* music) : music(music) {}
    ~MixerStream() override { Mix_FreeMusic(music); }
    Mix_Music* const music;
};

}  // namespace

std::unique_ptr<AudioDevice> makeMixerAudioDevice() {
    return std::make_unique<MixerDevice>();
}

// Closing unhooks the callbacks, which would otherwise reach a destroyed device through the global
// pointer.
MixerDevice::~MixerDevice() {
    close();
}

bool MixerDevice::open(std::string* outError) {
    if (_open) return true;
    if (g_openDevice.load()) {
        *outError = "another mixer device is open";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *outError = SDL_GetError();
        return false;
    }
    // Decoders that are missing only make their files fail to load, reported then.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        *outError = Mix_GetError();
        // A failed open undoes the earlier steps in reverse, leaving nothing initialised for
        // close, which returns at once while the device is not open.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        // The owner table must have its full size before the callbacks are hooked, since they
        // index into it.
        std::lock_guard lock(_mutex);
        _channelOwner.assign(kInitialChannels, -1);
        _musicOwner = -1;
        _finished.clear();
    }
    _channelCount = Mix_AllocateChannels(kInitialChannels);
    g_openDevice.store(this);
    Mix_ChannelFinished(&MixerDevice::onChannelFinished);
    Mix_HookMusicFinished(&MixerDevice::onMusicFinished);
    _open = true;
    return true;
}

void MixerDevice::close() {
    if (!_open) return;
    {
        // Owners are cleared before the halts below, whose callbacks then find -1 and queue
        // nothing. The lock has to be released first, because those callbacks take it themselves.
        std::lock_guard lock(_mutex);
        std::fill(_channelOwner.begin(), _channelOwner.end(), -1);
        _musicOwner = -1;
        _finished.clear();
    }
    // Channel -1 means all channels.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    g_openDevice.store(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // A count of zero makes the per-channel calls reject every index while the device is closed.
    _channelCount = 0;
    _open = false;
}

std::unique_ptr<AudioDevice::Sound> MixerDevice::loadSound(const std::string& path, std::string* outError) {
    Mix_Chunk* chunk = _open ? Mix_LoadWAV(path.c_str()) : nullptr;
    if (!chunk) {
        *outError = _open ? Mix_GetError() : "the device is closed";
        return nullptr;
    }
    return std::make_unique<MixerSound>(chunk);
}

std::unique_ptr<AudioDevice::Stream> MixerDevice::openStream(const std::string& path, std::string* outError) {
    Mix_Music* music = _open ? Mix_LoadMUS(path.c_str()) : nullptr;
    if (!music) {
        *outError = _open ? Mix_GetError() : "the device is closed";
        return nullptr;
    }
    return std::make_unique<MixerStream>(music);
}

// Returns the lowest channel without an owner, or doubles the channels (32, 64, up to 1024) and
// returns the first new one. A channel whose sound has ended but was not yet collected still has
// its owner and is passed over.
int MixerDevice::findFreeChannel() {
    {
        std::lock_guard lock(_mutex);
        for (int channel = 0; channel < _channelCount; ++channel) {
            if (_channelOwner[channel] == -1) return channel;
        }
    }
    if (_channelCount >= kMaxChannels) return -1;
    int grown = std::min(_channelCount * 2, kMaxChannels);
    {
        // Resizing can move the table while the audio thread reads it, hence the lock. It grows
        // before the mixer does, so no channel exists without an entry.
        std::lock_guard lock(_mutex);
        _channelOwner.resize(static_cast<size_t>(grown), -1);
    }
    int first = _channelCount;
    _channelCount = Mix_AllocateChannels(grown);
    // If the mixer added no channels there is no new one to give out.
    return _channelCount > first ? first : -1;
}

int MixerDevice::playSound(Sound* sound, bool loop, float volume, int owner, std::string* outError) {
    if (!_open || !sound) {
        *outError = "the device is closed";
        return -1;
    }
    Mix_Chunk* chunk = static_cast<MixerSound*>(sound)->chunk;
    int channel = findFreeChannel();
    if (channel < 0) {
        *outError = "every mixer channel is in use";
        return -1;
    }
    {
        // The owner is set before playing starts: a very short sound could end before the play
        // call returns, and its callback would find no owner and lose the end.
        std::lock_guard lock(_mutex);
        _channelOwner[channel] = owner;
    }
    Mix_Volume(channel, mixerVolume(volume));
    // Channels count repeats, so 0 plays once and -1 loops forever.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        *outError = Mix_GetError();
        std::lock_guard lock(_mutex);
        // Nothing started, so no callback will ever free this channel; it is given back here.
        _channelOwner[channel] = -1;
        return -1;
    }
    return channel;
}

bool MixerDevice::playStream(Stream* stream, bool loop, float volume, int owner, std::string* outError) {
    if (!_open || !stream) {
        *outError = "the device is closed";
        return false;
    }
    Mix_Music* music = static_cast<MixerStream*>(stream)->music;
    {
        std::lock_guard lock(_mutex);
        // The test and the claim share one lock. An ended stream stays busy until takeFinished
        // clears its owner.
        if (_musicOwner != -1) {
            *outError = "the music stream is busy";
            return false;
        }
        _musicOwner = owner;
    }
    Mix_VolumeMusic(mixerVolume(volume));
    // Music counts plays rather than repeats, so here 1 means once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        *outError = Mix_GetError();
        std::lock_guard lock(_mutex);
        _musicOwner = -1;
        return false;
    }
    return true;
}

bool MixerDevice::isStreamBusy() {
    std::lock_guard lock(_mutex);
    return _musicOwner != -1;
}

void MixerDevice::haltVoice(int channel) {
    if (channel < 0 || channel >= _channelCount) return;
    {
        // Halting runs the finish callback, which takes this same non-recursive mutex. Clearing
        // the owner in a block of its own avoids a deadlock and keeps the halt from being reported
        // as an end.
        std::lock_guard lock(_mutex);
        _channelOwner[channel] = -1;
    }
    Mix_HaltChannel(channel);
}

void MixerDevice::haltStream() {
    if (!_open) return;
    {
        std::lock_guard lock(_mutex);
        _musicOwner = -1;
    }
    Mix_HaltMusic();
}

void MixerDevice::pauseVoice(int channel) {
    if (channel >= 0 && channel < _channelCount) Mix_Pause(channel);
}

void MixerDevice::resumeVoice(int channel) {
    if (channel >= 0 && channel < _channelCount) Mix_Resume(channel);
}

void MixerDevice::setVoiceVolume(int channel, float volume) {
    if (channel >= 0 && channel < _channelCount) Mix_Volume(channel, mixerVolume(volume));
}

void MixerDevice::pauseStream() {
    if (_open) Mix_PauseMusic();
}

void MixerDevice::resumeStream() {
    if (_open) Mix_ResumeMusic();
}

void MixerDevice::setStreamVolume(float volume) {
    if (_open) Mix_VolumeMusic(mixerVolume(volume));
}

void MixerDevice::takeFinished(std::vector<int>* outOwners) {
    outOwners->clear();
    std::lock_guard lock(_mutex);
    for (auto [owner, channel] : _finished) {
        if (channel >= 0) {
            // Say owner 7 ended on channel 3 and was halted before this call: the entry (7, 3) no
            // longer matches the table and is dropped. The comparison also protects a newer owner
            // of the channel from being freed by the old entry.
            if (_channelOwner[channel] != owner) continue;  // stopped meanwhile
            _channelOwner[channel] = -1;
        } else {
            if (_musicOwner != owner) continue;
            _musicOwner = -1;
        }
        outOwners->push_back(owner);
    }
    // Entries skipped above are discarded too, as they can't become valid again.
    _finished.clear();
}

// Only queues the end and leaves the owner in place, so the channel can't be reused until the main
// thread has collected it.
void SDLCALL MixerDevice::onChannelFinished(int channel) {
    MixerDevice* open = g_openDevice.load();
    if (!open) return;
    MixerDevice& device = *open;
    std::lock_guard lock(device._mutex);
    if (channel < 0 || static_cast<size_t>(channel) >= device._channelOwner.size()) return;
    int owner = device._channelOwner[channel];
    if (owner != -1) device._finished.emplace_back(owner, channel);
}

void SDLCALL MixerDevice::onMusicFinished() {
    MixerDevice* open = g_openDevice.load();
    if (!open) return;
    MixerDevice& device = *open;
    std::lock_guard lock(device._mutex);
    // The -1 in the channel's place marks the entry as the music's.
    if (device._musicOwner != -1) device._finished.emplace_back(device._musicOwner, -1);
}

}  // namespace engine
