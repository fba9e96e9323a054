#pragma once

#include <jni.h>

// The library's entries for the Java side, exported under the standard native-method names of
// class hz.utils.HZUtils:
//   static native void cppcallback(int code, String text, int action);
//   static native String javaActionRetString(int code);
// Both are called on the main-loop thread and go to HZUtilsBridge.
extern "C" {

// Records the VM, looks the platform class up and installs the JNI transport as the
// process's bridge transport.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

JNIEXPORT void JNICALL Java_hz_utils_HZUtils_cppcallback(JNIEnv* env, jclass type, jint code, jstring text,
                                                         jint action);
JNIEXPORT jstring JNICALL Java_hz_utils_HZUtils_javaActionRetString(JNIEnv* env, jclass type, jint code);
}
