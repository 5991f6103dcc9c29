// Conversions between the core's UTF-8 texts and the UTF-16 of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace zumiras {

std::wstring utf16(std::string_view text);
std::string utf8(std::wstring_view text);

}  // namespace zumiras
