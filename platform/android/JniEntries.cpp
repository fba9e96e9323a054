#include "platform/android/JniEntries.h"

#include <memory>

#include "app/GameApp.h"
#include "engine/base/Log.h"
#include "framework/platform/HZBridgeTransport.h"
#include "framework/platform/HZUtilsBridge.h"
#include "platform/android/JniBridgeTransport.h"

using tamvo::android::JniBridgeTransport;

namespace {

// The one application object, for the rest of the process.
std::unique_ptr<GameApp>& appSlot() {
    static std::unique_ptr<GameApp> app;
    return app;
}

}  // namespace

namespace tamvo::android {

GameApp* gameApp() {
    return appSlot().get();
}

void releaseGameApp() {
    appSlot().reset();
}

}  // namespace tamvo::android

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JniBridgeTransport& transport = JniBridgeTransport::instance();
    transport.attachVM(vm);
    HZBridgeTransport::install(&transport);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_hz_utils_HZUtils_cppcallback(JNIEnv* env, jclass, jint code, jstring text, jint action) {
    // The text is copied and its characters released before anything of the core runs.
    std::string answer = tamvo::android::platformStringToUtf8(env, text);
    HZUtilsBridge::cppcallback(code, answer, action);
}

JNIEXPORT jstring JNICALL Java_hz_utils_HZUtils_javaActionRetString(JNIEnv* env, jclass, jint code) {
    // Returned to the caller as a local reference, which the VM frees with the native frame.
    return tamvo::android::newPlatformString(env, HZUtilsBridge::javaActionRetString(code));
}

JNIEXPORT void JNICALL Java_hz_utils_HZUtils_nativeInit(JNIEnv*, jclass, jobject) {
    ENGINE_LOGD("main", "%s", "Java_hz_utils_HZUtils_nativeInit");
    // A re-created activity finds the application object of the process still there.
    if (!appSlot()) appSlot() = std::make_unique<GameApp>();
}
}
