// The utility module's texts of the time of day and of the date, and the
// seconds between two packed DOS stamps (correct across midnight and month ends).
#include <cstdint>

#include "pcutil/pcutil.h"
#include "platform/dos/dos.h"
#include "platform/pc/pccon.h"

namespace pcutil {

namespace {

constexpr const char* kMonthWords[] = {"January ", "February ", "March ",     "April ",
                                       "May ",     "June ",     "July ",      "August ",
                                       "September ", "October ", "November ", "December "};

// Keeps the last two digits of a value that must not be negative: 5 gives "05", and 100 would give
// "00".
void TwoDigits(runtime::Str<20>& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

int32_t SecondsOfDay(uint16_t dosTime) {
  return (dosTime >> 11) * 3600 + ((dosTime >> 5) & 63) * 60 + (dosTime & 31) * 2;
}

// The date word holds the years since 1980 in its top 7 bits, then 4 bits of month and 5 of day:
// 4229 is 8, 4, 5, or 5 April 1988.
int32_t DayOfStamp(uint16_t dosDate) {
  return DayNumber(1980 + (dosDate >> 9), (dosDate >> 5) & 15, dosDate & 31);
}

}  // namespace

runtime::Str<8> FormatTime(int hour, int minute, char style) {
  const bool clock24 = style == 'M' || style == 'm';
  const bool zeroPad = style == 'M' || style == 'n';
  const char* suffix = "";
  if (!clock24) {
    suffix = hour < 12 ? " am" : " pm";
    if (hour > 12) hour -= 12;
  }
  // TwoDigits takes a 20-character string, so the text is built in one and converted on return.
  // Five characters of time and three of suffix just fill the 8.
  runtime::Str<20> text;
  text += hour < 10 ? (zeroPad ? '0' : ' ') : static_cast<char>('0' + hour / 10);
  text += static_cast<char>('0' + hour % 10);
  text += ':';
  TwoDigits(text, minute);
  text += suffix;
  return text;
}

// Numbers form: years from 2000 on are given less 2000, so that the year
// keeps its two digits.
runtime::Str<20> FormatDate(int year, int month, int day, char style) {
  runtime::Str<20> text;
  if (style == 'W' || style == 'w') {
    // Maps months 1..12 to 0..11; the remainder also keeps a month of 0 inside the table. The
    // words carry their own trailing blank, so none is added before the day.
    text += kMonthWords[(month + 11) % 12];
    text += day < 10 ? ' ' : static_cast<char>('0' + day / 10);
    text += static_cast<char>('0' + day % 10);
    text += ", ";
    text += runtime::IntText(year).view();
    return text;
  }
  TwoDigits(text, month);
  text += '/';
  TwoDigits(text, day);
  text += '/';
  TwoDigits(text, year >= 2000 ? year - 2000 : year - 1900);
  return text;
}

// The colon blinks: the blink bit of the text attribute is flipped for it.
void TimeText(int x, int y, char style) {
  const dos::Time now = dos::GetTime();
  // Stored before the test of x, so a call with x = 0 still refreshes the text, as UtilStart uses
  // it.
  state.timeText = FormatTime(now.hour, now.minute, style);
  if (x == 0) return;
  const uint8_t shape = state.cursorShape;
  SetCursorShape(2);
  GoToRow(x, y);
  const std::string_view text = state.timeText.view();
  runtime::Write(runtime::Output, text.substr(0, 2));
  // Flipping twice gives back the caller's attribute whatever it was. If that attribute already
  // blinks, the colon is the steady character instead.
  pccon::state.TextAttr ^= 0x80;
  runtime::Write(runtime::Output, ':');
  pccon::state.TextAttr ^= 0x80;
  runtime::Write(runtime::Output, text.substr(3));
  SetCursorShape(shape);
}

void DateText(int x, int y, char style) {
  const dos::Date today = dos::GetDate();
  state.dateText = FormatDate(today.year, today.month, today.day, style);
  if (x == 0) return;
  GoToRow(x, y);
  runtime::Write(runtime::Output, state.dateText);
}

// Fliegel and Van Flandern; the divisions truncate toward zero.
int32_t DayNumber(int year, int month, int day) {
  const int32_t y = year, m = month, d = day;
  // This is -1 for January and February and 0 from March on, so those two months count with the
  // year before and the leap day falls at its end. Rounding down instead would give -1 for March
  // as well.
  const int32_t a = (m - 14) / 12;
  return d - 32075 + 1461 * (y + 4800 + a) / 4 + 367 * (m - 2 - a * 12) / 12 -
         3 * ((y + 4900 + a) / 100) / 4;
}

uint32_t NowStamp() {
  const dos::Date date = dos::GetDate();
  const dos::Time time = dos::GetTime();
  const uint32_t packedDate = ((date.year - 1980) << 9) | (date.month << 5) | date.day;
  const uint32_t packedTime = (time.hour << 11) | (time.minute << 5) | (time.second / 2);
  return packedDate << 16 | packedTime;
}

// The days are subtracted as signed numbers, so a `to` earlier than `from` gives a negative
// result. The 32-bit seconds hold a distance of about 68 years.
int32_t SecondsBetween(uint32_t from, uint32_t to) {
  const int32_t days = DayOfStamp(to >> 16) - DayOfStamp(from >> 16);
  return days * 86400 + SecondsOfDay(to & 0xFFFF) - SecondsOfDay(from & 0xFFFF);
}

int32_t ElapsedSeconds(uint32_t stamp) { return SecondsBetween(stamp, NowStamp()); }

}  // namespace pcutil
