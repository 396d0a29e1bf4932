// The whole-game fuzz input's events: a script made into an input and read
// back plays the same keys, codes, clicks, waits and draws, so the seeds made
// from real scripts reach what those scripts reach.
#include "tests/fuzz/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game_fuzz::Format;

// Flattens a script into one string per event, so that two scripts compare equal however their
// keys or draws are spread over lines. The keys of an `ahead` item are not listed, which is why
// that case below spells out its expected keys as plain ones.
std::vector<std::string> Events(const std::string& text) {
  host::script::Script script;
  std::string error;
  EXPECT_TRUE(host::script::Parse(text, "events", script, error)) << error;
  std::vector<std::string> out;
  int64_t waited = 0;  // waits in a row add up
  for (const host::script::Item& item : script.items) {
    using Kind = host::script::Item::Kind;
    if (item.kind == Kind::Wait) {
      waited += item.ms;
      continue;
    }
    // A wait is written out when the next item of another kind arrives, or after the loop if the
    // script ends with it. InputOf cuts a long wait into pieces, and the sum makes them one again.
    if (waited > 0) out.push_back("wait " + std::to_string(waited));
    waited = 0;
    if (item.kind == Kind::Rig) {
      for (uint32_t v : item.values) out.push_back("draw " + std::to_string(v));
    }
    for (const host::script::Group& group : item.groups) {
      for (const host::InputEvent& ev : group) {
        using Type = host::InputEvent::Type;
        if (ev.type == Type::Key) out.push_back("key " + host::script::KeyName(ev.key));
        if (ev.type == Type::Code) out.push_back("code " + std::to_string(ev.code));
        // Presses alone are listed, as InputOf writes nothing for other mouse events.
        if (ev.type == Type::Press) {
          out.push_back(std::string("press ") + (ev.button == host::Button::Left ? "left " : "right ") +
                        std::to_string(ev.x) + " " + std::to_string(ev.y));
        }
      }
    }
  }
  if (waited > 0) out.push_back("wait " + std::to_string(waited));
  return out;
}

// The limit of 100000 events is far above what these short scripts make, so nothing is cut off
// here.
std::string RoundTrip(const Format& format, const std::string& text) {
  host::script::Script script;
  std::string error;
  EXPECT_TRUE(host::script::Parse(text, "events", script, error)) << error;
  const std::string input = game_fuzz::InputOf(format, script);
  return game_fuzz::ScriptOf(format, reinterpret_cast<const uint8_t*>(input.data()), input.size(), 100000);
}

struct Case {
  const char* name;
  Format format;
  const char* script;
  const char* expected;  // what reads back, when it is not the script itself
};

// Where no expected text is given, the script must come back with the same events. The others show
// what an input cannot hold: dice 1 and 6 return as draws 0 and 5, and 15 ms returns as 20. The
// click at 1 1 becomes bytes 4 / 5 = 0 and 368 / 225 = 1, and 1 * 225 / 256 is 0, so it lands on 0
// 0.
const Case kCases[] = {
    {"keys and text", {true, false, 6}, "key 2 Enter F1 Alt-F10 Shift-Tab Ctrl-C KP5\ntype Ann Bob\n", nullptr},
    {"PC key words", {true, false, 6}, "code 1C0D 3B00 7100 0000\n", nullptr},
    {"Z-100 codes, F0 and up too", {false, false, 6}, "code 97 0D FA FB FF 00\n", nullptr},
    {"dice and draws", {false, false, 6}, "dice 1 6\nrandom 0 5 3\n", "random 0 5\nrandom 0 5 3\n"},
    {"waits to the hundredth, long ones whole", {false, false, 6}, "wait 100\nwait 6000\nkey a\n", nullptr},
    {"a wait between hundredths rounds up", {false, false, 6}, "wait 15\nkey a\n", "wait 20\nkey a\n"},
    {"clicks on pixels the input names", {false, true, 6}, "click left 0 0\nclick right 637 224\nclick left 320 100\n",
     nullptr},
    {"a click between them lands beside", {false, true, 6}, "click left 1 1\n", "click left 0 0\n"},
    {"text cells, inside the same cells", {false, true, 6}, "cell left 1 1\ncell right 80 25\n",
     "click left 5 4\nclick right 635 219\n"},
    {"no mouse, no clicks", {false, false, 6}, "key a\nclick left 10 10\nkey b\n", "key a\nkey b\n"},
    {"ahead keys as keys; dumps left out", {false, false, 6}, "screen x.txt\nahead a b\npng y.png\n", "key a b\n"},
};

TEST(FuzzEvents, ScriptsReadBack) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both sides go through Events, so the layout of the text does not matter, just the order and
    // content of the events.
    EXPECT_EQ(Events(RoundTrip(c.format, c.script)), Events(c.expected ? c.expected : c.script));
  }
}

TEST(FuzzEvents, EveryInputIsAScript) {
  // Whatever the bytes, the script they make parses, and a truncated event is dropped.
  const std::string bytes = "\xFF\x09\xFE\xFF\xFF\xFD\x01\xFC\xFF\xFB\xFA\xFA\x7F\x07\xFA\x80";
  for (const Format& format : {Format{true, true, 6}, Format{false, true, 6}, Format{false, false, 4}}) {
    // Taking all the lengths from 0 to the full 16 bytes cuts the events at every point, the empty
    // input included. What a cut leaves differs by format: a lone FF is a code on byte machines
    // and nothing on key words.
    for (size_t n = 0; n <= bytes.size(); ++n) {
      const std::string script = game_fuzz::ScriptOf(format, reinterpret_cast<const uint8_t*>(bytes.data()), n, 1000);
      host::script::Script parsed;
      std::string error;
      // The last argument follows the width of the codes ScriptOf writes: four digits, up to FFFF,
      // for key words and two, up to FF, for byte codes.
      EXPECT_TRUE(host::script::Parse(script, "bytes", parsed, error, format.keyWords ? 0xFFFF : 0xFF))
          << error << "\n" << script;
    }
  }
}

TEST(FuzzEvents, EventsStopAtTheLimit) {
  // 'a' is below the event bytes, so on a byte machine each of the 50 is one code and the input
  // would give 50 events without the limit of 7.
  const std::string bytes(50, 'a');
  const std::string script = game_fuzz::ScriptOf({false, false, 6}, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 bytes.size(), 7);
  EXPECT_EQ(Events(script).size(), 7u);
}

}  // namespace
