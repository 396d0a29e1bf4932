// Forced into every file of the browser build: the C++ library that comes
// with Debian's emscripten lacks std::to_chars for floating point with a
// precision, which the runtime's real-number output uses. These give the
// same text (the C library rounds exactly, as to_chars does).
#pragma once

#include <charconv>
#include <cstdio>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* pattern = format == chars_format::scientific ? "%.*e" : "%.*f";
  const int n = std::snprintf(first, static_cast<size_t>(last - first), pattern, precision, value);
  if (n < 0 || n >= last - first) return {last, errc::value_too_large};
  return {first + n, errc()};
}

}  // namespace std
