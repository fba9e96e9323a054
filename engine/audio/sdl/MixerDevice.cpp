#include "engine/audio/sdl/MixerDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 1024;

int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

MixerDevice& MixerDevice::instance() {
    static MixerDevice device;
    return device;
}

bool MixerDevice::open(std::string* outError) {
    if (_open) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *outError = SDL_GetError();
        return false;
    }
    // Decoders that are missing only make their files fail to load, reported then.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        *outError = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        _channelOwner.assign(kInitialChannels, -1);
        _musicOwner = -1;
        _finished.clear();
    }
    _channelCount = Mix_AllocateChannels(kInitialChannels);
    Mix_ChannelFinished(&MixerDevice::onChannelFinished);
    Mix_HookMusicFinished(&MixerDevice::onMusicFinished);
    _open = true;
    return true;
}

void MixerDevice::close() {
    if (!_open) return;
    {
        std::lock_guard lock(_mutex);
        std::fill(_channelOwner.begin(), _channelOwner.end(), -1);
        _musicOwner = -1;
        _finished.clear();
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _channelCount = 0;
    _open = false;
}

Mix_Chunk* MixerDevice::loadChunk(const std::string& path, std::string* outError) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) *outError = Mix_GetError();
    return chunk;
}

void MixerDevice::freeChunk(Mix_Chunk* chunk) {
    if (chunk) Mix_FreeChunk(chunk);
}

Mix_Music* MixerDevice::loadMusic(const std::string& path, std::string* outError) {
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) *outError = Mix_GetError();
    return music;
}

void MixerDevice::freeMusic(Mix_Music* music) {
    if (music) Mix_FreeMusic(music);
}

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
        std::lock_guard lock(_mutex);
        _channelOwner.resize(static_cast<size_t>(grown), -1);
    }
    int first = _channelCount;
    _channelCount = Mix_AllocateChannels(grown);
    return _channelCount > first ? first : -1;
}

int MixerDevice::playChunk(Mix_Chunk* chunk, bool loop, float volume, int owner, std::string* outError) {
    int channel = findFreeChannel();
    if (channel < 0) {
        *outError = "every mixer channel is in use";
        return -1;
    }
    {
        std::lock_guard lock(_mutex);
        _channelOwner[channel] = owner;
    }
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        *outError = Mix_GetError();
        std::lock_guard lock(_mutex);
        _channelOwner[channel] = -1;
        return -1;
    }
    return channel;
}

bool MixerDevice::playMusic(Mix_Music* music, bool loop, float volume, int owner, std::string* outError) {
    {
        std::lock_guard lock(_mutex);
        if (_musicOwner != -1) {
            *outError = "the music stream is busy";
            return false;
        }
        _musicOwner = owner;
    }
    Mix_VolumeMusic(mixerVolume(volume));
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        *outError = Mix_GetError();
        std::lock_guard lock(_mutex);
        _musicOwner = -1;
        return false;
    }
    return true;
}

bool MixerDevice::isMusicBusy() {
    std::lock_guard lock(_mutex);
    return _musicOwner != -1;
}

void MixerDevice::haltChannel(int channel) {
    if (channel < 0 || channel >= _channelCount) return;
    {
        std::lock_guard lock(_mutex);
        _channelOwner[channel] = -1;
    }
    Mix_HaltChannel(channel);
}

void MixerDevice::haltMusic() {
    {
        std::lock_guard lock(_mutex);
        _musicOwner = -1;
    }
    Mix_HaltMusic();
}

void MixerDevice::pauseChannel(int channel) {
    if (channel >= 0 && channel < _channelCount) Mix_Pause(channel);
}

void MixerDevice::resumeChannel(int channel) {
    if (channel >= 0 && channel < _channelCount) Mix_Resume(channel);
}

void MixerDevice::setChannelVolume(int channel, float volume) {
    if (channel >= 0 && channel < _channelCount) Mix_Volume(channel, mixerVolume(volume));
}

void MixerDevice::pauseMusic() {
    Mix_PauseMusic();
}

void MixerDevice::resumeMusic() {
    Mix_ResumeMusic();
}

void MixerDevice::setMusicVolume(float volume) {
    Mix_VolumeMusic(mixerVolume(volume));
}

void MixerDevice::takeFinished(std::vector<int>* outOwners) {
    outOwners->clear();
    std::lock_guard lock(_mutex);
    for (auto [owner, channel] : _finished) {
        if (channel >= 0) {
            if (_channelOwner[channel] != owner) continue;  // stopped meanwhile
            _channelOwner[channel] = -1;
        } else {
            if (_musicOwner != owner) continue;
            _musicOwner = -1;
        }
        outOwners->push_back(owner);
    }
    _finished.clear();
}

void SDLCALL MixerDevice::onChannelFinished(int channel) {
    MixerDevice& device = instance();
    std::lock_guard lock(device._mutex);
    if (channel < 0 || static_cast<size_t>(channel) >= device._channelOwner.size()) return;
    int owner = device._channelOwner[channel];
    if (owner != -1) device._finished.emplace_back(owner, channel);
}

void SDLCALL MixerDevice::onMusicFinished() {
    MixerDevice& device = instance();
    std::lock_guard lock(device._mutex);
    if (device._musicOwner != -1) device._finished.emplace_back(device._musicOwner, -1);
}

}  // namespace engine
