#pragma once

#include <jni.h>

#include <string>
#include <string_view>

#include "framework/platform/HZBridgeTransport.h"

namespace tamvo::android {

// The phone's transport: the three static methods of the platform class, called through JNI
// on the main-loop thread (which the VM knows; a thread it does not know is attached, and
// stays attached).
//
// The class is looked up when the library is loaded (the loading thread sees the app's
// classes) and kept as a global reference; methods are looked up on first use. A missing
// class or method, or an exception thrown by the platform side, is logged and cleared: the
// request is dropped and a text request answers "". Every local reference made for a call is
// freed before it returns.
class JniBridgeTransport final : public HZBridgeTransport {
public:
    static constexpr const char* kPlatformClass = "hz/utils/HZUtils";
    static constexpr const char* kVoidMethod = "cpp_actionvoid";
    static constexpr const char* kVoidSignature = "(ILjava/lang/String;)V";
    static constexpr const char* kCallbackMethod = "cpp_actionvoid_callback";
    static constexpr const char* kCallbackSignature = "(IILjava/lang/String;)V";
    static constexpr const char* kStringMethod = "cpp_action_retstring";
    static constexpr const char* kStringSignature = "(ILjava/lang/String;)Ljava/lang/String;";

    // The process's transport (the library's one VM).
    static JniBridgeTransport& instance();

    // Records the VM and looks the platform class up on the calling thread; a VM other than
    // the recorded one drops the cached class and methods.
    void attachVM(JavaVM* vm);
    JavaVM* getJavaVM() const { return _vm; }

    void voidCall(int action, const std::string& text) override;
    void voidCallWithCallback(int action, int tag, const std::string& text) override;
    std::string stringCall(int action, const std::string& text) override;

private:
    JniBridgeTransport() = default;

    JNIEnv* currentEnv();
    jclass platformClass(JNIEnv* env);
    jmethodID staticMethod(JNIEnv* env, const char* name, const char* signature, jmethodID* cache);

    JavaVM* _vm = nullptr;
    jclass _class = nullptr;  // global reference
    jmethodID _voidMethod = nullptr;
    jmethodID _callbackMethod = nullptr;
    jmethodID _stringMethod = nullptr;
};

// A new local platform string holding `text`; nullptr (exception cleared, logged) when the VM
// cannot make it.
jstring newPlatformString(JNIEnv* env, std::string_view text);
// The text of a platform string; "" for nullptr. The string's characters are released.
std::string platformStringToUtf8(JNIEnv* env, jstring text);

// Logs and clears a pending exception; true when there was one.
bool clearPendingException(JNIEnv* env, const char* operation);

}  // namespace tamvo::android
