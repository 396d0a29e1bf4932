// What the window remembers between runs: its size (as a scale of the
// machine's pixels across), its scaling and whether it was full screen. A
// small text file in the user's configuration folder; a file that cannot be
// read as one is taken as no file at all.
#pragma once

#include <optional>
#include <string>

#include "host/options.h"

namespace host::window::settings {

struct Settings {
  double scale = 0;  // picture width : frame width; 0 not known
  std::optional<Scaling> scaling;
  bool fullScreen = false;
  bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/<program>/window.conf, or ~/.config/<program>/...;
// "" when neither folder is known.
std::string PathFor(const std::string& program);
// The settings in `text`; nullopt when any line is not one of them.
std::optional<Settings> Parse(const std::string& text);
std::string Format(const Settings& s);
// Defaults when the file is missing, unreadable or bad.
Settings Load(const std::string& path);
// Writes a whole new file beside the old one and renames it over, so that a
// crash never leaves half a file; false when it cannot be written.
bool Save(const std::string& path, const Settings& s);

}  // namespace host::window::settings
