/*
 * Surrounds a test with everything the game reaches outside itself and puts it back afterwards.
 * GameTest finds the asset pack, points the file and settings singletons at it and at a temporary
 * folder, starts audio and installs the recording platform. A test then runs game code and looks
 * at the recorded requests, or creates a LogLines to catch log output. The singletons are shared
 * by the whole process, so they are reset both before and after each test.
 */
#pragma once

// The game's tests: the real engine headless on the virtual clock, the generated asset pack
// as the resource root, stored settings in a fresh folder, the SDL dummy audio driver and a
// platform side that records every bridge request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/base/Common.h"
#include "app/config/ConfigLanguageSetting.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "framework/platform/HZBridgeTransport.h"
#include "framework/platform/HZUtils.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

namespace game_test {

// An unset or empty variable falls back to the current directory. The closing slash is part of the
// result, as callers append names directly, such as "game" in packPresent.
inline std::string packRoot() {
    const char* dir = std::getenv("TAMVO_BINARY_DIR");
    std::filesystem::path base = (dir && *dir) ? std::filesystem::path(dir) : std::filesystem::current_path();
    return std::filesystem::absolute(base / "assets").string() + "/";
}

inline bool packPresent() {
    // With the error code, a path that cannot be examined gives false instead of an exception.
    std::error_code ec;
    return std::filesystem::is_directory(packRoot() + "game", ec);
}

// Records every bridge request and answers text requests from a table.
class RecordingPlatform : public HZBridgeTransport {
public:
    struct Request {
        int action;
        std::string text;
    };
    void voidCall(int action, const std::string& text) override { requests.push_back({action, text}); }
    // The callback's number is dropped and nothing is ever called back; a test that needs the
    // reply has to deliver it itself.
    void voidCallWithCallback(int action, int, const std::string& text) override { requests.push_back({action, text}); }
    // The request is recorded even when the table has no answer for its action; the caller then
    // gets an empty string.
    std::string stringCall(int action, const std::string& text) override {
        requests.push_back({action, text});
        auto found = answers.find(action);
        return found == answers.end() ? std::string() : found->second;
    }
    // Returns copies in the order of the calls, so later requests do not alter a result already
    // taken.
    std::vector<Request> with(int action) const {
        std::vector<Request> out;
        for (const Request& r : requests) {
            if (r.action == action) out.push_back(r);
        }
        return out;
    }
    std::vector<Request> requests;
    std::map<int, std::string> answers;
};

// Log lines as "tag" + text.
class LogLines {
public:
    struct Line {
        std::string tag;
        std::string text;
    };
    LogLines() {
        // The sink holds this object's address, so the object must stay where it is until its
        // destructor has removed the sink.
        engine::logSetSink([this](engine::LogPriority, const std::string& tag, const std::string& text) {
            lines.push_back({tag, text});
        });
    }
    ~LogLines() { engine::logSetSink({}); }
    // Both tag and text must match in full; contains needs the full tag but accepts any part of
    // the text.
    int count(const std::string& tag, const std::string& text) const {
        int n = 0;
        for (const Line& line : lines) n += (line.tag == tag && line.text == text) ? 1 : 0;
        return n;
    }
    bool contains(const std::string& tag, const std::string& part) const {
        for (const Line& line : lines) {
            if (line.tag == tag && line.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<Line> lines;
};

// A harness with the game's environment around it.
class GameTest : public engine::test::HarnessTest {
protected:
    void SetUp() override {
        // The skip leaves SetUp before anything is started, but GoogleTest still calls TearDown,
        // which therefore makes the same check and returns.
        if (!packPresent()) GTEST_SKIP() << "the asset pack is missing: " << packRoot();
        engine::test::HarnessTest::SetUp();
        // The old instance goes first, so both paths are set on a new one. Settings and language
        // are dropped after that and will be read again under the new paths.
        engine::FileUtils::destroyInstance();
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(packRoot());
        engine::FileUtils::getInstance()->setWritablePath(temp.path());
        engine::UserDefault::destroyInstance();
        ConfigLanguageSetting::release();
        ASSERT_TRUE(engine::AudioEngine::lazyInit());
        HZUtils::setIsEffectMute(false);
        HZUtils::setIsBGMusicMute(false);
        HZUtilsBridge::reset();
        HZBridgeTransport::install(&platform);
    }
    void TearDown() override {
        if (!packPresent()) return;
        // Sounds are released while the audio engine still runs; it is ended further down.
        Common::sound.releaseAll();
        Common::sound.shutdown();
        HZUtils::stopBackgroundMusic();
        HZUtils::releaseLastScreenShot();
        engine::test::HarnessTest::TearDown();
        // The platform is a member of this fixture and dies with it, so the bridge must let go of
        // its address here.
        HZBridgeTransport::install(nullptr);
        HZUtilsBridge::reset();
        engine::AudioEngine::end();
        engine::UserDefault::destroyInstance();
        ConfigLanguageSetting::release();
        engine::FileUtils::destroyInstance();
    }

    engine::test::TempFolder temp;
    RecordingPlatform platform;
};

}  // namespace game_test
