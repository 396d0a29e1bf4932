// The MS-DOS clock (2Ah date, 2Ch time): the host's start date and time plus
// the time run since, rolling over midnight into the next day.
#include <cstdint>

#include "host/host.h"
#include "platform/dos/dos.h"
#include "platform/dos/state.h"

namespace dos {

namespace {

constexpr int64_t kHundredthsPerDay = 24 * 60 * 60 * 100;
constexpr int64_t kMicrosPerHundredth = 10000;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

Date CivilFromDays(int64_t z) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  int64_t year = yoe + era * 400 + (month <= 2);
  int64_t wd = (z - 719468 + 4) % 7;  // 1970-01-01 was a Thursday
  Date d;
  d.year = static_cast<uint16_t>(year);
  d.month = static_cast<uint8_t>(month);
  d.day = static_cast<uint8_t>(day);
  d.dayOfWeek = static_cast<uint8_t>(wd < 0 ? wd + 7 : wd);
  return d;
}

int64_t StartHundredth(const host::DateTime& s) {
  return ((s.hour * 60 + s.minute) * 60 + s.second) * 100 + s.hundredth;
}

// Hundredths since midnight of the start day.
int64_t Now(const host::DateTime& s) {
  return StartHundredth(s) + host::NowMicros() / kMicrosPerHundredth;
}

}  // namespace

Date GetDate() {
  host::DateTime s = host::StartDateTime();
  return CivilFromDays(DaysFromCivil(s.year, s.month, s.day) + Now(s) / kHundredthsPerDay);
}

Time GetTime() {
  host::DateTime s = host::StartDateTime();
  int64_t h = Now(s);
  // A read loop would otherwise see one hundredth many times: wait for the next.
  while (h == state.lastHundredth) {
    host::SleepUntil((h + 1 - StartHundredth(s)) * kMicrosPerHundredth);
    h = Now(s);
  }
  state.lastHundredth = h;
  int64_t t = h % kHundredthsPerDay;
  Time out;
  out.hundredth = static_cast<uint8_t>(t % 100);
  out.second = static_cast<uint8_t>(t / 100 % 60);
  out.minute = static_cast<uint8_t>(t / 6000 % 60);
  out.hour = static_cast<uint8_t>(t / 360000);
  return out;
}

}  // namespace dos
