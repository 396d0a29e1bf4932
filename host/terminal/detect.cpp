// The terminal's answers about graphics. Each question is one a terminal
// that does not know it passes over in silence (a private CSI, an APC
// string); the answers are read here so that none reaches the program.
#include "host/terminal/detect.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace host::terminal {
namespace {

constexpr char kEsc = 0x1b;
// The kitty query's own image number: its answer names it.
constexpr std::string_view kKittyQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// An answer longer than this is not one of ours.
constexpr size_t kMaxAnswer = 256;

// The numbers of a CSI sequence, its private marker and its final byte.
struct Csi {
  char marker = 0;
  std::vector<int> params;
  char final = 0;
  size_t end = 0;
};

// False while the sequence may still go on; else `s` holds it, in[0..end).
bool ParseCsi(std::string_view in, Csi& s) {
  size_t i = 2;
  if (i < in.size() && in[i] >= '<' && in[i] <= '?') s.marker = in[i++];
  int value = 0;
  bool any = false;
  for (; i < in.size() && i < kMaxAnswer; ++i) {
    const char c = in[i];
    if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 999999);
      any = true;
    } else if (c == ';') {
      s.params.push_back(value);
      value = 0, any = false;
    } else if (c >= 0x40 && c <= 0x7e) {
      if (any || !s.params.empty()) s.params.push_back(value);
      s.final = c;
      s.end = i + 1;
      return true;
    } else if (c < 0x20 || c > 0x3f) {
      s.end = i;  // broken off: not an answer
      return true;
    }
  }
  s.end = i;
  return i >= kMaxAnswer;
}

// Whether a complete CSI sequence is one of our answers; takes it in.
bool Answer(const Csi& s, Capabilities& caps) {
  const auto& p = s.params;
  if (s.marker == '?' && s.final == 'c') {
    caps.answered = true;
    caps.sixel = std::find(p.begin() + std::min<ptrdiff_t>(1, static_cast<ptrdiff_t>(p.size())), p.end(), 4) != p.end();
    return true;
  }
  if (s.marker == '?' && s.final == 'S' && p.size() >= 3) {
    if (p[0] == 1 && p[1] == 0) caps.sixelColours = p[2];
    if (p[0] == 2 && p[1] == 0 && p.size() >= 4) caps.sixelMaxW = p[2], caps.sixelMaxH = p[3];
    return true;
  }
  if (s.marker == 0 && s.final == 't' && p.size() == 3) {
    if (p[0] == 6) caps.cellH = p[1], caps.cellW = p[2];
    if (p[0] == 4) caps.textH = p[1], caps.textW = p[2];
    return p[0] == 6 || p[0] == 4;
  }
  return false;
}

}  // namespace

std::string Queries(bool kitty) {
  std::string q;
  if (kitty) q += kKittyQuery;
  // The cell in pixels, the text area in pixels, the sixel registers and
  // largest image; then the device attributes.
  q += "\x1b[16t\x1b[14t\x1b[?1;1;0S\x1b[?2;1;0S\x1b[c";
  return q;
}

size_t TakeAnswers(std::string_view in, Capabilities& caps, std::string& keys) {
  size_t i = 0;
  while (i < in.size()) {
    if (in[i] != kEsc) {
      keys += in[i++];
      continue;
    }
    if (i + 1 >= in.size()) return i;
    const std::string_view rest = in.substr(i);
    if (rest[1] == '[') {
      Csi s;
      if (!ParseCsi(rest, s)) return i;
      if (!Answer(s, caps)) keys.append(rest.substr(0, s.end));
      i += s.end;
      continue;
    }
    if (rest[1] == '_') {
      // An APC string up to ST: the kitty answer is "G...;OK" or an error.
      const size_t st = rest.find("\x1b\\");
      if (st == std::string_view::npos) {
        if (rest.size() < kMaxAnswer) return i;
        keys.append(rest.substr(0, 2));
        i += 2;
        continue;
      }
      const std::string_view body = rest.substr(2, st - 2);
      if (body.starts_with("G") && body.find("i=31") != std::string_view::npos) {
        caps.kitty = caps.kitty || body.find(";OK") != std::string_view::npos;
      }
      i += st + 2;
      continue;
    }
    keys += in[i++];
  }
  return i;
}

Capabilities Probe(int in, int out, bool kitty, std::chrono::milliseconds limit, std::string& keys) {
  Capabilities caps;
  const std::string q = Queries(kitty);
  for (size_t at = 0; at < q.size();) {
    const ssize_t n = write(out, q.data() + at, q.size() - at);
    if (n > 0) {
      at += static_cast<size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return caps;
    }
  }
  const auto end = std::chrono::steady_clock::now() + limit;
  std::string pending;
  while (!caps.answered) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{in, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(fd.revents & POLLIN)) break;
    char buffer[512];
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    pending.append(buffer, static_cast<size_t>(n));
    pending.erase(0, TakeAnswers(pending, caps, keys));
  }
  keys += pending;
  return caps;
}

Pictures ChoosePictures(const char* name, const Capabilities& caps) {
  const std::string_view n = name ? name : "";
  if (n == "sixel") return Pictures::Sixel;
  if (n == "kitty") return Pictures::Kitty;
  if (n == "blocks") return Pictures::None;
  if (caps.kitty) return Pictures::Kitty;
  if (caps.sixel && (caps.sixelColours == 0 || caps.sixelColours >= 16)) return Pictures::Sixel;
  return Pictures::None;
}

void CellSize(const Capabilities& caps, int winW, int winH, int cols, int rows, int& cellW, int& cellH) {
  auto sane = [](int w, int h) { return w >= 2 && w <= 256 && h >= 2 && h <= 512; };
  if (sane(caps.cellW, caps.cellH)) {
    cellW = caps.cellW, cellH = caps.cellH;
  } else if (cols > 0 && rows > 0 && sane(winW / cols, winH / rows)) {
    cellW = winW / cols, cellH = winH / rows;
  } else if (cols > 0 && rows > 0 && sane(caps.textW / cols, caps.textH / rows)) {
    cellW = caps.textW / cols, cellH = caps.textH / rows;
  } else {
    cellW = 10, cellH = 20;
  }
}

}  // namespace host::terminal
