// The top-ten file and the history: the insertion rule, the record's bytes,
// short and corrupt files, and saves and appends that fail part way.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/test_api.h"
#include "quombex/quombex.h"
#include "tests/quombex/machine.h"

namespace {

using quombex::state;
using quombex_test::EmptyRecord;
using quombex_test::Entry;
using quombex_test::FreshDataDir;
using quombex_test::Ladder;
using quombex_test::ReadFile;
using quombex_test::RunBody;
using host::test::Op;

// Binary mode keeps the bytes and any \r\n as given. The stream is a temporary that closes at the
// end of the statement, so the file is complete before a run opens it.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Tells only whether the path opens for reading, so a file that is there but cannot be opened
// counts as missing.
bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// ---------------------------------------------------------------- insertion

struct InsertCase {
  const char* what;
  std::vector<int> before;  // entries 1..10
  std::vector<int> totals;  // players 1.. in order
  // The ten scores expected once every player in totals has been checked, in player order.
  std::vector<int> after;
};
// InsertionRules picks rows 2 and 7 by index for its name and date checks, so a new row belongs at
// the end.
const InsertCase kInserts[] = {
    {"new file", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {5}, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"zero never enters", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"equal goes below", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {80},
     {100, 90, 80, 80, 70, 60, 50, 40, 30, 20}},
    {"above all", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {200},
     {200, 100, 90, 80, 70, 60, 50, 40, 30, 20}},
    {"entry 10 only", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {15},
     {100, 90, 80, 70, 60, 50, 40, 30, 20, 15}},
    {"equal to entry 10 stays out", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {10},
     {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
    {"the second compared after the first", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {95, 15},
     {100, 95, 90, 80, 70, 60, 50, 40, 30, 20}},
    {"two equal in player order", {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}, {25, 25},
     {100, 90, 80, 70, 60, 50, 40, 30, 25, 25}},
};
// One finished table per row of kInserts, in the same order: filled during the run and judged
// after it.
std::vector<quombex::TopTen> inserted;
std::vector<int> insertedCounts;  // how many players entered, by the names in the table

// Plays all rows within one run. Each row overwrites all ten entries first, so nothing inserted by
// one row reaches the next.
void CheckEveryInsert() {
  for (const InsertCase& c : kInserts) {
    for (int k = 1; k <= 10; ++k) {
      // The table counts from 1 and the row's vector from 0, hence k - 1. Every old entry gets the
      // same name, so a newcomer can be told from it even at an equal score.
      state.topTen[k] = {static_cast<int16_t>(c.before[k - 1]), "Old", "01/01/87"};
    }
    // Set before the loop below, which takes its bound from it.
    state.playerCount = static_cast<int16_t>(c.totals.size());
    for (int p = 1; p <= state.playerCount; ++p) {
      // Player 1 becomes "Anew" and player 2 "Bnew", which shows later who landed in which entry.
      state.players[p].name = std::string(1, static_cast<char>('A' + p - 1)) + "new";
      state.players[p].grandTotal = static_cast<int16_t>(c.totals[p - 1]);
    }
    quombex::CheckTopTen();
    inserted.push_back(state.topTen);
  }
}

TEST(TopTen, InsertionRules) {
  inserted.clear();
  ASSERT_EQ(RunBody(&CheckEveryInsert), 0);
  // Stops the test here if a row is missing, since the fixed indexes 7 and 2 below would otherwise
  // reach past the end.
  ASSERT_EQ(inserted.size(), std::size(kInserts));
  for (size_t i = 0; i < inserted.size(); ++i) {
    const InsertCase& c = kInserts[i];
    SCOPED_TRACE(c.what);
    std::vector<int> scores;
    for (int k = 1; k <= 10; ++k) scores.push_back(inserted[i][k].score);
    EXPECT_EQ(scores, c.after);
  }
  // The entry carries the name and the short date; equal totals keep player order.
  const quombex::TopTen& equal = inserted[7];
  // Row 7 has two players with 25. The first goes in above 20 at entry 9 and pushes 10 out; the
  // second ties with the first, goes below it at entry 10 and pushes 20 out.
  EXPECT_EQ(equal[9].name, "Anew");
  EXPECT_EQ(equal[10].name, "Bnew");
  EXPECT_EQ(equal[9].date, "04/05/88");
  // Row 2 adds an 80 to a table that has one at entry 3: the old entry keeps its place and the new
  // one takes entry 4.
  EXPECT_EQ(inserted[2][3].name, "Old");
  EXPECT_EQ(inserted[2][4].name, "Anew");
}

TEST(TopTen, DatesOfBothForms) {
  // Static, because the lambda below captures nothing and could not reach ordinary locals.
  static quombex::DateText full, shortForm;
  host::Options o;
  o.date = host::DateTime{};
  o.date->year = 1999;
  o.date->month = 12;
  o.date->day = 3;
  ASSERT_EQ(RunBody([] {
              full = quombex::MakeDateText();
              shortForm = quombex::ShortDate(full);
            }, "", o),
            0);
  // Month comes first, and day 3 is padded to two digits; the short form drops the century and
  // keeps the rest.
  EXPECT_EQ(full, "12/03/1999");
  EXPECT_EQ(shortForm, "12/03/99");
}

// ---------------------------------------------------------------- the record

TEST(TopTen, RecordRoundTripAndOversizedLengths) {
  // Ten entries of 24 bytes. Each replacement below swaps 24 bytes for 24, which keeps the text at
  // the size of the array it is copied into.
  std::string bytes = Ladder();
  // Offset 72 is entry 4. A score below zero shows that the two score bytes are read and written
  // as a signed number.
  bytes.replace(24 * 3, 24, Entry(-2, "Negative", "12/31/99"));
  // Entry 5: length bytes of 200 read as 10; the bytes after the entry's
  // own are never reached.
  std::string wild = Entry(777, "ABCDEFGHIJ", "0123456789");
  // An entry is two score bytes, a length byte at 2 with ten characters, then a length byte at 13
  // with ten more: 2 + 11 + 11 = 24.
  wild[2] = static_cast<char>(200);
  wild[13] = static_cast<char>(200);
  bytes.replace(24 * 4, 24, wild);
  uint8_t record[quombex::kTopTenBytes];
  std::copy(bytes.begin(), bytes.end(), record);
  quombex::TopTen table;
  quombex::DecodeTopTen(record, table);
  EXPECT_EQ(table[1].score, 100);
  EXPECT_EQ(table[1].name, "P1");
  EXPECT_EQ(table[1].date, "01/02/87");
  EXPECT_EQ(table[4].score, -2);
  EXPECT_EQ(table[5].name, "ABCDEFGHIJ");
  EXPECT_EQ(table[5].date, "0123456789");
  uint8_t again[quombex::kTopTenBytes];
  quombex::EncodeTopTen(table, again);
  std::string out(reinterpret_cast<char*>(again), sizeof again);
  // Encoding writes the length actually held, so the expected record has 10 where the input had
  // 200; every other byte must come back unchanged.
  wild[2] = wild[13] = 10;
  bytes.replace(24 * 4, 24, wild);
  EXPECT_EQ(out, bytes);
}

TEST(TopTen, MissingFileIsMadeWithTenEmptyEntries) {
  host::Options o;
  o.dataDir = FreshDataDir("topten-new");
  ASSERT_EQ(RunBody(&quombex::LoadTopTen, "", o), 0);
  EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.SCO"), EmptyRecord());
}

TEST(TopTen, LoadReadsTheTable) {
  static quombex::TopTen loaded;
  host::Options o;
  o.dataDir = FreshDataDir("topten-load");
  // A file longer than the record is accepted: the load takes the table from the front and ignores
  // the rest.
  WriteBytes(o.dataDir + "/QUOMBEX.SCO", Ladder() + "trailing bytes beyond the record");
  ASSERT_EQ(RunBody([] {
              quombex::LoadTopTen();
              loaded = state.topTen;
            }, "", o),
            0);
  // The last entry is the one checked, as it sits right before the trailing bytes.
  EXPECT_EQ(loaded[10].score, 10);
  EXPECT_EQ(loaded[10].name, "P10");
}

// A file that is not one whole record, or one that will not open, ends the
// program with the run-time error report and stays as it was.
TEST(TopTen, UnreadableFilesStopTheProgramAndStayUnchanged) {
  // The empty file and the one of 239 bytes, one short of a record, must give 100 through their
  // contents; the other two hold a full record and fail through the armed call.
  const struct {
    const char* what;
    std::string bytes;
    Op failing;
    int exitCode;
  } cases[] = {
      {"empty", "", Op::Remove, 100},
      {"short", Ladder().substr(0, 239), Op::Remove, 100},
      {"open denied", Ladder(), Op::Open, 5},
      {"read fault", Ladder(), Op::Read, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::Options o;
    o.dataDir = FreshDataDir("topten-bad");
    const std::string path = o.dataDir + "/QUOMBEX.SCO";
    WriteBytes(path, c.bytes);
    host::test::FailNth(c.failing, 1);
    EXPECT_EQ(RunBody(&quombex::LoadTopTen, "", o), c.exitCode);
    // Disarmed whether or not the fault was reached, so that a countdown left over cannot hit the
    // next case.
    host::test::Disarm();
    EXPECT_EQ(ReadFile(path), c.bytes);
  }
}

// A new file that cannot be made whole is not left behind half made, where
// it would stop every later start.
TEST(TopTen, FailedCreationLeavesNoFile) {
  // A shortBytes of -1 makes the first call of op fail; otherwise op is not used and the first
  // write is cut to that many bytes, here 100 of 240.
  const struct {
    const char* what;
    Op op;
    int shortBytes;  // >= 0: a short write instead
    int exitCode;
  } cases[] = {
      {"write fault", Op::Write, -1, 29},
      {"disk full", Op::Write, 100, 101},
      {"close fault", Op::Close, -1, 29},
      {"open denied", Op::Open, -1, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host::Options o;
    o.dataDir = FreshDataDir("topten-create");
    if (c.shortBytes >= 0) {
      host::test::ShortWrite(1, c.shortBytes);
    } else {
      host::test::FailNth(c.op, 1);
    }
    EXPECT_EQ(RunBody(&quombex::LoadTopTen, "", o), c.exitCode);
    host::test::Disarm();
    // This holds for the close fault too, where the failure comes only after the writing.
    EXPECT_FALSE(Exists(o.dataDir + "/QUOMBEX.SCO"));
  }
}

// A game in which nobody beats entry 10 leaves the file alone.
int16_t checkedTotal = 0;
// The body takes no arguments, so the total arrives through checkedTotal. The load must come
// first: the player is then compared with the file's table, whose entry 10 scores 10.
void CheckAfterLoad() {
  quombex::LoadTopTen();
  state.playerCount = 1;
  state.players[1].name = "Low";
  state.players[1].grandTotal = checkedTotal;
  quombex::CheckTopTen();
}

TEST(TopTen, RewrittenOnlyWhenSomebodyEnters) {
  namespace fs = std::filesystem;
  // Around entry 10's score of 10: a tie stays out, less stays out, and 11 is the lowest total
  // that enters.
  const struct {
    int16_t total;
    bool rewritten;
  } cases[] = {{10, false}, {5, false}, {11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    host::Options o;
    o.dataDir = FreshDataDir("topten-norewrite");
    const std::string path = o.dataDir + "/QUOMBEX.SCO";
    WriteBytes(path, Ladder());
    // A time a day back makes any rewrite visible, even one that puts the same bytes back, which
    // comparing contents alone would miss.
    const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path, old);
    checkedTotal = c.total;
    ASSERT_EQ(RunBody(&CheckAfterLoad, "", o), 0);
    EXPECT_EQ(fs::last_write_time(path) != old, c.rewritten);
    EXPECT_EQ(ReadFile(path) != Ladder(), c.rewritten);
  }
}

// Overwrites entry 1 in memory instead of inserting, so the other nine entries stay where they
// are.
void SaveNewEntry() {
  quombex::LoadTopTen();
  state.topTen[1] = {300, "Top", "04/05/88"};
  quombex::SaveTopTen();
}

// Whatever step of a save fails, the file is the old record or the new one,
// and nothing is reported.
TEST(TopTen, SaveUnderFaultsKeepsOldOrNew) {
  const std::string old = Ladder();
  // The new record differs from the old one in its first 24 bytes only.
  const std::string updated = Entry(300, "Top", "04/05/88") + old.substr(24);
  struct Fault {
    Op op;
    int n;
    int shortBytes;
  };
  std::vector<Fault> faults;
  for (Op op : {Op::Open, Op::Read, Op::Write, Op::Seek, Op::Close, Op::Rename, Op::Remove}) {
    // The countdown spans the whole run, load and save together, so a low n can strike the load
    // and a higher one the save. An n beyond the calls made never fires, and the checks must hold
    // then as well.
    for (int n = 1; n <= 3; ++n) faults.push_back({op, n, -1});
  }
  // Nothing, a single byte, and all but the last byte of the 240.
  for (int bytes : {0, 1, 239}) faults.push_back({Op::Write, 1, bytes});
  for (const Fault& f : faults) {
    SCOPED_TRACE("op " + std::to_string(static_cast<int>(f.op)) + " call " + std::to_string(f.n) +
                 " short " + std::to_string(f.shortBytes));
    host::Options o;
    o.dataDir = FreshDataDir("topten-save");
    const std::string path = o.dataDir + "/QUOMBEX.SCO";
    WriteBytes(path, old);
    if (f.shortBytes >= 0) {
      host::test::ShortWrite(f.n, f.shortBytes);
    } else {
      host::test::FailNth(f.op, f.n);
    }
    const int code = RunBody(&SaveNewEntry, "", o);
    host::test::Disarm();
    const std::string now = ReadFile(path);
    // With exit code 0 either record is accepted, because a save that failed silently leaves the
    // old one.
    EXPECT_TRUE(now == old || now == updated);
    // Only the load may report: the save never does.
    if (code != 0) {
      // A failed load ends the program before SaveTopTen is reached, so the new record cannot be
      // there.
      EXPECT_EQ(now, old);
    }
  }
}

// Only record 0 is the table: whatever the file holds after it stays.
TEST(TopTen, ASaveKeepsTheBytesAfterTheRecord) {
  host::Options o;
  o.dataDir = FreshDataDir("topten-tail");
  const std::string path = o.dataDir + "/QUOMBEX.SCO";
  const std::string tail = "bytes after record 0, kept as they stand" + std::string(1000, 'x');
  WriteBytes(path, Ladder() + tail);
  ASSERT_EQ(RunBody(&SaveNewEntry, "", o), 0);
  EXPECT_EQ(ReadFile(path), Entry(300, "Top", "04/05/88") + Ladder().substr(24) + tail);
}

// ---------------------------------------------------------------- history

void AppendForThree() {
  // The totals lie on both sides of the limit: 300 is left out, 301 is the lowest that is written.
  state.playerCount = 3;
  // Slot 0 is a filler, since players are numbered from 1.
  const char* names[] = {"", "Ann", "Bea", "Cy"};
  const int totals[] = {0, 300, 301, 450};
  for (int p = 1; p <= 3; ++p) {
    state.players[p].name = names[p];
    state.players[p].grandTotal = static_cast<int16_t>(totals[p]);
  }
  quombex::AppendHistory();
}

// Ann's 300 has no line. Each line carries the full date, name and total, parted by two spaces and
// ended by \r\n.
const char kNewLines[] = "04/05/1988  Bea  301\r\n04/05/1988  Cy  450\r\n";

TEST(History, OnlyTotalsAboveThreeHundredAreAppended) {
  host::Options o;
  o.dataDir = FreshDataDir("history");
  ASSERT_EQ(RunBody(&AppendForThree, "", o), 0);
  EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.HST"), kNewLines);
  // A second run in the same folder must add its lines behind the first run's, not replace them.
  ASSERT_EQ(RunBody(&AppendForThree, "", o), 0);
  EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.HST"), std::string(kNewLines) + kNewLines);
}

TEST(History, MadeEmptyWhenNobodyQualifies) {
  host::Options o;
  o.dataDir = FreshDataDir("history-empty");
  ASSERT_EQ(RunBody([] {
              state.playerCount = 1;
              state.players[1].grandTotal = 300;
              quombex::AppendHistory();
            }, "", o),
            0);
  // Checked apart from the contents, to tell an empty file from none at all.
  EXPECT_TRUE(Exists(o.dataDir + "/QUOMBEX.HST"));
  EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.HST"), "");
}

// A game that adds no line leaves an existing history as it is: not
// rewritten, not touched.
TEST(History, UntouchedWhenNobodyQualifies) {
  namespace fs = std::filesystem;
  host::Options o;
  o.dataDir = FreshDataDir("history-untouched");
  const std::string path = o.dataDir + "/QUOMBEX.HST";
  WriteBytes(path, "01/02/1987  Old  400\r\n");
  const fs::file_time_type old = fs::file_time_type::clock::now() - std::chrono::hours(24);
  fs::last_write_time(path, old);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_EQ(RunBody([] {
              state.playerCount = 2;
              state.players[1].grandTotal = 300;
              state.players[2].grandTotal = 12;
              quombex::AppendHistory();
            }, "", o),
            0);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(fs::last_write_time(path), old);
  EXPECT_EQ(ReadFile(path), "01/02/1987  Old  400\r\n");
}

// A pipe (or anything but a plain file) named like the history is the
// run-time error report at once, as a folder is; it never holds the game.
TEST(History, APipeIsReportedAtOnce) {
  host::Options o;
  o.dataDir = FreshDataDir("history-pipe");
  const std::string path = o.dataDir + "/QUOMBEX.HST";
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
  ::alarm(20);  // an open that waits for a writer ends the test program
  EXPECT_EQ(RunBody(&AppendForThree, "", o), 5);
  ::alarm(0);
  EXPECT_TRUE(std::filesystem::is_fifo(path));
}

// A failure is the run-time error report, and the file keeps whole lines:
// the old ones, or the old ones and all the new.
TEST(History, FailuresKeepWholeLines) {
  std::string old;
  for (int i = 0; i < 40; ++i) old += "01/02/1987  Old" + std::to_string(i) + "  " + std::to_string(301 + i) + "\r\n";
  struct Fault {
    Op op;
    int n;
    int shortBytes;
  };
  std::vector<Fault> faults;
  for (Op op : {Op::Open, Op::Read, Op::Write, Op::Seek, Op::Close, Op::Rename}) {
    for (int n = 1; n <= 4; ++n) faults.push_back({op, n, -1});
  }
  // Seven bytes end inside the ten-character date, so a cut at the start of a line would leave a
  // broken line if it were not undone.
  for (int n = 1; n <= 4; ++n) faults.push_back({Op::Write, n, 7});
  for (const Fault& f : faults) {
    SCOPED_TRACE("op " + std::to_string(static_cast<int>(f.op)) + " call " + std::to_string(f.n) +
                 " short " + std::to_string(f.shortBytes));
    host::Options o;
    o.dataDir = FreshDataDir("history-faults");
    const std::string path = o.dataDir + "/QUOMBEX.HST";
    WriteBytes(path, old);
    if (f.shortBytes >= 0) {
      host::test::ShortWrite(f.n, f.shortBytes);
    } else {
      host::test::FailNth(f.op, f.n);
    }
    const int code = RunBody(&AppendForThree, "", o);
    host::test::Disarm();
    const std::string now = ReadFile(path);
    if (code == 0) {
      // Unlike the top ten's save, a failed append may not pass silently: exit code 0 requires
      // both new lines.
      EXPECT_EQ(now, old + kNewLines);
    } else {
      // All or nothing: Bea's line without Cy's would fail here too.
      EXPECT_EQ(now, old);
    }
  }
}

// ---------------------------------------------------------------- both files

// A folder that lets the files be written but not replaced still takes
// every save: the top ten and the history are written in place.
TEST(Files, SavesWhereNoReplacementCanBeMade) {
  for (Op op : {Op::Shadow, Op::Replace}) {
    SCOPED_TRACE(op == Op::Shadow ? "no shadow" : "rename refused");
    host::Options o;
    o.dataDir = FreshDataDir("refused");
    WriteBytes(o.dataDir + "/QUOMBEX.SCO", Ladder());
    WriteBytes(o.dataDir + "/QUOMBEX.HST", "old\r\n");
    host::test::FailNth(op, 1, 0, true);
    EXPECT_EQ(RunBody([] {
                SaveNewEntry();
                AppendForThree();
              }, "", o),
              0);
    host::test::Disarm();
    EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.SCO"), Entry(300, "Top", "04/05/88") + Ladder().substr(24));
    EXPECT_EQ(ReadFile(o.dataDir + "/QUOMBEX.HST"), std::string("old\r\n") + kNewLines);
  }
}

}  // namespace
