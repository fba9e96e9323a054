#include "platform/android/JniEntries.h"

#include "framework/platform/HZBridgeTransport.h"
#include "framework/platform/HZUtilsBridge.h"
#include "platform/android/JniBridgeTransport.h"

using tamvo::android::JniBridgeTransport;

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
}
