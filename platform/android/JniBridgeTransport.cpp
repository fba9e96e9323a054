/*
 * Carries calls from C++ to static methods of one Java class through JNI. Each call gets an
 * environment for the current thread, finds the method through a cache, converts the text to a
 * Java string, and clears an exception the Java side may have thrown. attachVM must come first, as
 * without a VM no environment can be had. Failures are logged or swallowed: void calls simply
 * return, and the string call gives an empty string.
 */
#include "platform/android/JniBridgeTransport.h"

#include <climits>

#include "engine/base/Log.h"
#include "platform/android/JniText.h"

namespace tamvo::android {
namespace {

constexpr const char* kTag = "HZUtils";

// Frees a local reference when the call is done, whichever way it leaves.
class LocalRef {
public:
    // Takes over the reference. Null is allowed, so the result of a failed JNI call can be wrapped
    // directly.
    LocalRef(JNIEnv* env, jobject object) : _env(env), _object(object) {}
    ~LocalRef() {
        if (_object) _env->DeleteLocalRef(_object);
    }
    // A copy would delete the same local reference twice.
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return _object; }

private:
    JNIEnv* _env;
    jobject _object;
};

}  // namespace

// Returns true if an exception was pending. It has to be cleared before further work, because most
// JNI functions must not be called while one is pending.
bool clearPendingException(JNIEnv* env, const char* operation) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", operation, "the platform side threw; cleared");
    return true;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes zero characters
// and those beyond U+FFFF differently. The caller owns the returned local reference; null means
// failure, with no exception left pending.
jstring newPlatformString(JNIEnv* env, std::string_view text) {
    std::u16string units = utf8ToUtf16(text);
    // NewString takes a signed 32-bit length, so a larger size would not survive the cast.
    if (units.size() > static_cast<size_t>(INT_MAX)) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", "newPlatformString", "text too long");
        return nullptr;
    }
    jstring string = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!string) clearPendingException(env, "newPlatformString");
    return string;
}

std::string platformStringToUtf8(JNIEnv* env, jstring text) {
    if (!text) return std::string();
    jsize length = env->GetStringLength(text);
    const jchar* units = env->GetStringChars(text, nullptr);
    if (!units) {
        clearPendingException(env, "platformStringToUtf8");
        return std::string();
    }
    // The length is passed on explicitly, since the characters from GetStringChars need not end in
    // a zero. The text is converted before the buffer is released.
    std::string result =
        utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length)));
    env->ReleaseStringChars(text, units);
    return result;
}

JniBridgeTransport& JniBridgeTransport::instance() {
    static JniBridgeTransport transport;
    return transport;
}

void JniBridgeTransport::attachVM(JavaVM* vm) {
    if (vm != _vm) {
        // References of another VM mean nothing in this one.
        _class = nullptr;
        _voidMethod = _callbackMethod = _stringMethod = nullptr;
        _vm = vm;
    }
    // Looks the class up early: on a thread attached from native code, FindClass uses the system
    // class loader and would not find the application's classes. Call this from a thread that came
    // from Java, such as in JNI_OnLoad.
    if (JNIEnv* env = currentEnv()) platformClass(env);
}

// An environment is valid only on its own thread, so it is fetched for each call and not stored. A
// detached thread is attached here on first use.
JNIEnv* JniBridgeTransport::currentEnv() {
    if (!_vm) {
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", "JniBridgeTransport", "no Java VM recorded");
        return nullptr;
    }
    JNIEnv* env = nullptr;
    jint status = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (status == JNI_EDETACHED) {
        if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) env = nullptr;
    } else if (status != JNI_OK) {
        env = nullptr;
    }
    if (!env) engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", "JniBridgeTransport", "no JNI environment");
    return env;
}

jclass JniBridgeTransport::platformClass(JNIEnv* env) {
    if (_class) return _class;
    LocalRef found(env, env->FindClass(kPlatformClass));
    if (!found.get()) {
        clearPendingException(env, "FindClass");
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", "platform class not found", kPlatformClass);
        return nullptr;
    }
    // The local reference dies with found, so a global one is cached for later calls and other
    // threads.
    _class = static_cast<jclass>(env->NewGlobalRef(found.get()));
    return _class;
}

// A non-null result implies that _class is set as well, which the callers rely on when they use
// _class directly. Failed lookups are not cached, so the next call tries again.
jmethodID JniBridgeTransport::staticMethod(JNIEnv* env, const char* name, const char* signature, jmethodID* cache) {
    if (*cache) return *cache;
    jclass platform = platformClass(env);
    if (!platform) return nullptr;
    jmethodID method = env->GetStaticMethodID(platform, name, signature);
    if (!method) {
        clearPendingException(env, "GetStaticMethodID");
        engine::logPrint(engine::LogPriority::Debug, kTag, "%s: %s", "platform method not found", name);
        return nullptr;
    }
    *cache = method;
    return method;
}

void JniBridgeTransport::voidCall(int action, const std::string& text) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    jmethodID method = staticMethod(env, kVoidMethod, kVoidSignature, &_voidMethod);
    if (!method) return;
    LocalRef argument(env, newPlatformString(env, text));
    if (!argument.get()) return;
    // The arguments pass through a variadic call, so the casts must give exactly the types named
    // in the signature.
    env->CallStaticVoidMethod(_class, method, static_cast<jint>(action), argument.get());
    clearPendingException(env, kVoidMethod);
}

// Works like voidCall, with the tag passed along as a second integer.
void JniBridgeTransport::voidCallWithCallback(int action, int tag, const std::string& text) {
    JNIEnv* env = currentEnv();
    if (!env) return;
    jmethodID method = staticMethod(env, kCallbackMethod, kCallbackSignature, &_callbackMethod);
    if (!method) return;
    LocalRef argument(env, newPlatformString(env, text));
    if (!argument.get()) return;
    env->CallStaticVoidMethod(_class, method, static_cast<jint>(action), static_cast<jint>(tag), argument.get());
    clearPendingException(env, kCallbackMethod);
}

// An empty result can be a failure or a genuinely empty answer; the caller cannot tell them apart.
std::string JniBridgeTransport::stringCall(int action, const std::string& text) {
    JNIEnv* env = currentEnv();
    if (!env) return std::string();
    jmethodID method = staticMethod(env, kStringMethod, kStringSignature, &_stringMethod);
    if (!method) return std::string();
    LocalRef argument(env, newPlatformString(env, text));
    if (!argument.get()) return std::string();
    LocalRef answer(env, env->CallStaticObjectMethod(_class, method, static_cast<jint>(action), argument.get()));
    // Checked before the answer is read, because the result of a call that threw has no meaning.
    if (clearPendingException(env, kStringMethod)) return std::string();
    return platformStringToUtf8(env, static_cast<jstring>(answer.get()));
}

}  // namespace tamvo::android
