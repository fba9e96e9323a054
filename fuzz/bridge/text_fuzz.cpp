// UTF-8 ↔ UTF-16 as the JNI side converts texts: any input converts, the result converts back
// to itself, and well-formed input survives the round trip unchanged.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/android/JniText.h"

using tamvo::android::utf16ToUtf8;
using tamvo::android::utf8ToUtf16;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);

    // As UTF-8.
    std::u16string units = utf8ToUtf16(bytes);
    std::string back = utf16ToUtf8(units);
    if (utf8ToUtf16(back) != units) std::abort();
    if (units.find(u'\uFFFD') == std::u16string::npos && back != bytes) std::abort();

    // As UTF-16 (pairs of bytes).
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2) wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    std::string narrow = utf16ToUtf8(wide);
    std::u16string again = utf8ToUtf16(narrow);
    if (utf16ToUtf8(again) != narrow) std::abort();
    bool loneSurrogate = false;
    for (size_t i = 0; i < wide.size(); ++i) {
        char16_t u = wide[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            loneSurrogate = true;
        }
    }
    if (!loneSurrogate && again != wide) std::abort();
    return 0;
}
