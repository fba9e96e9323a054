// The JNI entries the Java side calls, on a stand-in JNI environment: the answer text arrives
// as UTF-16 units of a Java string (any units, unpaired surrogates included) and the text
// query's answer leaves as a new Java string.

#include <jni.h>

#include <cstring>
#include <string>

#include "fuzz/bridge/AnswerFuzzCommon.h"
#include "fuzz/support/FuzzFiles.h"
#include "platform/android/JniEntries.h"
#include "platform/android/JniText.h"

namespace {

// A Java string of the stand-in VM: its UTF-16 units, and whether its characters are out.
struct FakeString {
    std::u16string units;
    int charsOut = 0;
};

FakeString* asFake(jstring s) {
    return reinterpret_cast<FakeString*>(s);
}

jsize JNICALL getStringLength(JNIEnv*, jstring s) {
    return static_cast<jsize>(asFake(s)->units.size());
}

const jchar* JNICALL getStringChars(JNIEnv*, jstring s, jboolean* isCopy) {
    if (isCopy) *isCopy = JNI_TRUE;
    FakeString* fake = asFake(s);
    ++fake->charsOut;
    // A copy of exactly the string's length, so a read past it is seen.
    jchar* copy = new jchar[fake->units.size() + 1];
    std::memcpy(copy, fake->units.data(), fake->units.size() * sizeof(jchar));
    return copy;
}

void JNICALL releaseStringChars(JNIEnv*, jstring s, const jchar* chars) {
    --asFake(s)->charsOut;
    delete[] chars;
}

FakeString* g_lastMade = nullptr;

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize length) {
    delete g_lastMade;
    g_lastMade = new FakeString{std::u16string(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length))};
    return reinterpret_cast<jstring>(g_lastMade);
}

jboolean JNICALL exceptionCheck(JNIEnv*) {
    return JNI_FALSE;
}

void JNICALL exceptionClear(JNIEnv*) {}

JNIEnv* fakeEnv() {
    static JNINativeInterface_ table = [] {
        JNINativeInterface_ t;
        std::memset(&t, 0, sizeof(t));
        t.GetStringLength = getStringLength;
        t.GetStringChars = getStringChars;
        t.ReleaseStringChars = releaseStringChars;
        t.NewString = newString;
        t.ExceptionCheck = exceptionCheck;
        t.ExceptionClear = exceptionClear;
        return t;
    }();
    static JNIEnv env{&table};
    return &env;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzAnswer answer;
    if (!fuzz::splitAnswer(data, size, &answer)) return 0;
    // The text bytes as UTF-16 units, as the VM would hand them over.
    FakeString text;
    for (size_t i = 0; i + 1 < answer.text.size(); i += 2) {
        text.units.push_back(static_cast<char16_t>(static_cast<uint8_t>(answer.text[i]) |
                                                   static_cast<uint8_t>(answer.text[i + 1]) << 8));
    }
    answer.text = tamvo::android::utf16ToUtf8(text.units);
    JNIEnv* env = fakeEnv();
    bool nullText = (data[0] & 0x40) != 0;
    if (nullText) answer.text.clear();  // a null Java string reads as ""
    fuzz::runAnswer(
        answer,
        [&] {
            Java_hz_utils_HZUtils_cppcallback(env, nullptr, answer.code,
                                              nullText ? nullptr : reinterpret_cast<jstring>(&text), answer.action);
        },
        [&](int code) {
            jstring made = Java_hz_utils_HZUtils_javaActionRetString(env, nullptr, code);
            if (made != reinterpret_cast<jstring>(g_lastMade)) std::abort();
        });
    if (text.charsOut != 0) std::abort();  // every GetStringChars has its release
    return 0;
}
