// Input scripts: the whole file is parsed up front into a list of items that
// the core then consumes lazily, one input group per wait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::script {

// Events that reach the machine together at one wait (a key, a code, a click).
using Group = std::vector<InputEvent>;

struct Item {
  // Input and Typed are the input lines: the events of the machine's user.
  enum class Kind : uint8_t { Input, Wait, Rig, Ahead, Dump, Typed } kind = Kind::Input;
  int line = 0;
  std::vector<Group> groups;     // Input: one group per key, code or click
  int64_t ms = 0;                // Wait; Typed: after the previous input event
  std::vector<uint32_t> values;  // Rig: the next draws, in order
  std::vector<InputEvent> keys;  // Ahead, Typed
  bool png = false;              // Dump: picture, else text
  std::string file;              // Dump
};

struct Script {
  std::string name;  // the file, for messages
  std::vector<Item> items;
  std::string source;  // the lines read, up to `end`: a recording starts with them
};

// Parses a script text. On error returns false with "NAME:LINE: reason".
// `code` values above maxCode are errors: the machine has no such codes.
bool Parse(const std::string& text, const std::string& name, Script& out, std::string& error,
           uint16_t maxCode = 0xFFFF);
// Reads and parses a script file; an unreadable file is an error too.
bool Load(const std::string& path, Script& out, std::string& error, uint16_t maxCode = 0xFFFF);

// One key name ("a", "A", "F10", "Ctrl-Break", "Alt-Shift-KP5").
bool ParseKeyName(const std::string& name, KeyPress& out);
// The key that types one character of a `type` line.
bool KeyForChar(char c, KeyPress& out);
// The name ParseKeyName reads back as `key`; "" for a key without one.
std::string KeyName(const KeyPress& key);
// A key or code that is the machine's break (Ctrl-C, Ctrl-Break).
bool IsBreak(const InputEvent& ev);
// The script line of a `wait`, a `typed` line, or an input line of one group
// (`key`, `code`, `click`), as Parse reads it back; "" for what has no line
// (a key without a name, a group of nothing but pointer moves).
std::string Line(const Item& item);

}  // namespace host::script
