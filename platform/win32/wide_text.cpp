/*
 * Converts in two calls, first without a buffer to learn the length and then into a string of
 * exactly that length. The source length is passed explicitly, so no terminating null is needed or
 * counted.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include "platform/win32/fatal_error.h"

namespace zumiras {

std::wstring utf16(std::string_view text) {
  // The API fails on a source length of zero, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      checked(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0),
              L"MultiByteToWideChar");
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  checked(
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length),
      L"MultiByteToWideChar");
  return wide;
}

// Unlike utf16, which refuses malformed input, this turns a lone surrogate into U+FFFD.
std::string utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      checked(WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr),
              L"WideCharToMultiByte");
  std::string narrow(static_cast<std::size_t>(length), '\0');
  checked(
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr),
      L"WideCharToMultiByte");
  return narrow;
}

}  // namespace zumiras
