// The INT 33h mouse driver: functions 0, 1, 2, 7, 8, 9, 12, 21 to 25, 27
// and 28 on the pointer's settings, the host's pointer events with the
// event routine's far call, and the pointer for the picture.
#include "platform/z100/mouse_driver.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/z100/z100.h"

namespace z100::mouse {

State state;

namespace {

constexpr int kCellWidth = 8, kCellHeight = 9;
constexpr int kColumns = kWidth / kCellWidth, kRows = kHeight / kCellHeight;
constexpr int kLowestCounter = -32768;  // the counter is a 16-bit word
constexpr uint32_t kShapeBytes = 2 * 16 * sizeof(uint16_t);

// An arrow with its tip at the hot spot, white in a black rim.
constexpr Settings kDefaults = {
    .X = kWidth / 2, .Y = kHeight / 2,
    .MinX = 0, .MaxX = kWidth - 1, .MinY = 0, .MaxY = kHeight - 1,
    .Counter = -1,
    .HotX = 0, .HotY = 0,
    .ScreenMask = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                   0x003F, 0x003F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC7F},
    .CursorMask = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                   0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000},
    .EventMask = 0,
    .EventRoutine = {},
    .Option = 0,
};
static_assert(std::is_trivially_copyable_v<Settings>);
constexpr uint16_t kStateSize = sizeof(Settings);

Settings& S() { return state.Current; }

// A register as the signed word the driver takes it for.
int Signed(uint16_t v) { return static_cast<int16_t>(v); }

// Limits from two ends in either order, cut to 0..last.
void Confine(int& lo, int& hi, int a, int b, int last) {
  lo = std::clamp(std::min(a, b), 0, last);
  hi = std::clamp(std::max(a, b), 0, last);
}

// Text limits: columns (rows) first..last, 1-based, cover their cells' pixels.
void ConfineCells(int& lo, int& hi, int a, int b, int cells, int size) {
  int first = std::clamp(std::min(a, b), 1, cells), last = std::clamp(std::max(a, b), 1, cells);
  Confine(lo, hi, (first - 1) * size, last * size - 1, cells * size - 1);
}

// A buffer of the program's at ES:DX, when it holds `size` bytes.
void* Buffer(const dos::Regs& r, uint32_t size) { return r.data && r.dataSize >= size ? r.data : nullptr; }

void SetShape(const dos::Regs& r) {
  S().HotX = static_cast<int16_t>(r.bx);
  S().HotY = static_cast<int16_t>(r.cx);
  const void* words = Buffer(r, kShapeBytes);
  if (!words) return;
  std::memcpy(S().ScreenMask, words, sizeof S().ScreenMask);
  std::memcpy(S().CursorMask, static_cast<const uint8_t*>(words) + sizeof S().ScreenMask, sizeof S().CursorMask);
}

// Settings from a program's buffer may be anything: the limits are put back
// on the screen and the counter at or below 0.
void RestoreFrom(const void* from) {
  std::memcpy(&S(), from, sizeof(Settings));
  Confine(S().MinX, S().MaxX, S().MinX, S().MaxX, kWidth - 1);
  Confine(S().MinY, S().MaxY, S().MinY, S().MaxY, kHeight - 1);
  S().Counter = std::clamp(S().Counter, kLowestCounter, 0);
}

void Int33(dos::Regs& r) {
  switch (r.ax) {
    case 0:
      S() = kDefaults;
      state.InUse = true;
      r.ax = 0xFFFF;
      r.bx = kButtons;
      break;
    case 1:
      if (S().Counter < 0) ++S().Counter;
      break;
    case 2:
      if (S().Counter > kLowestCounter) --S().Counter;
      break;
    case 7: Confine(S().MinX, S().MaxX, Signed(r.cx), Signed(r.dx), kWidth - 1); break;
    case 8: Confine(S().MinY, S().MaxY, Signed(r.cx), Signed(r.dx), kHeight - 1); break;
    case 9: SetShape(r); break;
    case 12:
      S().EventMask = r.cx;
      S().EventRoutine = {r.es, r.dx};
      return;
    case 21: r.bx = kStateSize; return;
    case 22:
      if (void* to = Buffer(r, kStateSize)) std::memcpy(to, &S(), kStateSize);
      return;
    case 23:
      if (const void* from = Buffer(r, kStateSize)) RestoreFrom(from);
      break;
    case 24: S().Option = r.bx; return;
    case 25:
      r.bx = state.Buttons;
      r.cx = static_cast<uint16_t>(S().Y / kCellHeight + 1);
      r.dx = static_cast<uint16_t>(S().X / kCellWidth + 1);
      return;
    case 27: ConfineCells(S().MinX, S().MaxX, Signed(r.cx), Signed(r.dx), kColumns, kCellWidth); break;
    case 28: ConfineCells(S().MinY, S().MaxY, Signed(r.cx), Signed(r.dx), kRows, kCellHeight); break;
    default: return;
  }
  // The pointer stays inside new limits, and its overlay may have changed.
  S().X = std::clamp(S().X, S().MinX, S().MaxX);
  S().Y = std::clamp(S().Y, S().MinY, S().MaxY);
  host::ScreenChanged();
}

}  // namespace

void Reset() {
  Driver choice = state.Choice;
  state = State{};
  state.Current = kDefaults;
  state.Choice = choice;
}

void SetDriver(Driver choice) { state.Choice = choice; }

void Install() {
  Reset();
  switch (state.Choice) {
    case Driver::Loaded:
      dos::RegisterRoutine(kEntry, Int33);
      dos::SetVector(0x33, kEntry);
      return;
    case Driver::None:
      dos::RegisterRoutine(kEntry, nullptr);
      dos::SetVector(0x33, {});
      return;
    case Driver::BareReturn:
      dos::RegisterRoutine(kEntry, nullptr);
      Poke(kEntry.seg, kEntry.off, dos::kInterruptReturn);
      dos::SetVector(0x33, kEntry);
      return;
  }
}

void HostEvent(const host::InputEvent& ev) {
  using Type = host::InputEvent::Type;
  if (state.Choice != Driver::Loaded || ev.type == Type::Key || ev.type == Type::Code) return;
  // The limits lie on the screen, so they hold the pointer to it as well.
  int x = std::clamp(ev.x, S().MinX, S().MaxX), y = std::clamp(ev.y, S().MinY, S().MaxY);
  uint16_t events = x != S().X || y != S().Y ? kMoved : 0;
  S().X = x;
  S().Y = y;
  const bool left = ev.button == host::Button::Left;
  const uint16_t button = left ? kLeftButton : kRightButton;
  if (ev.type == Type::Press) {
    state.Buttons |= button;
    events |= left ? kLeftPressed : kRightPressed;
  } else if (ev.type == Type::Release) {
    state.Buttons &= ~button;
    events |= left ? kLeftReleased : kRightReleased;
  }
  if (events & kMoved) host::ScreenChanged();
  if (!(events & S().EventMask)) return;
  dos::Regs r;
  r.ax = events;
  r.bx = state.Buttons;
  r.cx = static_cast<uint16_t>(S().X);
  r.dx = static_cast<uint16_t>(S().Y);
  dos::FarCall(S().EventRoutine, r);
}

void Pointer(host::Pointer& out) {
  out = host::Pointer{};
  out.visible = state.Choice == Driver::Loaded && S().Counter == 0;
  out.inUse = state.Choice == Driver::Loaded && state.InUse;
  out.x = S().X;
  out.y = S().Y;
  out.hotX = S().HotX;
  out.hotY = S().HotY;
  std::copy(std::begin(S().ScreenMask), std::end(S().ScreenMask), out.screenMask.begin());
  std::copy(std::begin(S().CursorMask), std::end(S().CursorMask), out.cursorMask.begin());
}

}  // namespace z100::mouse
