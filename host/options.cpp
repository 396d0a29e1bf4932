// The host's command line: options that begin with "--" are the host's (an
// unknown one is an error), everything else goes to the program.
#include <algorithm>
#include <string_view>

#include "host/options.h"

#include "host/files.h"
#include "host/usage.h"

#ifndef VOLTRIX_VERSION
// Used when the build defines no version. A definition from the build must be a string literal
// too, as VersionLine appends it to a string.
#define VOLTRIX_VERSION "0"
#endif

namespace host {
namespace {

// One table serves both ParseOptions, which accepts only names found in it, and Usage, which
// prints it. What an option does is decided by name in Apply, so a new option needs an entry here
// and a branch there: with the entry alone it would be accepted and do nothing.
struct OptionEntry {
  const char* name;
  // False makes ParseOptions refuse an "=". True only permits one; Apply checks that a value is
  // there, since --hold may go without.
  bool value;       // takes =VALUE
  const char* form;  // of the value, for --help
  const char* help;
};

static_assert(kDefaultHeapSize == 400000, "the --heap line below names the default");
// Help lists the options in this order. The names are stored without their dashes, as ParseOptions
// cuts them.
constexpr OptionEntry kOptions[] = {
    {"window", false, "", "show the program in a window, with sound"},
    {"terminal", false, "", "show it in this terminal (default without a window)"},
    {"headless", false, "", "show it nowhere; input from --script, virtual time"},
    {"script", true, "=FILE", "input script, played first (headless: the only input)"},
    {"seed", true, "=N", "seed of the random generator"},
    {"date", true, "=YYYY-MM-DD", "the date MS-DOS reports"},
    {"time", true, "=HH:MM:SS", "the time of day at start"},
    {"heap", true, "=BYTES", "size of the program's heap (default 400000)"},
    {"data-dir", true, "=DIR", "the folder that stands for the program's own directory"},
    {"screen", true, "=FILE", "a text dump of the last screen"},
    {"png", true, "=FILE", "a PNG picture of the last screen"},
    {"trace", true, "=FILE", "a trace of sounds and the end"},
    {"hold", true, "[=S]", "keep the last screen S seconds after an end of its own (default: until a key)"},
    {"scale", true, "=N", "window of N times the machine's pixels across, at 4:3 (fits the desktop)"},
    {"scaling", true, "=MODE", "sharp (whole numbers, then smooth to fit), integer or nearest"},
    {"fullscreen", false, "", "start in full screen"},
    {"record", true, "=FILE", "write this run's live input as a script that replays it"},
    {"help", false, "", "this text"},
    {"version", false, "", "the version"},
};

bool Digits(std::string_view s, size_t n) {
  if (s.size() != n) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Checks nothing itself: callers pass only text that Digits has accepted, at most four digits, so
// it cannot overflow.
int Num(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}

// Ten characters are enough for 4294967295 and far too few to overflow 64 bits, so the sum needs
// no check of its own. Leading zeros count towards the ten. On failure out is left as it was.
bool Unsigned(std::string_view s, uint64_t max, uint64_t& out) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  out = v;
  return true;
}

// 2000 is a leap year because 400 divides it; 1900 is not, being divisible by 100 but not by 400.
bool Leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// MS-DOS keeps dates from 1980 to 2099.
bool ParseDate(std::string_view s, DateTime& dt) {
  // The length is tested first, which keeps the fixed positions after it inside the string.
  // Single-digit months or days must therefore be written with a zero, as in 2024-02-09.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !Digits(s.substr(0, 4), 4) ||
      !Digits(s.substr(5, 2), 2) || !Digits(s.substr(8, 2), 2)) {
    return false;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = Num(s.substr(0, 4)), m = Num(s.substr(5, 2)), d = Num(s.substr(8, 2));
  if (y < 1980 || y > 2099 || m < 1 || m > 12) return false;
  // The month was checked above, so the index stays inside the table. For February 2024 this gives
  // 28 + 1 = 29, while 2023-02-29 is refused.
  int days = kDays[m - 1] + (m == 2 && Leap(y) ? 1 : 0);
  if (d < 1 || d > days) return false;
  dt.year = y;
  dt.month = m;
  dt.day = d;
  return true;
}

// Sets only the time fields, and only once the whole text has passed, so a refused value changes
// nothing. 23:59:59 is the latest time; 24:00:00 and a second of 60 are refused.
bool ParseTime(std::string_view s, DateTime& dt) {
  if (s.size() != 8 || s[2] != ':' || s[5] != ':' || !Digits(s.substr(0, 2), 2) ||
      !Digits(s.substr(3, 2), 2) || !Digits(s.substr(6, 2), 2)) {
    return false;
  }
  int h = Num(s.substr(0, 2)), m = Num(s.substr(3, 2)), sec = Num(s.substr(6, 2));
  if (h > 23 || m > 59 || sec > 59) return false;
  dt.hour = h;
  dt.minute = m;
  dt.second = sec;
  dt.hundredth = 0;
  return true;
}

// Seconds: digits with an optional fraction.
bool ParseSeconds(std::string_view s, double& out) {
  size_t dot = s.find('.');
  std::string_view whole = s.substr(0, dot);
  std::string_view frac = dot == std::string_view::npos ? "" : s.substr(dot + 1);
  // Digits are needed on both sides of a dot: "2" and "2.5" pass, ".5" and "2." do not.
  if (whole.empty() || whole.size() > 6 || (dot != std::string_view::npos && frac.empty())) return false;
  double v = 0, scale = 1;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  for (char c : frac) {
    if (c < '0' || c > '9') return false;
    // Each digit weighs a tenth of the one before: for "2.25" the sum goes from 2 to 2.2 to 2.25.
    scale /= 10;
    v += (c - '0') * scale;
  }
  out = v;
  return true;
}

// Applies one known option; false with `why` set for a bad value.
bool Apply(std::string_view name, std::string_view value, bool hasValue, Options& o, std::string& why) {
  uint64_t n = 0;
  // Sets the message and returns false, so a branch can report and leave in one statement.
  auto bad = [&](const char* form) {
    why = "bad value for --" + std::string(name) + ": '" + std::string(value) + "' (" + form + ")";
    return false;
  };
  if (name == "window") o.display = Display::Window;
  else if (name == "terminal") o.display = Display::Terminal;
  else if (name == "headless") o.display = Display::Headless;
  else if (name == "fullscreen") o.fullscreen = true;
  else if (name == "help") o.help = true;
  else if (name == "version") o.version = true;
  else if (name == "hold") {
    // A bare --hold stays at -1, until a key. This branch must come before the test for an empty
    // value, which would refuse it. "--hold=" has a value, an empty one, and ParseSeconds rejects
    // that.
    o.hold = -1;
    if (hasValue && !ParseSeconds(value, o.hold)) return bad("seconds");
  } else if (value.empty()) {
    // Reached by both "--seed" and "--seed=". The options that can do without a value have been
    // dealt with above.
    why = "option --" + std::string(name) + " needs a value";
    return false;
  } else if (name == "script") o.script = value;
  else if (name == "data-dir") o.dataDir = value;
  else if (name == "screen") o.screen = value;
  else if (name == "png") o.png = value;
  else if (name == "trace") o.trace = value;
  else if (name == "record") o.record = value;
  else if (name == "scaling") {
    if (value == "sharp") o.scaling = Scaling::Sharp;
    else if (value == "integer") o.scaling = Scaling::Integer;
    else if (value == "nearest") o.scaling = Scaling::Nearest;
    else return bad("sharp, integer or nearest");
  }
  else if (name == "seed") {
    if (!Unsigned(value, UINT32_MAX, n)) return bad("a number from 0 to 4294967295");
    // The limit given to Unsigned makes this narrowing lossless.
    o.seed = static_cast<uint32_t>(n);
  } else if (name == "heap") {
    if (!Unsigned(value, UINT32_MAX, n)) return bad("a number of bytes");
    o.heap = static_cast<uint32_t>(n);
  } else if (name == "scale") {
    // Unsigned has only an upper limit, so zero is refused separately.
    if (!Unsigned(value, 16, n) || n == 0) return bad("1 to 16");
    o.scale = static_cast<int>(n);
  } else if (name == "date") {
    // Parsed into a local first, so a bad date leaves the options untouched. The time fields in it
    // are only defaults; --time is kept apart in o.time.
    DateTime dt;
    if (!ParseDate(value, dt)) return bad("YYYY-MM-DD, 1980 to 2099");
    o.date = dt;
  } else if (name == "time") {
    DateTime dt;
    if (!ParseTime(value, dt)) return bad("HH:MM:SS");
    o.time = dt;
  }
  return true;
}

}  // namespace

// Starts from fresh defaults and applies the arguments from left to right, so the last of two
// settings wins: --seed=1 --seed=2 gives 2. The first error stops it, leaving out partly filled,
// so its contents count only when true is returned.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string& error) {
  out = Options{};
  bool hostOptions = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // A single dash is not a host option: "-x" goes to the program, in its place among the other
    // arguments.
    if (!hostOptions || a.size() < 2 || a.substr(0, 2) != "--") {
      out.args.emplace_back(a);
      continue;
    }
    if (a == "--") {  // the rest is the program's, even if it looks like an option
      hostOptions = false;
      continue;
    }
    size_t eq = a.find('=');
    // Only the first "=" splits, so a value may contain more of them. In "--seed=77" it stands at
    // 6, and the four characters from 2 on are the name.
    std::string_view name = a.substr(2, eq == std::string_view::npos ? std::string_view::npos : eq - 2);
    bool hasValue = eq != std::string_view::npos;
    std::string_view value = hasValue ? a.substr(eq + 1) : std::string_view();
    const OptionEntry* entry = nullptr;
    for (const auto& s : kOptions) {
      if (name == s.name) entry = &s;
    }
    if (!entry) {
      // Cut at the "=", so "--nope=1" is reported as --nope; without one the whole argument is
      // shown.
      error = "unknown option " + std::string(a.substr(0, eq)) + " (--help lists the options)";
      return false;
    }
    if (!entry->value && hasValue) {
      error = "option --" + std::string(name) + " takes no value";
      return false;
    }
    if (!Apply(name, value, hasValue, out, error)) return false;
  }
  return true;
}

// Builds the whole help text without printing it. info.name must not be null, but the machine, the
// key lists and the data folder may be missing: the machine then gets a general word and the
// others lose their section.
std::string Usage(const ProgramInfo& info, const std::string& dataDir) {
  std::string name = info.name;
  std::string u = "usage: " + name + " [host options] [program arguments]\n" + "Runs " + name +
                  " on an emulated " + (info.machine ? info.machine : "machine") + ".\n\nHost options:\n";
  for (const auto& s : kOptions) {
    std::string left = std::string("  --") + s.name + s.form;
    // Help texts line up at column 24: "  --seed=N" is 10 characters and gets 14 spaces. The size
    // plus one keeps a longer entry whole, with one space after it.
    left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
    u += left + s.help + "\n";
  }
  const std::string pictures = files::ShortPath(files::PicturesDir(name));
  u += "\nFront-end keys:\n"
       "  Alt+Enter             toggle full screen (window)\n"
       "  PrintScreen, Ctrl+F5  save a screenshot (window) in " + pictures + ": the machine's\n"
       "                        pixels (NAME.png), the picture as seen (NAME-seen.png), a text dump\n"
       "  Ctrl-C                the machine's break key (terminal)\n";
  if (!dataDir.empty()) {
    u += "\nFiles:\n  the program's own folder (its saved files): " + files::ShortPath(dataDir) +
         "\n  (--data-dir=DIR for another)\n";
  }
  if (info.keys && info.keys[0]) {
    u += std::string("\nProgram keys:\n") + info.keys;
    // The program's key list may or may not end its last line; this closes it, so the next section
    // starts on a line of its own.
    if (u.back() != '\n') u += '\n';
  }
  if (info.machineKeys && info.machineKeys[0]) {
    u += std::string("\n") + (info.machine ? info.machine : "Machine") + " keys:\n" + info.machineKeys;
    if (u.back() != '\n') u += '\n';
  }
  return u;
}

std::string VersionLine(const ProgramInfo& info) {
  std::string line = std::string(info.name) + " " + VOLTRIX_VERSION;
  // The program's own version is optional: a null or empty one leaves out the part in brackets.
  if (info.version && info.version[0]) line += std::string(" (the program's own version: ") + info.version + ")";
  return line + "\n";
}

}  // namespace host
