// The bridge's JNI side under a real Java VM. The VM is started through the invocation API
// with -Xcheck:jni; the Java class hz.utils.HZUtils (tests/java) plays the platform side and
// its native methods are bound to the library's exported entries.

#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/GameApp.h"
#include "app/base/Common.h"
#include "app/config/ConfigLanguageSetting.h"
#include "engine/base/Log.h"
#include "engine/events/EventCustom.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "framework/platform/HZBridgeTransport.h"
#include "framework/platform/HZUtilsBridge.h"
#include "platform/android/JniBridgeTransport.h"
#include "platform/android/JniEntries.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/support/Harness.h"
#include "tests/support/TempFolder.h"

using tamvo::android::JniBridgeTransport;

#if defined(__SANITIZE_ADDRESS__)
// The VM runs until the process ends and is never torn down, so what it allocated for itself
// is still held at exit. The bridge's own leaks are checked without a VM, in the framework's
// bridge tests.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjimage.so\nleak:libzip.so\n";
}
#endif

namespace {

constexpr int kThrowingAction = 9999;  // HZUtils.THROWING_ACTION

struct JavaVMStart {
    JNIEnv* env = nullptr;
    jclass platform = nullptr;  // global reference
    jint loadVersion = 0;
    std::string failure;
};

// One VM per process (a VM cannot be created twice), made by the first test that needs it.
const JavaVMStart& javaVM() {
    static JavaVMStart start = [] {
        JavaVMStart result;
        std::string classPath = std::string("-Djava.class.path=") + TAMVO_JAVA_CLASSES;
        JavaVMOption options[2];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs arguments{};
        arguments.version = JNI_VERSION_1_6;
        arguments.nOptions = 2;
        arguments.options = options;
        arguments.ignoreUnrecognized = JNI_FALSE;
        JavaVM* vm = nullptr;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&result.env), &arguments) != JNI_OK) {
            result.failure = "JNI_CreateJavaVM failed";
            result.env = nullptr;
            return result;
        }
        // What the VM does when the app loads the library.
        result.loadVersion = JNI_OnLoad(vm, nullptr);
        JNIEnv* env = result.env;
        jclass found = env->FindClass("hz/utils/HZUtils");
        if (!found) {
            env->ExceptionClear();
            result.failure = "hz.utils.HZUtils not on the class path " TAMVO_JAVA_CLASSES;
            return result;
        }
        result.platform = static_cast<jclass>(env->NewGlobalRef(found));
        env->DeleteLocalRef(found);
        // The Java declarations must match the entries' signatures, or registering fails.
        JNINativeMethod natives[] = {
            {const_cast<char*>("cppcallback"), const_cast<char*>("(ILjava/lang/String;I)V"),
             reinterpret_cast<void*>(&Java_hz_utils_HZUtils_cppcallback)},
            {const_cast<char*>("javaActionRetString"), const_cast<char*>("(I)Ljava/lang/String;"),
             reinterpret_cast<void*>(&Java_hz_utils_HZUtils_javaActionRetString)},
            {const_cast<char*>("nativeInit"), const_cast<char*>("(Ljava/lang/Object;)V"),
             reinterpret_cast<void*>(&Java_hz_utils_HZUtils_nativeInit)},
        };
        if (env->RegisterNatives(result.platform, natives, 3) != JNI_OK) {
            env->ExceptionClear();
            result.failure = "RegisterNatives: the Java natives do not match the entries";
        }
        return result;
    }();
    return start;
}

// The test's handle on the Java platform side. Every call frees its local references, so the
// only references left behind are the ones the bridge itself would leak.
class JavaSide {
public:
    JavaSide(JNIEnv* env, jclass platform) : _env(env), _class(platform) {}

    void reset() { callVoid("reset", "()V"); }
    void setTextAnswer(int action, const std::u16string* answer) { setAnswer("setTextAnswer", action, answer); }
    void setCallbackAnswer(int action, const std::u16string& answer) {
        setAnswer("setCallbackAnswer", action, &answer);
    }
    int runQueuedCallbacks() { return callInt("runQueuedCallbacks", "()I"); }
    int requestCount() { return callInt("requestCount", "()I"); }
    // The activity's call of the library's initialisation entry, through the VM.
    void nativeInit() {
        _env->CallStaticVoidMethod(_class, _env->GetStaticMethodID(_class, "nativeInit", "(Ljava/lang/Object;)V"),
                                   nullptr);
        check("nativeInit");
    }
    std::string requestMethod(int index) { return callString("requestMethod", index); }
    int requestAction(int index) { return callIntAt("requestAction", index); }
    int requestTag(int index) { return callIntAt("requestTag", index); }
    std::string requestText(int index) { return callString("requestText", index); }
    std::string requestTextUnits(int index) { return callString("requestTextUnits", index); }
    bool requestOnCallingThread(int index) {
        jmethodID method = _env->GetStaticMethodID(_class, "requestOnCallingThread", "(I)Z");
        bool result = _env->CallStaticBooleanMethod(_class, method, index) == JNI_TRUE;
        check("requestOnCallingThread");
        return result;
    }

    // Calls the native methods the way the platform side does, through the VM's binding.
    void cppcallback(int code, const std::u16string& text, int action) {
        _env->PushLocalFrame(4);
        jstring string = _env->NewString(reinterpret_cast<const jchar*>(text.data()), static_cast<jsize>(text.size()));
        jmethodID method = _env->GetStaticMethodID(_class, "cppcallback", "(ILjava/lang/String;I)V");
        _env->CallStaticVoidMethod(_class, method, code, string, action);
        check("cppcallback");
        _env->PopLocalFrame(nullptr);
    }
    std::string javaActionRetStringUnits(int code) {
        _env->PushLocalFrame(4);
        jmethodID method = _env->GetStaticMethodID(_class, "javaActionRetString", "(I)Ljava/lang/String;");
        auto answer = static_cast<jstring>(_env->CallStaticObjectMethod(_class, method, code));
        check("javaActionRetString");
        std::string units = unitsOf(answer);
        _env->PopLocalFrame(nullptr);
        return units;
    }

private:
    // The test's own calls check for exceptions as -Xcheck:jni demands, so its warnings can
    // only come from the bridge.
    void check(const char* operation) {
        if (!_env->ExceptionCheck()) return;
        _env->ExceptionDescribe();
        _env->ExceptionClear();
        ADD_FAILURE() << "the Java side threw in " << operation;
    }
    std::string unitsOf(jstring string) {
        if (!string) return "null";
        std::string units;
        jsize length = _env->GetStringLength(string);
        const jchar* chars = _env->GetStringChars(string, nullptr);
        for (jsize i = 0; i < length; ++i) {
            char unit[16];
            std::snprintf(unit, sizeof unit, "%sU+%04X", i ? " " : "", static_cast<unsigned>(chars[i]));
            units += unit;
        }
        _env->ReleaseStringChars(string, chars);
        return units;
    }
    void callVoid(const char* name, const char* signature) {
        _env->CallStaticVoidMethod(_class, _env->GetStaticMethodID(_class, name, signature));
        check(name);
    }
    int callInt(const char* name, const char* signature) {
        int result = _env->CallStaticIntMethod(_class, _env->GetStaticMethodID(_class, name, signature));
        check(name);
        return result;
    }
    int callIntAt(const char* name, int index) {
        int result = _env->CallStaticIntMethod(_class, _env->GetStaticMethodID(_class, name, "(I)I"), index);
        check(name);
        return result;
    }
    std::string callString(const char* name, int index) {
        _env->PushLocalFrame(4);
        jmethodID method = _env->GetStaticMethodID(_class, name, "(I)Ljava/lang/String;");
        auto text = static_cast<jstring>(_env->CallStaticObjectMethod(_class, method, index));
        check(name);
        std::string result = text ? tamvo::android::platformStringToUtf8(_env, text) : std::string("null");
        _env->PopLocalFrame(nullptr);
        return result;
    }
    void setAnswer(const char* name, int action, const std::u16string* answer) {
        _env->PushLocalFrame(4);
        jstring string =
            answer ? _env->NewString(reinterpret_cast<const jchar*>(answer->data()), static_cast<jsize>(answer->size()))
                   : nullptr;
        _env->CallStaticVoidMethod(_class, _env->GetStaticMethodID(_class, name, "(ILjava/lang/String;)V"), action,
                                   string);
        check(name);
        _env->PopLocalFrame(nullptr);
    }

    JNIEnv* _env;
    jclass _class;
};

// Collects what the VM writes to standard output (where -Xcheck:jni reports misuse).
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        _file = std::tmpfile();
        _saved = ::dup(STDOUT_FILENO);
        ::dup2(::fileno(_file), STDOUT_FILENO);
    }
    ~StdoutCapture() { stop(); }
    std::string stop() {
        if (_saved < 0) return _text;
        std::fflush(stdout);
        ::dup2(_saved, STDOUT_FILENO);
        ::close(_saved);
        _saved = -1;
        std::rewind(_file);
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, _file)) > 0) _text.append(buffer, got);
        std::fclose(_file);
        return _text;
    }

private:
    std::FILE* _file = nullptr;
    int _saved = -1;
    std::string _text;
};

class JvmBridgeTest : public engine::test::HarnessTest {
protected:
    void SetUp() override {
        HarnessTest::SetUp();
        const JavaVMStart& vm = javaVM();
        ASSERT_NE(vm.env, nullptr) << "the Java VM did not start: " << vm.failure;
        ASSERT_TRUE(vm.failure.empty()) << vm.failure;
        _java = new JavaSide(vm.env, vm.platform);
        _java->reset();
        HZUtilsBridge::reset();
        HZBridgeTransport::install(&JniBridgeTransport::instance());
    }
    void TearDown() override {
        HZUtilsBridge::reset();
        HZBridgeTransport::install(nullptr);
        delete _java;
        HarnessTest::TearDown();
    }
    JNIEnv* env() const { return javaVM().env; }
    JavaSide& java() { return *_java; }

private:
    JavaSide* _java = nullptr;
};

TEST_F(JvmBridgeTest, LibraryLoadInstallsTheJniTransport) {
    EXPECT_GE(javaVM().loadVersion, JNI_VERSION_1_6);
    EXPECT_NE(JniBridgeTransport::instance().getJavaVM(), nullptr);
}

// Each of the three platform methods is called for real, by name and signature; a wrong name
// or signature would leave the Java side without the request.
TEST_F(JvmBridgeTest, EachPlatformMethodIsCalledWithItsArguments) {
    std::u16string folder = u"/data/tmp/";
    java().setTextAnswer(40, &folder);

    HZUtilsBridge::openURL("https://example.org/?a=1|b");
    HZUtilsBridge::showMessageYesNo("Title", "Message", 7, [](int, const std::string&) {});
    std::string answer = HZUtilsBridge::getTemporaryFolderPath();

    ASSERT_EQ(java().requestCount(), 3);
    struct Expected {
        const char* method;
        int action;
        int tag;
        const char* text;
    };
    const Expected expected[] = {
        {"cpp_actionvoid", 1, 0, "https://example.org/?a=1|b"},
        {"cpp_actionvoid_callback", 3, 7, "Title|Message"},
        {"cpp_action_retstring", 40, 0, ""},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(java().requestMethod(i), expected[i].method);
        EXPECT_EQ(java().requestAction(i), expected[i].action);
        EXPECT_EQ(java().requestTag(i), expected[i].tag);
        EXPECT_EQ(java().requestText(i), expected[i].text);
        EXPECT_TRUE(java().requestOnCallingThread(i));
    }
    EXPECT_EQ(answer, "/data/tmp/");
}

TEST_F(JvmBridgeTest, TextsCrossAsUtf16BothWays) {
    HZUtilsBridge::umengEvent1("Hund", "🐶 狗");
    HZUtilsBridge::openURL("bad \xff byte");
    ASSERT_EQ(java().requestCount(), 2);
    EXPECT_EQ(java().requestTextUnits(0), "U+0048 U+0075 U+006E U+0064 U+002C U+D83D U+DC36 U+0020 U+72D7");
    EXPECT_EQ(java().requestTextUnits(1), "U+0062 U+0061 U+0064 U+0020 U+FFFD U+0020 U+0062 U+0079 U+0074 U+0065");

    std::u16string cat = u"Katze \U0001F431";
    java().setTextAnswer(33, &cat);
    EXPECT_EQ(HZUtilsBridge::getDeviceType(), "Katze 🐱");
}

TEST_F(JvmBridgeTest, NullAnswerFromThePlatformIsEmpty) {
    java().setTextAnswer(64, nullptr);
    EXPECT_EQ(HZUtilsBridge::callaction_retstr(64), "");
    EXPECT_FALSE(HZUtilsBridge::isNetworkAvailable());
    std::u16string yes = u"Y";
    java().setTextAnswer(64, &yes);
    EXPECT_TRUE(HZUtilsBridge::isNetworkAvailable());
}

// A callback request, the platform's answer through cppcallback on the main-loop thread, and
// the delivery one frame later.
TEST_F(JvmBridgeTest, CallbackAnswerRoundTripIsDeliveredOneFrameLater) {
    java().setCallbackAnswer(27, u"2");
    std::vector<std::pair<int, std::string>> answers;
    HZUtilsBridge::showMessage3Button(
        "Best photo", "Show us!", "Later", "Go", nullptr, 115,
        [&answers](int code, const std::string& text) { answers.emplace_back(code, text); });
    ASSERT_EQ(java().requestCount(), 1);
    EXPECT_EQ(java().requestMethod(0), "cpp_actionvoid_callback");
    EXPECT_EQ(java().requestAction(0), 27);
    EXPECT_EQ(java().requestTag(0), 115);
    EXPECT_EQ(java().requestText(0), "Best photo|Show us!|Later|Go");

    harness().step();
    EXPECT_TRUE(answers.empty()) << "the platform has not answered yet";
    EXPECT_EQ(java().runQueuedCallbacks(), 1);
    EXPECT_TRUE(answers.empty()) << "delivered inside cppcallback";
    harness().step();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::make_pair(115, std::string("2")));
}

TEST_F(JvmBridgeTest, NativeEntriesAnswerThroughTheVM) {
    int feature = HZUtilsBridge::addFeature({nullptr, [](int code, std::string* out) {
                                                 if (code != 77) return false;
                                                 *out = "étoile ★";
                                                 return true;
                                             }});
    EXPECT_EQ(java().javaActionRetStringUnits(77), "U+00E9 U+0074 U+006F U+0069 U+006C U+0065 U+0020 U+2605");
    EXPECT_EQ(java().javaActionRetStringUnits(78), "");
    HZUtilsBridge::removeFeature(feature);

    std::vector<std::string> values;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->addCustomEventListener("petChanged", [&values](engine::EventCustom* event) {
        values.push_back(*static_cast<std::string*>(event->getUserData()));
    });
    java().cppcallback(0, u"petChanged,\u72D7", 56);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0], "狗");
}

// A platform side that throws leaves no pending exception behind: the request is dropped,
// a text request answers "", and the next request goes through.
TEST_F(JvmBridgeTest, ThrowingPlatformSideIsCleared) {
    HZUtilsBridge::callaction_void(kThrowingAction, "a");
    EXPECT_FALSE(env()->ExceptionCheck());
    HZUtilsBridge::callaction_void_callback(kThrowingAction, 1, "b", nullptr);
    EXPECT_FALSE(env()->ExceptionCheck());
    EXPECT_EQ(HZUtilsBridge::callaction_retstr(kThrowingAction, "c"), "");
    EXPECT_FALSE(env()->ExceptionCheck());
    HZUtilsBridge::openURL("after");
    ASSERT_EQ(java().requestCount(), 4);
    EXPECT_EQ(java().requestText(3), "after");
}

// -Xcheck:jni warns once more than 32 local references are alive in the current frame, and
// when a JNI call is made with an exception pending. Many requests of every kind must leave
// it silent.
TEST_F(JvmBridgeTest, RequestsFreeTheirLocalReferences) {
    std::u16string answer = u"answer";
    java().setTextAnswer(18, &answer);
    StdoutCapture capture;
    for (int i = 0; i < 100; ++i) {
        HZUtilsBridge::openURL("https://example.org/");
        HZUtilsBridge::showMessage("Title", "Message");
        HZUtilsBridge::getFeedbackDetails();
        HZUtilsBridge::callaction_void(kThrowingAction, "");
    }
    std::string output = capture.stop();
    EXPECT_EQ(output.find("WARNING"), std::string::npos) << output;
    EXPECT_EQ(java().requestCount(), 400);
}

}  // namespace

namespace {

// The library entry creates the application object and nothing else: no scene, no stored
// setting, no sound, no platform request, no timer, until the engine calls the launch handler.
TEST_F(JvmBridgeTest, TheLibraryEntryOnlyLogsAndCreatesTheApplication) {
    engine::test::TempFolder temp;
    engine::FileUtils::getInstance()->setWritablePath(temp.path());
    engine::UserDefault::destroyInstance();
    ConfigLanguageSetting::release();
    std::vector<std::pair<std::string, std::string>> lines;
    engine::logSetSink([&](engine::LogPriority, const std::string& tag, const std::string& text) {
        lines.emplace_back(tag, text);
    });
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    const size_t timers = scheduler->getTimerCount();

    java().nativeInit();
    java().nativeInit();  // a re-created activity: still the one object
    engine::logSetSink({});

    GameApp* app = tamvo::android::gameApp();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(engine::Application::getInstance(), app);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].first, "main");
    EXPECT_EQ(lines[0].second, "Java_hz_utils_HZUtils_nativeInit");
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_FALSE(engine::UserDefault::getInstance()->hasKey("LanguageType"));
    EXPECT_EQ(Common::sound.getConParamCount(), 0u);
    EXPECT_EQ(scheduler->getTimerCount(), timers);
    EXPECT_EQ(java().requestCount(), 0);

    // The engine calls the launch handler: now the start-up runs.
    ASSERT_TRUE(harness().launch(*app));
    harness().step();
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("LanguageType", -1), 1);
    harness().run(2.1);
    bool chores = false;
    for (int i = 0; i < java().requestCount(); ++i) chores = chores || java().requestAction(i) == 21;
    EXPECT_TRUE(chores);

    engine::Director::getInstance()->end();
    engine::Director::getInstance()->mainLoop();
    Common::sound.releaseAll();
    tamvo::android::releaseGameApp();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    engine::UserDefault::destroyInstance();
    ConfigLanguageSetting::release();
    engine::FileUtils::getInstance()->setWritablePath("");
}

}  // namespace
