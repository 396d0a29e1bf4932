// The two data files beside the program: the all-time top ten (one 240-byte
// record of ten 24-byte entries) and the history log (a text line per good
// game), the date text they carry, and the all-time highs panel.
#include <string>

#include "console/console.h"
#include "platform/dos/dos.h"
#include "quombex/quombex.h"

namespace quombex {

namespace {

constexpr int kFileNotFound = 2;  // MS-DOS: the only open failure that makes a new file
constexpr int kDiskFull = 101;    // the runtime's error for a short write
constexpr uint16_t kFanfare[] = {200, 210, 220, 230, 240, 250, 260, 250, 240, 230, 220, 210, 200};
constexpr int kNameOffset = 2, kDateOffset = 13;

// The record of a new file: ten empty entries.
void EmptyRecord(uint8_t (&record)[kTopTenBytes]) {
  TopTen empty{};
  for (int k = 1; k <= kTopTenEntries; ++k) {
    empty[k].name = "          ";
    empty[k].date = "        ";
  }
  EncodeTopTen(empty, record);
}

void AddTwoDigits(DateText& text, int value) {
  if (value < 10) text += '0';
  text += runtime::IntText(value);
}

// Stops the program with the run-time error report (I/O checking is on).
[[noreturn]] void IoFailure(int code) {
  runtime::RunError(code);
}

// The bytes of an open file from `from` to its end; false when they cannot
// all be read.
bool ReadRest(int handle, long from, std::string& rest) {
  if (dos::Seek(handle, from, 0) < 0) return false;
  char block[512];
  for (;;) {
    const int got = dos::Read(handle, block, sizeof block);
    if (got < 0) return false;
    if (got == 0) return true;
    rest.append(block, got);
  }
}

// A whole block written, or the run-time error report.
void WriteAll(int handle, const void* data, int count) {
  const int written = dos::Write(handle, data, count);
  if (written < 0) IoFailure(-written);
  if (written < count) IoFailure(kDiskFull);
}

}  // namespace

void DecodeTopTen(const uint8_t (&record)[kTopTenBytes], TopTen& table) {
  for (int k = 1; k <= kTopTenEntries; ++k) {
    const uint8_t* entry = record + kEntryBytes * (k - 1);
    table[k].score = static_cast<int16_t>(entry[0] | entry[1] << 8);
    table[k].name.Load(entry + kNameOffset);
    table[k].date.Load(entry + kDateOffset);
  }
}

void EncodeTopTen(const TopTen& table, uint8_t (&record)[kTopTenBytes]) {
  for (int k = 1; k <= kTopTenEntries; ++k) {
    uint8_t* entry = record + kEntryBytes * (k - 1);
    const uint16_t score = static_cast<uint16_t>(table[k].score);
    entry[0] = score & 0xFF;
    entry[1] = score >> 8;
    table[k].name.Store(entry + kNameOffset);
    table[k].date.Store(entry + kDateOffset);
  }
}

DateText MakeDateText() {
  const dos::Date today = dos::GetDate();
  DateText text;
  AddTwoDigits(text, today.month);
  text += '/';
  AddTwoDigits(text, today.day);
  text += '/';
  text += runtime::IntText(today.year);
  return text;
}

DateText ShortDate(const DateText& full) {
  const std::string_view text = full.view();
  if (text.size() < 8) return full;
  return DateText(std::string(text.substr(0, 6)) + std::string(text.substr(8)));
}

runtime::String TopTenPath() { return state.programDirectory + "QUOMBEX.SCO"; }
runtime::String HistoryPath() { return state.programDirectory + "QUOMBEX.HST"; }

void LoadTopTen() {
  runtime::RecordFile f;
  runtime::Assign(f, TopTenPath());
  runtime::SetIoChecking(false);
  runtime::Reset(f, kTopTenBytes);
  const int error = runtime::IOResult();
  runtime::SetIoChecking(true);
  // Only a missing file is made anew: one that is there but will not open
  // (no access, a read fault) is reported and left as it is.
  if (error == kFileNotFound) {
    CreateTopTen();
    runtime::Reset(f, kTopTenBytes);
  } else if (error != 0) {
    IoFailure(error);
  }
  uint8_t record[kTopTenBytes];
  runtime::Seek(f, 0);
  runtime::ReadRecord(f, record);  // a short file ends the program here
  runtime::Close(f);
  DecodeTopTen(record, state.topTen);
}

void CreateTopTen() {
  uint8_t record[kTopTenBytes];
  EmptyRecord(record);
  runtime::RecordFile f;
  runtime::Assign(f, TopTenPath());
  runtime::SetIoChecking(false);
  runtime::Rewrite(f, kTopTenBytes);
  int error = runtime::IOResult();
  if (!error) {
    runtime::Seek(f, 0);
    error = runtime::IOResult();
  }
  if (!error) {
    runtime::WriteRecord(f, record);
    error = runtime::IOResult();
  }
  if (!error) {
    runtime::Close(f);
    error = runtime::IOResult();
  } else {
    runtime::Close(f);
    runtime::IOResult();
  }
  // A half-made file would stop every later start as a short record: it goes.
  if (error) {
    runtime::Erase(f);
    runtime::IOResult();
  }
  runtime::SetIoChecking(true);
  if (error) IoFailure(error);
}

void CheckTopTen() {
  bool inserted = false;
  for (int p = 1; p <= state.playerCount; ++p) {
    if (state.players[p].grandTotal <= state.topTen[kTopTenEntries].score) continue;
    console::SetForeground(Slot(5));
    At(55, 24);
    runtime::Write("I N    T O P   T E N");
    for (uint16_t pitch : kFanfare) {
      Tone(pitch);
      console::Pause(100);
    }
    console::ToneOff();
    InsertTopTen(p);
    At(55, 24);
    WriteSpaces(20);
    console::Pause(500);
    inserted = true;
  }
  if (inserted) SaveTopTen();
  ShowAllTimeHighs();
}

void InsertTopTen(int player) {
  const Player& p = state.players[player];
  TopTenEntry entry;
  entry.score = p.grandTotal;
  entry.name = p.name;
  entry.date = ShortDate(MakeDateText());
  // Below every entry that has at least the new total.
  int place = 1;
  for (int k = kTopTenEntries - 1; k >= 1; --k) {
    if (state.topTen[k].score >= p.grandTotal) {
      place = k + 1;
      break;
    }
  }
  for (int k = kTopTenEntries - 1; k >= place; --k) state.topTen[k + 1] = state.topTen[k];
  state.topTen[place] = entry;
}

// A rewrite goes to a new copy that replaces the file only once it is whole,
// so a failed save leaves the old top ten. Only record 0 changes: whatever
// the file holds after it is copied as it stands. Failures are not reported
// and the table in memory keeps the new entries.
void SaveTopTen() {
  uint8_t record[kTopTenBytes];
  EncodeTopTen(state.topTen, record);
  const std::string path = TopTenPath().str();
  std::string rest;
  const int old = dos::Open(path, dos::kRead);
  if (old < 0 && old != -kFileNotFound) return;
  if (old >= 0) {
    const bool read = ReadRest(old, kTopTenBytes, rest);
    dos::Close(old);
    if (!read) return;
  }
  const int out = dos::Create(path);
  if (out < 0) return;
  if (dos::Write(out, record, kTopTenBytes) == kTopTenBytes && !rest.empty()) {
    dos::Write(out, rest.data(), static_cast<int>(rest.size()));  // a short write keeps the old file
  }
  dos::Close(out);
}

void ShowAllTimeHighs() {
  At(2, 24);
  WriteSpaces(78);
  console::SetWindow(53, 2, 79, 23);
  console::ClearWindow();
  console::SetForeground(Slot(7));
  console::SetWindow(1, 1, 80, 25);
  BlankCellAt(46, 2);
  runtime::Write("    * ALL-TIME HIGHS *");
  BlankCellAt(46, 3);
  runtime::Write(std::string(31, '-'));
  for (int k = 1; k <= kTopTenEntries; ++k) {
    const TopTenEntry& e = state.topTen[k];
    if (e.score <= 0) continue;
    BlankCellAt(48, k + 3);
    runtime::Write(runtime::W(e.score, 4), "  ", PadRight(e.name, 11), e.date);
  }
}

// The history grows by whole lines only: the old lines and the new go to a
// new copy that replaces the file at close, so a full disk or a failed write
// leaves the file as it was. A game with no line to add leaves the file as
// it is (or makes it empty where there is none). Any failure is the run-time
// error report.
void AppendHistory() {
  std::string lines;
  for (int p = 1; p <= state.playerCount; ++p) {
    const Player& player = state.players[p];
    if (player.grandTotal <= kHistoryMinimum) continue;
    lines += std::string(MakeDateText().view()) + "  " + player.name.str() + "  " +
             runtime::IntText(player.grandTotal).str() + "\r\n";
  }
  const std::string path = HistoryPath().str();
  const int old = dos::Open(path, dos::kRead);
  if (old < 0 && old != -kFileNotFound) IoFailure(-old);
  if (old >= 0 && lines.empty()) {
    dos::Close(old);
    return;
  }
  const int out = dos::Create(path);
  if (out < 0) IoFailure(-out);
  if (old >= 0) {
    char block[512];
    for (;;) {
      const int got = dos::Read(old, block, sizeof block);
      if (got < 0) IoFailure(-got);
      if (got == 0) break;
      WriteAll(out, block, got);
    }
    dos::Close(old);
  }
  if (!lines.empty()) WriteAll(out, lines.data(), static_cast<int>(lines.size()));
  const int closed = dos::Close(out);
  if (closed < 0) IoFailure(-closed);
}

}  // namespace quombex
