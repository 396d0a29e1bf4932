// Host files: MS-DOS error numbers, the handle table, the data folder, the
// injected faults of every operation, and rewrites that leave the old file or
// the whole new one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <set>

#include "host/files.h"
#include "host/host.h"
#include "host/test_api.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Drives the File* calls against a real temporary folder and compares their results with what
// plain streams and directory listings find on disk. SetUp makes the folder and begins a host
// session whose data folder lies inside it; TearDown ends the session before it deletes the
// folder. Tests arm faults through the test API, run the calls, then look through Get and Names,
// which bypass the handle table and the armed faults, so a wrong return value and a wrong file
// show up separately.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Options o;
    // Two levels that SetUp does not create, so a test can see both being made and Names() does
    // not list them until then.
    o.dataDir = (dir / "data" / "sub").string();
    ASSERT_TRUE(test::Begin(o));
  }
  void TearDown() override {
    test::End();
    fs::remove_all(dir);
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The names in the folder, hidden ones too.
  std::set<std::string> Names() {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  fs::path dir;
};

TEST_F(Files, RoundTripThroughCreateWriteSeekRead) {
  int h = FileOpen(Path("a.dat"), OpenMode::Create);
  ASSERT_GE(h, 0);
  EXPECT_EQ(FileWrite(h, "hello world", 11), 11);
  // "world" fills bytes 6 to 10 of 11, so the 16-byte read below gets 5; the zeroed buffer
  // supplies the terminator.
  EXPECT_EQ(FileSeek(h, 6, 0), 6);
  char buf[16] = {};
  EXPECT_EQ(FileRead(h, buf, 16), 5);  // a short read at the end
  EXPECT_STREQ(buf, "world");
  // From the end: 11 - 5 = 6; then one on from there is 7. Whence 3 is refused before lseek, so
  // the position does not move.
  EXPECT_EQ(FileSeek(h, -5, 2), 6);
  EXPECT_EQ(FileSeek(h, 1, 1), 7);
  EXPECT_EQ(FileSeek(h, 0, 3), -1);
  EXPECT_EQ(FileRead(h, buf, 0), 0);
  EXPECT_EQ(FileClose(h), 0);
  EXPECT_EQ(FileClose(h), -6);  // closed handles are gone
  EXPECT_EQ(FileRead(h, buf, 1), -6);
  EXPECT_EQ(FileWrite(99, buf, 1), -6);

  h = FileOpen(Path("a.dat"), OpenMode::Read);
  ASSERT_GE(h, 0);
  // The handle itself is valid, so the answer is not 6: write fails with EBADF, which DosError
  // turns into access denied.
  EXPECT_EQ(FileWrite(h, "x", 1), -5);  // read-only handle
  FileClose(h);
}

TEST_F(Files, ErrorsAreMsDosNumbers) {
  int h = FileOpen(Path("plain"), OpenMode::Create);
  FileClose(h);
  EXPECT_EQ(FileOpen(Path("missing"), OpenMode::Read), -2);
  EXPECT_EQ(FileOpen(Path("missing"), OpenMode::Write), -2);  // only Create makes a file
  // Create makes a missing folder only when it is the data folder; elsewhere the ENOENT comes
  // through as 2.
  EXPECT_EQ(FileOpen(Path("nodir/x"), OpenMode::Create), -2);
  EXPECT_EQ(FileOpen(Path("plain/x"), OpenMode::Read), -3);
  EXPECT_EQ(FileOpen(Path("plain/x"), OpenMode::Create), -3);
  // POSIX lets a folder be opened for reading, so the refusal comes from the fstat check after the
  // open. For Create it comes from the open itself.
  EXPECT_EQ(FileOpen(dir.string(), OpenMode::Read), -5);  // a folder is no file
  EXPECT_EQ(FileOpen(dir.string(), OpenMode::Create), -5);
  EXPECT_EQ(FileRemove(Path("missing")), -2);
  EXPECT_EQ(FileRemove(dir.string()), -5);
  EXPECT_EQ(FileRename(Path("missing"), Path("other")), -2);
  h = FileOpen(Path("second"), OpenMode::Create);
  FileClose(h);
  EXPECT_EQ(FileRename(Path("second"), Path("plain")), -5);  // MS-DOS replaces nothing
  EXPECT_EQ(FileRename(Path("second"), Path("third")), 0);
  EXPECT_EQ(FileRemove(Path("third")), 0);
  EXPECT_FALSE(fs::exists(Path("third")));
}

TEST_F(Files, EveryOperationFailsAtTheNthCallOnceOrFromThenOn) {
  Put("f", "0123456789");
  int rw = FileOpen(Path("f"), OpenMode::ReadWrite);
  ASSERT_GE(rw, 0);
  char buf[4];
  int renames = 0;
  struct Case {
    test::Op op;
    int usual;
    // Runs repeatedly under different faults, so each lambda must leave things ready for its next
    // call and make exactly one counted call of its operation.
    std::function<int64_t()> call;  // one call of the operation, >= 0 when it works
  } cases[] = {
      {test::Op::Open, 5, [&] {
         int h = FileOpen(Path("f"), OpenMode::Read);
         if (h >= 0) FileClose(h);
         return h;
       }},
      {test::Op::Read, 30, [&] { return FileRead(rw, buf, 1); }},
      {test::Op::Write, 29, [&] { return FileWrite(rw, "x", 1); }},
      {test::Op::Seek, 25, [&] { return FileSeek(rw, 0, 0); }},
      {test::Op::Close, 29, [&] {
         int h = FileOpen(Path("f"), OpenMode::Read);
         int r = FileClose(h);
         // A freed handle is turned away before the fault is counted, so this second close does
         // not use up a countdown.
         EXPECT_EQ(FileClose(h), -6);  // freed whether or not it failed
         return r;
       }},
      {test::Op::Rename, 5, [&] {
         // FileRename refuses an existing target, so the file walks from r0 to r1 to r2. The
         // number advances only on success, since a failed rename leaves the file under its old
         // name.
         int r = FileRename(Path("r" + std::to_string(renames)), Path("r" + std::to_string(renames + 1)));
         if (r == 0) ++renames;
         return r;
       }},
      {test::Op::Remove, 5, [&] {
         Put("gone", "");
         return FileRemove(Path("gone"));
       }},
  };
  Put("r0", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    // The first call takes the countdown from 2 to 1, the second fails and sets it to 0, and later
    // calls pass.
    test::FailNth(c.op, 2);
    EXPECT_GE(c.call(), 0);
    EXPECT_EQ(c.call(), -c.usual);
    EXPECT_GE(c.call(), 0);
    EXPECT_GE(c.call(), 0);

    // A sticky fault stays at countdown 1, so calls keep failing until it is disarmed; 83 takes
    // the place of the usual error.
    test::FailNth(c.op, 1, 83, true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.call(), -83);
    test::FailNth(c.op, 0);
    EXPECT_GE(c.call(), 0);

    test::FailNth(c.op, 1);
    test::Disarm();
    EXPECT_GE(c.call(), 0);
  }
  EXPECT_EQ(FileRead(99, buf, 1), -6);  // not counted: the next read still fails
  // Handle 99 is rejected before the fault is looked at, so the fault is still waiting for the
  // valid read.
  test::FailNth(test::Op::Read, 1);
  EXPECT_EQ(FileRead(99, buf, 1), -6);
  EXPECT_EQ(FileRead(rw, buf, 1), -30);

  // Were this to survive into the next session, the third and fourth of the writes below would
  // fail.
  test::FailNth(test::Op::Write, 3, 0, true);
  test::End();  // a new session starts with nothing armed
  ASSERT_TRUE(test::Begin());
  rw = FileOpen(Path("f"), OpenMode::ReadWrite);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FileWrite(rw, "x", 1), 1);
}

TEST_F(Files, AShortWriteWritesOnlyWhatTheDiskTakes) {
  Put("old", "");
  int h = FileOpen(Path("old"), OpenMode::ReadWrite);
  test::ShortWrite(2, 3);
  EXPECT_EQ(FileWrite(h, "abcdef", 6), 6);
  EXPECT_EQ(FileWrite(h, "ghijkl", 6), 3);
  EXPECT_EQ(FileWrite(h, "mn", 2), 2);
  test::ShortWrite(1, 9);  // never more than asked
  EXPECT_EQ(FileWrite(h, "op", 2), 2);
  EXPECT_EQ(FileClose(h), 0);  // written in place: what was reported is there
  EXPECT_EQ(Get("old"), "abcdefghimnop");
}

// A new file takes its name only once it is whole: a failed write, or a
// process killed before the close, leaves no file at all, never a short one.
TEST_F(Files, ANewFileTakesItsNameOnlyWhenWhole) {
  int h = FileOpen(Path("NEW.SCO"), OpenMode::Create);
  ASSERT_GE(h, 0);
  EXPECT_EQ(FileWrite(h, "whole", 5), 5);
  EXPECT_EQ(Names(), std::set<std::string>{".NEW.SCO.~new"});
  EXPECT_EQ(FileClose(h), 0);
  EXPECT_EQ(Get("NEW.SCO"), "whole");
  EXPECT_EQ(Names(), std::set<std::string>{"NEW.SCO"});
  EXPECT_EQ(fs::status(Path("NEW.SCO")).permissions() & fs::perms::owner_all,
            fs::perms::owner_read | fs::perms::owner_write);

  h = FileOpen(Path("CUT.SCO"), OpenMode::Create);
  test::ShortWrite(1, 2);
  EXPECT_EQ(FileWrite(h, "whole", 5), 2);
  EXPECT_EQ(FileClose(h), -29);
  EXPECT_FALSE(fs::exists(Path("CUT.SCO")));

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int c = FileOpen(Path("KILLED.SCO"), OpenMode::Create);
    FileWrite(c, "half", 4);
    ::_exit(c >= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(fs::exists(Path("KILLED.SCO")));
}

// A pipe, a device or a folder is no MS-DOS file: every open refuses it at
// once (a pipe with nobody writing must not hold the open).
TEST_F(Files, AnythingButAPlainFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo(Path("PIPE.HST").c_str(), 0666), 0);
  fs::create_symlink("/dev/null", dir / "NULL.HST");
  ::alarm(20);  // a hanging open ends the test program
  for (const char* name : {"PIPE.HST", "NULL.HST"}) {
    for (OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::ReadWrite, OpenMode::Create}) {
      SCOPED_TRACE(std::string(name) + " mode " + std::to_string(static_cast<int>(mode)));
      EXPECT_EQ(FileOpen(Path(name), mode), -5);
    }
  }
  ::alarm(0);
  EXPECT_TRUE(fs::is_fifo(Path("PIPE.HST")));
  EXPECT_EQ(Names(), (std::set<std::string>{"PIPE.HST", "NULL.HST"}));
}

// Where no shadow can be made or its rename is refused, the rewrite is
// written in place, as MS-DOS writes it, rather than lost.
TEST_F(Files, ARefusedReplacementWritesInPlace) {
  for (test::Op op : {test::Op::Shadow, test::Op::Replace}) {
    for (bool exists : {true, false}) {
      SCOPED_TRACE(std::string(op == test::Op::Shadow ? "no shadow" : "rename refused") +
                   (exists ? ", old file" : ", new file"));
      fs::remove(Path("TOP.SCO"));
      if (exists) Put("TOP.SCO", "the old top ten");
      test::FailNth(op, 1);
      int h = FileOpen(Path("TOP.SCO"), OpenMode::Create);
      ASSERT_GE(h, 0);
      EXPECT_EQ(FileWrite(h, "new", 3), 3);
      EXPECT_EQ(FileClose(h), 0);
      test::Disarm();
      EXPECT_EQ(Get("TOP.SCO"), "new");
      EXPECT_EQ(Names(), std::set<std::string>{"TOP.SCO"});
    }
  }
}

// The same with the folder's own rights: a folder that cannot be written
// with writable files in it, and a sticky folder with another user's
// writable file. As root the rewrite runs as nobody.
TEST_F(Files, FoldersThatRefuseReplacementsStillTakeTheSave) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    mode_t folder;
    bool otherOwner;
  } cases[] = {{"folder without write right", 0555, false}, {"sticky folder", 01777, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherOwner && !root) {
      std::cout << "[ SKIPPED  ] " << c.what << ": another user's file needs root\n";
      continue;
    }
    const fs::path folder = dir / "rights";
    fs::create_directories(folder);
    const std::string file = (folder / "TOP.SCO").string();
    std::ofstream(file, std::ios::binary) << "the old top ten";
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      int h = FileOpen(file, OpenMode::Create);
      if (h < 0) ::_exit(4);
      if (FileWrite(h, "new", 3) != 3) ::_exit(5);
      ::_exit(FileClose(h) == 0 ? 0 : 6);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(Get("rights/TOP.SCO"), "new");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"TOP.SCO"});
    fs::remove_all(folder);
  }
}

TEST_F(Files, AnInterruptedRewriteLeavesTheOldFile) {
  struct Case {
    const char* what;
    std::function<void()> arm;
    // Commit returns the first error the handle recorded, even when later writes succeed. The
    // close fault takes another path: it discards the shadow and reports its own error.
    int closed;  // what the close reports
  } cases[] = {
      {"a failing write", [] { test::FailNth(test::Op::Write, 2); }, -29},
      {"a failing write, its own error", [] { test::FailNth(test::Op::Write, 1, 31); }, -31},
      {"a short write", [] { test::ShortWrite(3, 1); }, -29},
      {"a full disk", [] { test::ShortWrite(1, 0); }, -29},
      {"a close that cannot flush", [] { test::FailNth(test::Op::Close, 1); }, -29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("TOP.SCO", "the old top ten");
    int h = FileOpen(Path("TOP.SCO"), OpenMode::Create);
    ASSERT_GE(h, 0);
    c.arm();
    // Four bytes each time; for the last part that includes the terminating zero. The results are
    // ignored on purpose: the close alone must reveal the failure.
    for (const char* part : {"new ", "new ", "new"}) FileWrite(h, part, 4);
    EXPECT_EQ(FileClose(h), c.closed);
    test::Disarm();
    EXPECT_EQ(Get("TOP.SCO"), "the old top ten");
    EXPECT_EQ(Names(), std::set<std::string>{"TOP.SCO"});
  }
}

TEST_F(Files, ACompletedRewriteIsTheWholeNewFile) {
  Put("TOP.SCO", "the old top ten");
  ::chmod(Path("TOP.SCO").c_str(), 0640);
  int h = FileOpen(Path("TOP.SCO"), OpenMode::Create);
  ASSERT_GE(h, 0);
  EXPECT_EQ(FileWrite(h, "new", 3), 3);
  // The shadow holds 3 bytes, the old file 15, so the end position tells which one the handle is
  // on.
  EXPECT_EQ(FileSeek(h, 0, 2), 3);  // the handle is on the new file
  EXPECT_EQ(FileSeek(h, 1, 0), 1);
  char buf[8] = {};
  EXPECT_EQ(FileRead(h, buf, 8), 2);
  EXPECT_STREQ(buf, "ew");
  int old = FileOpen(Path("TOP.SCO"), OpenMode::Read);  // until the close, the old one is there
  EXPECT_EQ(FileRead(old, buf, 3), 3);
  EXPECT_EQ(std::string(buf, 3), "the");
  FileClose(old);
  EXPECT_EQ(FileClose(h), 0);
  EXPECT_EQ(Get("TOP.SCO"), "new");
  EXPECT_EQ(Names(), std::set<std::string>{"TOP.SCO"});
  // The shadow is created with 0600; group read is there only because the old file's mode was
  // copied to it.
  EXPECT_EQ(fs::status(Path("TOP.SCO")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Two rewrites at once: each close puts its whole file in place.
  int a = FileOpen(Path("TOP.SCO"), OpenMode::Create);
  // The first rewrite holds ".TOP.SCO.~new", so this one gets ".TOP.SCO.~new1". The last close
  // wins, whatever the order of opening.
  int b = FileOpen(Path("TOP.SCO"), OpenMode::Create);
  FileWrite(a, "first", 5);
  FileWrite(b, "second", 6);
  EXPECT_EQ(FileClose(b), 0);
  EXPECT_EQ(Get("TOP.SCO"), "second");
  EXPECT_EQ(FileClose(a), 0);
  EXPECT_EQ(Get("TOP.SCO"), "first");

  // Through a link: the file it names is replaced, the link stays.
  fs::create_symlink("TOP.SCO", dir / "LINK.SCO");
  // The link is resolved before the shadow is named, so the shadow sits beside TOP.SCO and the
  // rename does not touch the link.
  h = FileOpen(Path("LINK.SCO"), OpenMode::Create);
  FileWrite(h, "linked", 6);
  EXPECT_EQ(FileClose(h), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.SCO"));
  EXPECT_EQ(Get("TOP.SCO"), "linked");
  EXPECT_EQ(Names(), (std::set<std::string>{"LINK.SCO", "TOP.SCO"}));
}

TEST_F(Files, ARewriteNeverClosedLeavesTheOldFile) {
  Put("TOP.SCO", "the old top ten");
  int h = FileOpen(Path("TOP.SCO"), OpenMode::Create);
  FileWrite(h, "new", 3);
  files::Reset(DataDir());  // the session ends with the file open
  EXPECT_EQ(Get("TOP.SCO"), "the old top ten");
  EXPECT_EQ(Names(), std::set<std::string>{"TOP.SCO"});

  // A process killed midway leaves its shadow behind, and the old file.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No close follows, and _exit skips destructors and the fixture's TearDown, so the shadow
    // stays and the parent's folder is not deleted.
    int c = FileOpen(Path("TOP.SCO"), OpenMode::Create);
    FileWrite(c, "new", 3);
    ::_exit(c >= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Zero means a normal exit with code 0, so the child did open its rewrite.
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Get("TOP.SCO"), "the old top ten");
  EXPECT_EQ(Names(), (std::set<std::string>{"TOP.SCO", ".TOP.SCO.~new"}));

  // A later session leaves the stray alone and still rewrites the file.
  test::End();
  ASSERT_TRUE(test::Begin());
  // The stray occupies the first shadow name, so this rewrite uses the one ending in 1 and renames
  // it away at close.
  h = FileOpen(Path("TOP.SCO"), OpenMode::Create);
  FileWrite(h, "new", 3);
  EXPECT_EQ(FileClose(h), 0);
  EXPECT_EQ(Get("TOP.SCO"), "new");
  EXPECT_EQ(Names(), (std::set<std::string>{"TOP.SCO", ".TOP.SCO.~new"}));
}

TEST_F(Files, DataFolderIsMadeWhenAFileIsFirstCreatedInIt) {
  EXPECT_EQ(DataDir(), Path("data/sub"));
  EXPECT_FALSE(fs::exists(DataDir()));
  EXPECT_EQ(FileOpen(DataDir() + "/X.SCO", OpenMode::Read), -2);
  EXPECT_FALSE(fs::exists(DataDir()));
  int h = FileOpen(DataDir() + "/X.SCO", OpenMode::Create);
  EXPECT_GE(h, 0);
  EXPECT_EQ(FileClose(h), 0);
  EXPECT_TRUE(fs::exists(DataDir() + "/X.SCO"));
}

TEST(DataDir, OptionThenExecutableFolderThenUserFolders) {
  EXPECT_EQ(files::ResolveDataDir("given", "/usr/bin/prog", "prog"), "given");
  std::string here = fs::temp_directory_path().string();
  EXPECT_EQ(files::ResolveDataDir("", here + "/prog", "prog"), here);
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(files::ResolveDataDir("", "/nonexistent/bin/prog", "prog"), "/xdg/prog");
  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string saved = home ? home : "";
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(files::ResolveDataDir("", "/nonexistent/bin/prog", "prog"), "/home/u/.local/share/prog");
  // The screenshots' folder follows the same rules.
  EXPECT_EQ(files::PicturesDir("prog"), "/home/u/Pictures/prog");
  ::setenv("XDG_PICTURES_DIR", "/pics", 1);
  EXPECT_EQ(files::PicturesDir("prog"), "/pics/prog");
  ::setenv("XDG_PICTURES_DIR", "pics", 1);  // relative: ignored
  EXPECT_EQ(files::PicturesDir("prog"), "/home/u/Pictures/prog");
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(files::ShortPath("/home/u/Pictures/prog"), "~/Pictures/prog");
  EXPECT_EQ(files::ShortPath("/home/user/x"), "/home/user/x");
  ::setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace host
