#pragma once

#include <jni.h>

// The library's entries for the Java side, exported under the standard native-method names of
// class hz.utils.HZUtils:
//   static native void cppcallback(int code, String text, int action);
//   static native String javaActionRetString(int code);
//   static native void nativeInit(Object activity);
// The first two are called on the main-loop thread and go to HZUtilsBridge. nativeInit is the
// library's initialisation entry: it logs under the tag "main" and creates the one GameApp;
// nothing else happens until the engine calls the launch handler.
extern "C" {

// Records the VM, looks the platform class up and installs the JNI transport as the
// process's bridge transport.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT void JNICALL Java_hz_utils_HZUtils_cppcallback(JNIEnv* env, jclass type, jint code, jstring text,
                                                         jint action);
JNIEXPORT jstring JNICALL Java_hz_utils_HZUtils_javaActionRetString(JNIEnv* env, jclass type, jint code);
JNIEXPORT void JNICALL Java_hz_utils_HZUtils_nativeInit(JNIEnv* env, jclass type, jobject activity);
}

class GameApp;

namespace tamvo::android {
// The application object nativeInit made, or nullptr.
GameApp* gameApp();
// Destroys it (for a test that ends before the process does).
void releaseGameApp();
}  // namespace tamvo::android
