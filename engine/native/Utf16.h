#pragma once
// UTF-8 <-> UTF-16 conversion for host strings. A JVM keeps strings as UTF-16;
// its "modified UTF-8" differs from real UTF-8 for NUL and characters outside
// the basic plane, so the JNI backend converts through UTF-16 itself.
// Malformed input (bad bytes, overlong forms, lone surrogates) becomes U+FFFD.

#include <string>
#include <string_view>

namespace eng::native {

std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);

} // namespace eng::native
