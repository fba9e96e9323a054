#pragma once

#include <string>
#include <string_view>

namespace tamvo::android {

// Native texts are UTF-8; platform strings are UTF-16. The JVM's own "modified UTF-8" is not
// used in either direction: it encodes characters outside the basic plane differently, and a
// checking VM aborts on standard UTF-8 it does not accept.

// Malformed input (a stray continuation byte, a truncated or overlong sequence, an encoded
// surrogate, a value past U+10FFFF) becomes one U+FFFD per maximal malformed part.
std::u16string utf8ToUtf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace tamvo::android
