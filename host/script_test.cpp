// The input-script parser: its error lines, key names, and what each input
// command turns into.
#include "host/script.h"

#include <gtest/gtest.h>

namespace host::script {
namespace {

// Feeds short texts to the parser and checks the error strings, events and names that come out.
// Bad lines and key names run from tables, and a failure prints the text of its case. Two tests
// also go the other way: a parsed key or line is written with KeyName or Line and must give the
// same key or text again. A changed message, limit or key name is therefore likely to need a
// change here too.
TEST(ScriptParse, RefusesBadLinesNamingFileAndLine) {
  struct Case { const char* text; const char* error; };
  const Case cases[] = {
      {"bogus 1", "s.txt:1: unknown command 'bogus'"},
      {"\n# comment\n  key a Foo", "s.txt:3: unknown key name 'Foo'"},
      {"key", "s.txt:1: missing argument to 'key'"},
      {"ahead", "s.txt:1: missing argument to 'ahead'"},
      {"type", "s.txt:1: missing argument to 'type'"},
      {"click left 5", "s.txt:1: missing argument to 'click'"},
      {"screen", "s.txt:1: missing argument to 'screen'"},
      {"wait 5 6", "s.txt:1: too many arguments to 'wait'"},
      {"wait x", "s.txt:1: bad number 'x'"},
      {"wait -5", "s.txt:1: bad number '-5'"},
      {"random 1 2 4294967296", "s.txt:1: bad number '4294967296'"},
      {"dice 0", "s.txt:1: bad number '0'"},
      {"cell left 81 1", "s.txt:1: bad number '81'"},
      {"cell left 1 0", "s.txt:1: bad number '0'"},
      {"code 12345", "s.txt:1: bad number '12345' (1 to 4 hex digits)"},
      {"click middle 1 2", "s.txt:1: unknown button 'middle' (left or right)"},
      {"type caf\xC3\xA9", "s.txt:1: cannot type the character 0xC3"},
      {"key a\r\nkey Enter\r\nkey enter\r\n", "s.txt:3: unknown key name 'enter'"},
      {"typed 5", "s.txt:1: missing argument to 'typed'"},
      {"typed a b", "s.txt:1: bad number 'a'"},
      {"typed 5 a Nope", "s.txt:1: unknown key name 'Nope'"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so that no message left from the case before can match.
    Script s;
    std::string error;
    EXPECT_FALSE(Parse(c.text, "s.txt", s, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(ScriptParse, UnreadableFileIsRefused) {
  Script s;
  std::string error;
  EXPECT_FALSE(Load("/nonexistent/run.txt", s, error));
  // Compares just the start, because the reason in brackets is the system's own text.
  EXPECT_EQ(error.rfind("/nonexistent/run.txt:1: cannot read the script", 0), 0u) << error;
  EXPECT_FALSE(Load("/", s, error));  // a folder reads as nothing
  EXPECT_EQ(error.rfind("/:1: cannot read the script", 0), 0u) << error;
}

TEST(ScriptParse, EndStopsReadingAndCommentsAreSkipped) {
  Script s;
  std::string error;
  ASSERT_TRUE(Parse("# start\n\n   \nkey a\nkey #\n  end\nnot a command at all\n", "s", s, error)) << error;
  ASSERT_EQ(s.items.size(), 2u);
  // The comment and the two blank lines give no items but still count as lines.
  EXPECT_EQ(s.items[0].line, 4);
  EXPECT_EQ(s.items[1].groups.at(0).at(0).key.ch, '#');  // a key named '#' is no comment
}

TEST(KeyNames, PrefixesCapitalsAndNamedKeys) {
  struct Case { const char* name; Key key; char ch; uint8_t mods; };
  // "Ctrl-C" and "Ctrl-c" differ by the Shift of the capital, and "Ctrl--" is the minus key behind
  // a prefix. The KP5 case has its prefixes in another order than the parser's table.
  const Case cases[] = {
      {"a", Key::Char, 'a', 0},
      {"A", Key::Char, 'a', kShift},
      {"7", Key::Char, '7', 0},
      {";", Key::Char, ';', 0},
      {"?", Key::Char, '?', 0},
      {"#", Key::Char, '#', 0},
      {"-", Key::Char, '-', 0},
      {"Enter", Key::Enter, 0, 0},
      {"Space", Key::Space, 0, 0},
      {"F12", Key::F12, 0, 0},
      {"PgDn", Key::PgDn, 0, 0},
      {"KP.", Key::KPDot, 0, 0},
      {"KP-", Key::KPMinus, 0, 0},
      {"KPEnter", Key::KPEnter, 0, 0},
      {"Ctrl-C", Key::Char, 'c', kCtrl | kShift},
      {"Ctrl-c", Key::Char, 'c', kCtrl},
      {"Ctrl--", Key::Char, '-', kCtrl},
      {"Alt-F10", Key::F10, 0, kAlt},
      {"Shift-F1", Key::F1, 0, kShift},
      {"Ctrl-Break", Key::Break, 0, kCtrl},
      {"Alt-Ctrl-Shift-KP5", Key::KP5, 0, kAlt | kCtrl | kShift},
  };
  for (const auto& c : cases) {
    KeyPress k;
    ASSERT_TRUE(ParseKeyName(c.name, k)) << c.name;
    EXPECT_EQ(k.key, c.key) << c.name;
    EXPECT_EQ(k.ch, c.ch) << c.name;
    EXPECT_EQ(k.mods, c.mods) << c.name;
    // A recording names the key so that it reads back as the same key.
    KeyPress back;
    ASSERT_TRUE(ParseKeyName(KeyName(k), back)) << c.name << " as " << KeyName(k);
    // Compares the keys and not the texts, since a name may be written differently from how it was
    // read: "Alt-Ctrl-Shift-KP5" comes back as "Shift-Ctrl-Alt-KP5".
    EXPECT_EQ(back.key, k.key) << c.name;
    EXPECT_EQ(back.ch, k.ch) << c.name;
    EXPECT_EQ(back.mods, k.mods) << c.name;
  }
  EXPECT_EQ(KeyName({Key::Char, 'c', kCtrl | kShift}), "Ctrl-C");
  // Only letters take Shift into the character; other characters keep the prefix.
  EXPECT_EQ(KeyName({Key::Char, '?', kShift}), "Shift-?");
  EXPECT_EQ(KeyName({Key::Char, '\x01', 0}), "");  // no key of a script types it
  EXPECT_EQ(KeyName({Key::None, 0, 0}), "");
  // A bare prefix is no key, names are matched by exact case, and a prefix does not rescue an
  // unknown name.
  for (const char* bad : {"Shift-", "Ctrl-", "enter", "F13", "ab", "Ctrl-Foo", "KP10"}) {
    KeyPress k;
    EXPECT_FALSE(ParseKeyName(bad, k)) << bad;
  }
}

// Joins the events of the items' groups in script order, without the group borders. Keys of
// `ahead` and `typed` items are not in groups and do not show up here.
std::vector<InputEvent> Flat(const Script& s) {
  std::vector<InputEvent> out;
  for (const auto& item : s.items) {
    for (const auto& g : item.groups) out.insert(out.end(), g.begin(), g.end());
  }
  return out;
}

TEST(ScriptParse, TypeKeepsTheRestOfTheLineAfterOneBlank) {
  Script s;
  std::string error;
  // The first blank ends the command; the second, the inner one and the trailing one are typed, so
  // the text is " Ab c ", six characters.
  ASSERT_TRUE(Parse("type  Ab c ", "s", s, error)) << error;
  ASSERT_EQ(s.items[0].groups.size(), 6u);  // one group per character
  auto ev = Flat(s);
  EXPECT_EQ(ev[0].key.key, Key::Space);
  EXPECT_EQ(ev[1].key.ch, 'a');
  EXPECT_EQ(ev[1].key.mods, kShift);
  EXPECT_EQ(ev[2].key.ch, 'b');
  EXPECT_EQ(ev[2].key.mods, 0);
  EXPECT_EQ(ev[3].key.key, Key::Space);
  EXPECT_EQ(ev[4].key.ch, 'c');
  EXPECT_EQ(ev[5].key.key, Key::Space);
}

TEST(ScriptParse, ClicksCellsCodesAndRigs) {
  Script s;
  std::string error;
  ASSERT_TRUE(Parse("click right 10 20\ncell left 1 1\ncell left 80 25\ncode 3B00 1c0d\n"
                    "random 0 4294967295\ndice 1 6\nwait 250\nscreen out/a b.txt\npng p.png\nahead Esc x",
                    "s", s, error)) << error;
  // One item for each line, in order, so the indexes below are the line numbers minus 1.
  ASSERT_EQ(s.items.size(), 10u);
  const auto& click = s.items[0].groups.at(0);
  ASSERT_EQ(click.size(), 3u);  // one group: move, press, release
  EXPECT_EQ(click[0].type, InputEvent::Type::Move);
  EXPECT_EQ(click[1].type, InputEvent::Type::Press);
  EXPECT_EQ(click[2].type, InputEvent::Type::Release);
  // The move and the release carry the button and the place as well, not just the press.
  for (const auto& ev : click) {
    EXPECT_EQ(ev.button, Button::Right);
    EXPECT_EQ(ev.x, 10);
    EXPECT_EQ(ev.y, 20);
  }
  // The first cell covers x 0 to 7 and y 0 to 8; its middle is 8 / 2 = 4 across and 9 / 2 = 4
  // down, rounded down.
  EXPECT_EQ(s.items[1].groups[0][1].x, 4);
  EXPECT_EQ(s.items[1].groups[0][1].y, 4);
  EXPECT_EQ(s.items[2].groups[0][1].x, 8 * 79 + 4);
  EXPECT_EQ(s.items[2].groups[0][1].y, 9 * 24 + 4);
  ASSERT_EQ(s.items[3].groups.size(), 2u);
  EXPECT_EQ(s.items[3].groups[0][0].type, InputEvent::Type::Code);
  EXPECT_EQ(s.items[3].groups[0][0].code, 0x3B00);
  // The script has this code in small letters; hex digits are read in either case.
  EXPECT_EQ(s.items[3].groups[1][0].code, 0x1C0D);
  // The two ends of the range are accepted and kept in the order given.
  EXPECT_EQ(s.items[4].values, (std::vector<uint32_t>{0, 4294967295u}));
  EXPECT_EQ(s.items[5].values, (std::vector<uint32_t>{0, 5}));  // faces minus 1
  EXPECT_EQ(s.items[6].ms, 250);
  EXPECT_EQ(s.items[7].file, "out/a b.txt");
  EXPECT_FALSE(s.items[7].png);
  EXPECT_TRUE(s.items[8].png);
  // `ahead` fills `keys` and leaves `groups` empty.
  ASSERT_EQ(s.items[9].keys.size(), 2u);
  EXPECT_EQ(s.items[9].kind, Item::Kind::Ahead);
  EXPECT_EQ(s.items[9].keys[0].key.key, Key::Esc);
}

// A typed line: its time and keys; and the lines a recording writes read
// back as the items they were written from.
TEST(ScriptParse, TypedLinesAndRecordedLinesReadBack) {
  Script s;
  std::string error;
  ASSERT_TRUE(Parse("typed 120 b Shift-F1 Enter", "s", s, error)) << error;
  ASSERT_EQ(s.items.size(), 1u);
  EXPECT_EQ(s.items[0].kind, Item::Kind::Typed);
  EXPECT_EQ(s.items[0].ms, 120);
  ASSERT_EQ(s.items[0].keys.size(), 3u);
  EXPECT_EQ(s.items[0].keys[1].key.key, Key::F1);
  EXPECT_EQ(s.items[0].keys[1].key.mods, kShift);
  EXPECT_EQ(Line(s.items[0]), "typed 120 b Shift-F1 Enter");

  // These are spelled the way Line writes them. "key Shift-q" would parse too but come back as
  // "key Q", and small hex digits would come back as capitals.
  for (const char* line : {"wait 400", "key Ctrl-c", "key Q", "code 3B00", "click right 10 20", "typed 1 Space"}) {
    // Parse resets the script first, so item 0 belongs to this line and not to an earlier one.
    ASSERT_TRUE(Parse(line, "s", s, error)) << error;
    EXPECT_EQ(Line(s.items.at(0)), line);
  }
  ASSERT_TRUE(Parse("key a b", "s", s, error));
  EXPECT_EQ(Line(s.items[0]), "");  // one group a line
  // The default kind is Input, so Line gets as far as looking at the group and finds no event
  // there to write.
  Item moves;
  moves.groups = {{InputEvent{InputEvent::Type::Move}}};
  EXPECT_EQ(Line(moves), "");  // the pointer's moves belong to no line
}

}  // namespace
}  // namespace host::script
