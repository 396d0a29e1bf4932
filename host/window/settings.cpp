// The window's settings file: "key=value" lines, read strictly and written
// whole.
#include "host/window/settings.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace host::window::settings {
namespace {

// A settings file is a few dozen bytes; anything much bigger is not ours.
constexpr std::uintmax_t kMaxBytes = 4096;
// Parse refuses a scale above this and Format clamps to it, so a large scale is still written in a
// form that reads back.
constexpr double kMaxScale = 16;

struct Named {
  const char* name;
  Scaling scaling;
};
constexpr Named kScalings[] = {{"sharp", Scaling::Sharp}, {"integer", Scaling::Integer}, {"nearest", Scaling::Nearest}};

// The end pointer must reach the end of the string, so "2x" fails, and the finite check turns away
// "inf" and "nan", which strtod accepts.
bool Number(const std::string& v, double& out) {
  if (v.empty() || v.size() > 12) return false;
  char* end = nullptr;
  out = std::strtod(v.c_str(), &end);
  return end == v.c_str() + v.size() && std::isfinite(out);
}

}  // namespace

std::string PathFor(const std::string& program) {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  fs::path base;
  // A relative path counts as unset here and for HOME, so the file never depends on the current
  // folder.
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    base = fs::path(home) / ".config";
  } else {
    return "";
  }
  return (base / program / "window.conf").string();
}

std::optional<Settings> Parse(const std::string& text) {
  Settings s;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Nothing is trimmed round the first '=': "scale = 2" gives the key "scale " and the whole
    // text is refused.
    size_t eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "scale") {
      if (!Number(value, s.scale) || s.scale < 0.25 || s.scale > kMaxScale) return std::nullopt;
    } else if (key == "scaling") {
      // Cleared first, so that an unknown name after an earlier good scaling line is still caught
      // below.
      s.scaling.reset();
      for (const Named& n : kScalings) {
        if (value == n.name) s.scaling = n.scaling;
      }
      if (!s.scaling) return std::nullopt;
    } else if (key == "fullscreen") {
      if (value != "0" && value != "1") return std::nullopt;
      s.fullScreen = value == "1";
    } else {
      return std::nullopt;
    }
  }
  return s;
}

std::string Format(const Settings& s) {
  std::string out = "# the window of the last run\n";
  // An unknown scale (0) is left out: Parse refuses "scale=0" and would drop the other settings
  // with it.
  if (s.scale > 0) {
    char v[32];
    // Three significant digits: 1.25 stays "1.25", 12.34 becomes "12.3", and 20 is clamped to
    // "16".
    std::snprintf(v, sizeof v, "%.3g", std::fmin(s.scale, kMaxScale));
    out += std::string("scale=") + v + "\n";
  }
  for (const Named& n : kScalings) {
    if (s.scaling == n.scaling) out += std::string("scaling=") + n.name + "\n";
  }
  out += std::string("fullscreen=") + (s.fullScreen ? "1" : "0") + "\n";
  return out;
}

Settings Load(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return Settings{};
  std::uintmax_t size = std::filesystem::file_size(path, ec);
  // Checked before reading, so an oversized file is never pulled into memory.
  if (ec || size > kMaxBytes) return Settings{};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in && !in.eof()) return Settings{};
  return Parse(text.str()).value_or(Settings{});
}

bool Save(const std::string& path, const Settings& s) {
  namespace fs = std::filesystem;
  if (path.empty()) return false;
  std::error_code ec;
  // A failure here is not tested: without the folder the temporary file cannot be opened, and the
  // stream check below returns false.
  fs::create_directories(fs::path(path).parent_path(), ec);
  // Two runs that end together each write their own.
  std::string temp = path + "." + std::to_string(::getpid()) + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << Format(s);
    // Flushed before the check, since an error met only in the destructor would go unseen and a
    // short file would replace the good one.
    out.flush();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  // The stream is closed by now, and both names share a folder, so the rename replaces the old
  // file in one step.
  fs::rename(temp, path, ec);
  if (!ec) return true;
  std::error_code ignored;
  fs::remove(temp, ignored);
  return false;
}

}  // namespace host::window::settings
