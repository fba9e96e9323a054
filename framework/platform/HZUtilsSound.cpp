/*
 * Plays effects and one looping music track through AudioEngine, with its own records kept in a
 * single SoundState. An effect is resolved from key to index to path, and both the mute-aware and
 * the forced play calls end in playEffectForceByIndex, so an effect must be added before it can be
 * played by key. The music id is remembered because the calls that act on all effects pass it as
 * the exception. Mute values come from UserDefault on first use and are then served from memory,
 * so changes have to go through the setters here.
 */
#include "framework/platform/HZUtilsSound.h"

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

using engine::AudioEngine;
using engine::AudioState;

namespace {

constexpr const char* kTag = "HZUtils";
constexpr const char* kMusicMuteKey = "isBGMusicMute";
constexpr const char* kEffectMuteKey = "isEffectMute";

struct SoundState {
    // Parallel lists: entry i of one belongs to entry i of the other.
    std::vector<std::string> effectKeys;
    std::vector<std::string> effectFiles;

    std::string musicFile;
    int musicId = AudioEngine::kInvalidId;
    // True from playBackgroundMusic until stopBackgroundMusic, so it stays true while the music is
    // paused or muted.
    bool musicPlaying = false;
    // The volume asked for, not the one heard: it keeps its value during a mute so that unmuting
    // can restore it.
    float musicVolume = 1.0f;

    // -1: not read from the stored settings yet.
    int musicMute = -1;
    int effectMute = -1;
};

SoundState& state() {
    static SoundState sound;
    return sound;
}

// "sound/click.mp3" gives "click". A dot counts only after the last slash, so "v1.2/click" also
// gives "click" and is not cut inside the folder name.
std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < start) return path.substr(start);
    return path.substr(start, dot - start);
}

// A stored id can outlive its instance, so the engine's state is asked as well as the id compared.
bool isValid(int id) {
    return id != AudioEngine::kInvalidId && AudioEngine::getState(id) != AudioState::Error;
}

// A setting that was never stored reads as 0, not muted; the callers treat only 1 as muted.
int readMute(int* cache, const char* key) {
    if (*cache == -1) *cache = engine::UserDefault::getInstance()->getIntegerForKey(key, 0);
    return *cache;
}

void storeMute(int* cache, const char* key, bool mute) {
    *cache = mute ? 1 : 0;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setIntegerForKey(key, *cache);
    settings->flush();
}

}  // namespace

// --- effect table ---------------------------------------------------------------------------------

void HZUtilsSound::addEffect(const std::string& key, const std::string& path) {
    if (path.empty() || !engine::FileUtils::getInstance()->isFileExist(path)) {
        ENGINE_LOGD(kTag, "WARNING addEffect: Not found sound file: %s", path.c_str());
        return;
    }
    // Both lists grow together here and are emptied together in clearEffect; an index is only
    // meaningful while they have equal length.
    SoundState& sound = state();
    sound.effectKeys.push_back(key);
    sound.effectFiles.push_back(path);
    AudioEngine::preload(path);
}

void HZUtilsSound::addEffect(const std::string& path) {
    addEffect(baseName(path), path);
}

// Only base names are compared: after "a/click.mp3", a call with "b/click.ogg" is skipped because
// both have the key "click". A file that was not found left no entry, so a later call tries it
// again.
void HZUtilsSound::addEffectOnce(const std::string& path) {
    if (getEffectIndexByKey(baseName(path)) >= 0) return;
    addEffect(path);
}

int HZUtilsSound::getEffectIndexByKey(const std::string& key) {
    const std::vector<std::string>& keys = state().effectKeys;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return static_cast<int>(i);
    }
    return -1;
}

std::string HZUtilsSound::getEffectFileNameByKey(const std::string& key) {
    int index = getEffectIndexByKey(key);
    return index < 0 ? std::string() : state().effectFiles[static_cast<size_t>(index)];
}

int HZUtilsSound::getEffectCount() {
    return static_cast<int>(state().effectKeys.size());
}

void HZUtilsSound::releaseEffectByKey(const std::string& key) {
    int index = getEffectIndexByKey(key);
    if (index >= 0) AudioEngine::uncache(state().effectFiles[static_cast<size_t>(index)]);
}

void HZUtilsSound::releaseEffect(const std::string& path) {
    if (!path.empty()) AudioEngine::uncache(path);
}

void HZUtilsSound::clearEffect() {
    SoundState& sound = state();
    // Uncache first, while the list still names the files. Indexes obtained earlier are stale once
    // the lists are cleared.
    for (const std::string& file : sound.effectFiles) AudioEngine::uncache(file);
    sound.effectKeys.clear();
    sound.effectFiles.clear();
}

// --- effects -----------------------------------------------------------------------------------------

int HZUtilsSound::playEffect(const std::string& key, bool loop, float volume) {
    return playEffectByIndex(getEffectIndexByKey(key), loop, volume);
}

int HZUtilsSound::playEffectByIndex(int index, bool loop, float volume) {
    // A mute stored by an earlier run has not gone through setIsEffectMute in this one, so the
    // factor is set to 0 here before the effect starts. The effect still starts and returns its
    // id, only silently.
    if (getIsEffectMute()) AudioEngine::setAllVolumeValue(0.0f);
    return playEffectForceByIndex(index, loop, volume);
}

int HZUtilsSound::playEffectForce(const std::string& key, bool loop, float volume) {
    return playEffectForceByIndex(getEffectIndexByKey(key), loop, volume);
}

int HZUtilsSound::playEffectForceByIndex(int index, bool loop, float volume) {
    const SoundState& sound = state();
    // An unknown key arrives here as -1 from getEffectIndexByKey and is turned away by this test.
    if (index < 0 || static_cast<size_t>(index) >= sound.effectFiles.size()) return AudioEngine::kInvalidId;
    // The last argument is false so that the effect obeys the global volume factor; the music
    // passes true to stay outside it.
    return AudioEngine::play(sound.effectFiles[static_cast<size_t>(index)], loop, volume, false);
}

void HZUtilsSound::stopEffect(int id) {
    AudioEngine::stop(id);
}

void HZUtilsSound::pauseEffect(int id) {
    AudioEngine::pause(id);
}

void HZUtilsSound::resumeEffect(int id) {
    AudioEngine::resume(id);
}

void HZUtilsSound::stopAllEffect() {
    AudioEngine::stopAllExcept(state().musicId);
}

void HZUtilsSound::pauseAllEffect() {
    AudioEngine::pauseAllExcept(state().musicId);
}

void HZUtilsSound::resumeAllEffect() {
    AudioEngine::resumeAllExcept(state().musicId);
}

// An instance that is still Initializing counts as playing, so a freshly started effect is not
// reported as finished.
bool HZUtilsSound::isEffectPlaying(int id) {
    AudioState current = AudioEngine::getState(id);
    return current == AudioState::Initializing || current == AudioState::Playing;
}

bool HZUtilsSound::isEffectPaused(int id) {
    return AudioEngine::getState(id) == AudioState::Paused;
}

bool HZUtilsSound::isEffectPlayingOrPaused(int id) {
    return AudioEngine::getState(id) != AudioState::Error;
}

void HZUtilsSound::pauseSound3x() {
    AudioEngine::pauseAll();
}

void HZUtilsSound::resumeSound() {
    AudioEngine::resumeAll();
}

// --- background music --------------------------------------------------------------------------------

int HZUtilsSound::playBackgroundMusic(const std::string& path, float volume) {
    SoundState& sound = state();
    // The same path alone is not enough: if the earlier instance has ended or failed, the music is
    // started again. On the early return the new volume is not applied, and paused music stays
    // paused.
    if (path == sound.musicFile && isValid(sound.musicId)) {
        AudioState current = AudioEngine::getState(sound.musicId);
        if (current == AudioState::Playing || current == AudioState::Paused) return sound.musicId;
    }
    sound.musicFile = path;
    sound.musicPlaying = true;
    sound.musicVolume = volume;
    float playVolume = getIsBGMusicMute() ? 0.0f : volume;
    // The old instance must be stopped before musicId is overwritten, since this is the only
    // record of its id.
    if (isValid(sound.musicId)) AudioEngine::stop(sound.musicId);
    sound.musicId = AudioEngine::play(path, true, playVolume, true);
    return sound.musicId;
}

void HZUtilsSound::stopBackgroundMusic() {
    SoundState& sound = state();
    if (isValid(sound.musicId)) AudioEngine::stop(sound.musicId);
    sound.musicId = AudioEngine::kInvalidId;
    sound.musicPlaying = false;
    sound.musicFile.clear();
}

// While muted, the volume is only remembered: setting 0.5 now is heard once
// setIsBGMusicMute(false) applies musicVolume.
void HZUtilsSound::setBackgroundMusicVolume(float volume) {
    SoundState& sound = state();
    sound.musicVolume = volume;
    if (!getIsBGMusicMute() && isValid(sound.musicId)) AudioEngine::setVolume(sound.musicId, volume, true);
}

float HZUtilsSound::getBackgroundMusicVolume() {
    return state().musicVolume;
}

void HZUtilsSound::pauseBackgroundMusic() {
    if (isValid(state().musicId)) AudioEngine::pause(state().musicId);
}

void HZUtilsSound::resumeBackgroundMusic() {
    if (isValid(state().musicId)) AudioEngine::resume(state().musicId);
}

int HZUtilsSound::getBackgroundMusicId() {
    return state().musicId;
}

// The reference is to the live state, so its text changes with the next play or stop; copy it to
// keep the name.
const std::string& HZUtilsSound::getBackgroundMusicFile() {
    return state().musicFile;
}

// --- mute switches -----------------------------------------------------------------------------------

bool HZUtilsSound::getIsBGMusicMute() {
    return readMute(&state().musicMute, kMusicMuteKey) == 1;
}

bool HZUtilsSound::getIsEffectMute() {
    return readMute(&state().effectMute, kEffectMuteKey) == 1;
}

void HZUtilsSound::setIsBGMusicMute(bool mute) {
    SoundState& sound = state();
    // Before the first read the cache is -1 and matches neither value, so the first call goes on
    // to store the setting.
    if (sound.musicMute == (mute ? 1 : 0)) return;
    storeMute(&sound.musicMute, kMusicMuteKey, mute);
    if (sound.musicPlaying && isValid(sound.musicId)) {
        AudioEngine::setVolume(sound.musicId, mute ? 0.0f : sound.musicVolume, true);
    }
}

void HZUtilsSound::setIsEffectMute(bool mute) {
    SoundState& sound = state();
    if (sound.effectMute == (mute ? 1 : 0)) return;
    storeMute(&sound.effectMute, kEffectMuteKey, mute);
    // Passing musicId leaves the music's volume alone. Unmuting puts the factor back to 1.
    AudioEngine::setAllVolume(mute ? 0.0f : 1.0f, sound.musicId);
}
