// Strings and the texts of numbers: concatenation cut at 255 characters, the
// decimal text of integers, the fixed and exponent forms of reals.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"

namespace runtime {

String operator+(std::string_view a, std::string_view b) {
  String s(a);
  s += b;
  return s;
}

String IntText(long value, int width) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  std::string_view text(digits, static_cast<size_t>(end - digits));
  String s;
  if (width > static_cast<int>(text.size())) s.resize(static_cast<size_t>(width) - text.size());
  s += text;
  return s;
}

namespace detail {

// The exponent form: sign (blank or "-"), one digit, ".", the decimals, "E",
// the exponent's sign and at least two digits. The width leaves room for 1
// to 10 decimals; 17 cells give all 10.
std::string RealExponentText(double v, int width) {
  int decimals = std::clamp((width == 0 ? 17 : width) - 7, 1, 10);
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v < 0 ? -v : v,
                                 std::chars_format::scientific, decimals);
  std::string text(v < 0 ? "-" : " ");
  if (ec != std::errc()) return text + "?";
  text.append(buf, end);
  for (char& c : text) c = c == 'e' ? 'E' : c;
  return text;
}

// Fixed form with the given decimals, a half rounded away from zero as a
// person would write 12.25 to one decimal: 12.3.
std::string RealFixedText(double v, int decimals) {
  double scaled = std::fabs(v) * std::pow(10.0, decimals);
  if (decimals >= 0 && decimals <= 15 && scaled < 1e15) {
    auto digits = std::to_string(static_cast<long long>(std::round(scaled)));
    if (digits.size() <= static_cast<size_t>(decimals)) digits.insert(0, decimals + 1 - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - decimals, ".");
    return (v < 0 && digits.find_first_not_of("0.") != std::string::npos ? "-" : "") + digits;
  }
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return RealExponentText(v, 0);  // too long to write out in full
  return std::string(buf, end);
}

}  // namespace detail
}  // namespace runtime
