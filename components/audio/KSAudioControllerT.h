#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdlib.h>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "framework/platform/HZUtils.h"

// The playing state of one sound key.
struct ConParam {
    static constexpr int kReady = 0;
    static constexpr int kDelayed = 1;      // waiting for its delay
    static constexpr int kLimited = 2;      // playing until its duration runs out
    static constexpr int kUnlimited = 3;    // started without a limit, finished or stopped

    int audioId = -1;
    float durationLeft = 0.0f;
    float delayLeft = 0.0f;
    // The name the chosen file is registered under with the sound utilities (its base name).
    std::string effectName = "none";
    bool loop = true;
    int state = kReady;
    float volume = 1.0f;
};

// Sounds by key: a key names a row of a sound table (row type T), the controller chooses one
// of the row's files, registers and preloads it once, starts it (after a delay), cuts it
// (after a duration) and refuses it while a conflicting key still plays.
//
// T supplies `static const T* find(const std::string& key)` (nullptr when the key is not in
// the table) and the fields fileList, playMode, duration, delay, loop, blockedBy, volume.
//
// The 0.1 s tick is scheduled on the director's scheduler by the first play and stays until
// shutdown(), which the application calls when it ends: the controller is a process-wide
// object, and at static destruction the scheduler may be gone, so its destructor touches no
// scheduler. Main loop only.
template <class T>
class KSAudioControllerT : public engine::Ref {
public:
    static constexpr const char* kTickKey = "KSAudioController.tick";
    static constexpr float kTickInterval = 0.1f;

    KSAudioControllerT() = default;
    ~KSAudioControllerT() override = default;

    // The audio id, or -1 when nothing started (unknown key, blocked, delayed start).
    int play(const std::string& key) {
        const T* row = T::find(key);
        if (!row) return -1;
        return play(key, row->duration, row->delay, row->loop, row, row->volume);
    }

    int play(const std::string& key, float duration, float delay, bool loop, const T* row, float volume) {
        startTicking();
        if (!row) row = T::find(key);
        if (!row) return -1;
        if (!row->blockedBy.empty()) {
            std::vector<std::string> blockers;
            split(row->blockedBy, ',', blockers);
            for (const std::string& blocker : blockers) {
                auto found = conParams.find(blocker);
                if (found == conParams.end()) continue;
                const ConParam& other = *found->second;
                if (other.state == ConParam::kLimited || HZUtils::isEffectPlayingOrPaused(other.audioId)) return -1;
            }
        }
        preloadOne(key);
        std::string path = getSoundFilePath(key, row);
        ConParam* cp = getFreeConParam(key);
        int state = delay > 0.0f ? ConParam::kDelayed : (duration > 0.0f ? ConParam::kLimited : ConParam::kReady);
        cp->effectName = baseName(path);
        cp->durationLeft = duration;
        cp->delayLeft = delay;
        cp->loop = loop;
        cp->volume = volume;
        cp->state = state;
        if (state == ConParam::kReady) {
            cp->audioId = HZUtils::playEffect(cp->effectName, loop, volume);
            cp->state = ConParam::kUnlimited;
        } else if (state == ConParam::kLimited) {
            cp->audioId = HZUtils::playEffect(cp->effectName, loop, volume);
        }
        return cp->audioId;
    }

    // Volume -1: the row's. A key that is not in the table does nothing.
    void playBackgroundMusic(const std::string& key, float volume = -1.0f) {
        const T* row = T::find(key);
        if (!row) return;
        if (volume == -1.0f) volume = row->volume;
        HZUtils::playBackgroundMusic(getSoundFilePath(key, nullptr), volume);
    }

    void stop(const std::string& key) {
        auto found = conParams.find(key);
        if (found == conParams.end()) return;
        found->second->state = ConParam::kUnlimited;
        HZUtils::stopEffect(found->second->audioId);
    }

    // A duration-limited sound counts as playing until it is cut.
    bool isPlaying(const std::string& key) const {
        auto found = conParams.find(key);
        if (found == conParams.end()) return false;
        if (found->second->state == ConParam::kLimited) return true;
        return HZUtils::isEffectPlaying(found->second->audioId);
    }

    // Registers and preloads every file of the key once (until releaseAll).
    void preloadOne(const std::string& key) {
        if (conParams.count(key)) return;
        const T* row = T::find(key);
        if (!row) return;
        getFreeConParam(key);
        std::vector<std::string> files;
        split(row->fileList, ':', files);
        for (const std::string& path : files) {
            if (preloadedFiles.insert(path).second) HZUtils::addEffect(path);
        }
    }

    // The file for the next playing of `key` (advances its choice state); "" for a key that
    // is not in the table.
    std::string getSoundFilePath(const std::string& key, const T* row) {
        if (!row) row = T::find(key);
        if (!row) return std::string();
        std::vector<std::string> files;
        split(row->fileList, ':', files);
        const int count = static_cast<int>(files.size());
        const int r = static_cast<int>(lrand48() % count);
        if (row->playMode == "Order") {
            auto found = lastIndex.find(key);
            if (found == lastIndex.end()) {
                lastIndex[key] = 0;
                return files[0];
            }
            int next = found->second + 1;
            if (next >= count) next = 0;
            found->second = next;
            return files[next];
        }
        if (row->playMode == "NoRepetitionRandom") {
            auto found = lastIndex.find(key);
            if (found == lastIndex.end()) {
                lastIndex[key] = r;
                return files[r];
            }
            if (count < 2) return files[r];
            std::vector<int> others;
            for (int i = 0; i < count; ++i) {
                if (i != found->second) others.push_back(i);
            }
            int chosen = others[static_cast<size_t>(lrand48() % static_cast<long>(others.size()))];
            found->second = chosen;
            return files[chosen];
        }
        return files[r];
    }

    ConParam* getFreeConParam(const std::string& key) {
        std::unique_ptr<ConParam>& slot = conParams[key];
        if (!slot) slot = std::make_unique<ConParam>();
        return slot.get();
    }

    // The pieces between occurrences of `separator`: "a:b" → a, b; "a:" → a, ""; "" → "".
    static void split(const std::string& text, char separator, std::vector<std::string>& out) {
        size_t start = 0;
        while (true) {
            size_t at = text.find(separator, start);
            if (at == std::string::npos) {
                out.push_back(text.substr(start));
                return;
            }
            out.push_back(text.substr(start, at - start));
            start = at + 1;
        }
    }

    void tick(float dt) {
        for (auto& [key, cp] : conParams) {
            if (cp->state == ConParam::kDelayed) {
                cp->delayLeft -= dt;
                if (cp->delayLeft <= 0.0f) {
                    cp->audioId = HZUtils::playEffect(cp->effectName, cp->loop, cp->volume);
                    cp->state = cp->durationLeft <= 0.0f ? ConParam::kUnlimited : ConParam::kLimited;
                }
            } else if (cp->state == ConParam::kLimited) {
                cp->durationLeft -= dt;
                if (cp->durationLeft < 0.0f) {
                    HZUtils::stopEffect(cp->audioId);
                    cp->state = ConParam::kUnlimited;
                }
            }
        }
    }

    // Every sound stopped, every key and registration forgotten. The tick stays scheduled.
    void releaseAll() {
        for (auto& [key, cp] : conParams) cp->state = ConParam::kUnlimited;
        HZUtils::stopAllEffect();
        conParams.clear();
        HZUtils::clearEffect();
        preloadedFiles.clear();
        lastIndex.clear();
    }

    // Application shutdown: the tick leaves the scheduler it was scheduled on while that
    // scheduler still exists. A later play schedules it again.
    void shutdown() {
        if (ticking && _scheduler) _scheduler->unschedule(kTickKey, this);
        ticking = false;
        _scheduler = nullptr;
    }

    bool isTicking() const { return ticking; }
    const ConParam* findConParam(const std::string& key) const {
        auto found = conParams.find(key);
        return found == conParams.end() ? nullptr : found->second.get();
    }
    size_t getConParamCount() const { return conParams.size(); }
    bool isFilePreloaded(const std::string& path) const { return preloadedFiles.count(path) != 0; }

private:
    void startTicking() {
        if (ticking) return;
        HZUtils::randomize();
        _scheduler = engine::Director::getInstance()->getScheduler();
        _scheduler->schedule([this](float dt) { tick(dt); }, this, kTickInterval, false, kTickKey);
        ticking = true;
    }

    static std::string baseName(const std::string& path) {
        size_t slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }

    std::map<std::string, std::unique_ptr<ConParam>> conParams;
    std::set<std::string> preloadedFiles;
    std::map<std::string, int> lastIndex;
    bool ticking = false;
    engine::Scheduler* _scheduler = nullptr;
};
