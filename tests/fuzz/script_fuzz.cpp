// libFuzzer target: arbitrary bytes as an input script. The parser must never
// crash, must name the line of a refusal, and must hand back only well-formed
// items in the order of their lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/script.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "script fuzz: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  host::script::Script script;
  std::string error;
  if (!host::script::Parse(text, "fuzz", script, error)) {
    size_t digits = 0;
    while (5 + digits < error.size() && error[5 + digits] >= '0' && error[5 + digits] <= '9') ++digits;
    if (error.rfind("fuzz:", 0) != 0 || digits == 0 || error.compare(5 + digits, 2, ": ") != 0) {
      Fault("refusal without its line", error);
    }
    return 0;
  }
  int previous = 0;
  for (const host::script::Item& item : script.items) {
    if (item.line <= previous) Fault("items out of line order", std::to_string(item.line));
    previous = item.line;
    using Kind = host::script::Item::Kind;
    bool empty = (item.kind == Kind::Input && item.groups.empty()) ||
                 (item.kind == Kind::Rig && item.values.empty()) ||
                 (item.kind == Kind::Ahead && item.keys.empty());
    if (empty) Fault("command without its events", std::to_string(item.line));
  }
  return 0;
}
