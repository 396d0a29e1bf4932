// libFuzzer target: arbitrary bytes as an input script. The parser must never
// crash, must name the line of a refusal, and must hand back only well-formed
// items in the order of their lines; a key it reads must read back from its
// name (a recording writes that name), and a machine's narrower codes must
// refuse any wider one.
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

void CheckKeyName(const host::InputEvent& ev) {
  if (ev.type != host::InputEvent::Type::Key) return;
  const std::string name = host::script::KeyName(ev.key);
  host::KeyPress back;
  if (name.empty()) return;
  if (!host::script::ParseKeyName(name, back) || back.key != ev.key.key || back.ch != ev.key.ch ||
      back.mods != ev.key.mods) {
    Fault("a key does not read back from its name", name);
  }
}

bool WiderThanByte(const host::script::Script& script) {
  for (const host::script::Item& item : script.items) {
    for (const host::script::Group& group : item.groups) {
      for (const host::InputEvent& ev : group) {
        if (ev.type == host::InputEvent::Type::Code && ev.code > 0xFF) return true;
      }
    }
  }
  return false;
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
    for (const host::script::Group& group : item.groups) {
      for (const host::InputEvent& ev : group) CheckKeyName(ev);
    }
    for (const host::InputEvent& ev : item.keys) CheckKeyName(ev);
  }
  host::script::Script narrow;
  std::string narrowError;
  if (host::script::Parse(text, "fuzz", narrow, narrowError, 0xFF) == WiderThanByte(script)) {
    Fault("a code wider than the machine's was not refused, or a narrow one was", narrowError);
  }
  return 0;
}
