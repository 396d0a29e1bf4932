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
#include <iterator>
#include <set>

#include "host/files.h"
#include "host/host.h"
#include "host/test_api.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Options o;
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
  EXPECT_EQ(FileSeek(h, 6, 0), 6);
  char buf[16] = {};
  EXPECT_EQ(FileRead(h, buf, 16), 5);  // a short read at the end
  EXPECT_STREQ(buf, "world");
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
  EXPECT_EQ(FileWrite(h, "x", 1), -5);  // read-only handle
  FileClose(h);
}

TEST_F(Files, ErrorsAreMsDosNumbers) {
  int h = FileOpen(Path("plain"), OpenMode::Create);
  FileClose(h);
  EXPECT_EQ(FileOpen(Path("missing"), OpenMode::Read), -2);
  EXPECT_EQ(FileOpen(Path("missing"), OpenMode::Write), -2);  // only Create makes a file
  EXPECT_EQ(FileOpen(Path("nodir/x"), OpenMode::Create), -2);
  EXPECT_EQ(FileOpen(Path("plain/x"), OpenMode::Read), -3);
  EXPECT_EQ(FileOpen(Path("plain/x"), OpenMode::Create), -3);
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
         EXPECT_EQ(FileClose(h), -6);  // freed whether or not it failed
         return r;
       }},
      {test::Op::Rename, 5, [&] {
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
    test::FailNth(c.op, 2);
    EXPECT_GE(c.call(), 0);
    EXPECT_EQ(c.call(), -c.usual);
    EXPECT_GE(c.call(), 0);
    EXPECT_GE(c.call(), 0);

    test::FailNth(c.op, 1, 83, true);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(c.call(), -83);
    test::FailNth(c.op, 0);
    EXPECT_GE(c.call(), 0);

    test::FailNth(c.op, 1);
    test::Disarm();
    EXPECT_GE(c.call(), 0);
  }
  EXPECT_EQ(FileRead(99, buf, 1), -6);  // not counted: the next read still fails
  test::FailNth(test::Op::Read, 1);
  EXPECT_EQ(FileRead(99, buf, 1), -6);
  EXPECT_EQ(FileRead(rw, buf, 1), -30);

  test::FailNth(test::Op::Write, 3, 0, true);
  test::End();  // a new session starts with nothing armed
  ASSERT_TRUE(test::Begin());
  rw = FileOpen(Path("f"), OpenMode::ReadWrite);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FileWrite(rw, "x", 1), 1);
}

TEST_F(Files, AShortWriteWritesOnlyWhatTheDiskTakes) {
  int h = FileOpen(Path("new"), OpenMode::Create);
  test::ShortWrite(2, 3);
  EXPECT_EQ(FileWrite(h, "abcdef", 6), 6);
  EXPECT_EQ(FileWrite(h, "ghijkl", 6), 3);
  EXPECT_EQ(FileWrite(h, "mn", 2), 2);
  test::ShortWrite(1, 9);  // never more than asked
  EXPECT_EQ(FileWrite(h, "op", 2), 2);
  EXPECT_EQ(FileClose(h), 0);  // a new file is written in place: what was reported is there
  EXPECT_EQ(Get("new"), "abcdefghimnop");
}

TEST_F(Files, AnInterruptedRewriteLeavesTheOldFile) {
  struct Case {
    const char* what;
    std::function<void()> arm;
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
  EXPECT_EQ(fs::status(Path("TOP.SCO")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // Two rewrites at once: each close puts its whole file in place.
  int a = FileOpen(Path("TOP.SCO"), OpenMode::Create);
  int b = FileOpen(Path("TOP.SCO"), OpenMode::Create);
  FileWrite(a, "first", 5);
  FileWrite(b, "second", 6);
  EXPECT_EQ(FileClose(b), 0);
  EXPECT_EQ(Get("TOP.SCO"), "second");
  EXPECT_EQ(FileClose(a), 0);
  EXPECT_EQ(Get("TOP.SCO"), "first");

  // Through a link: the file it names is replaced, the link stays.
  fs::create_symlink("TOP.SCO", dir / "LINK.SCO");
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
    int c = FileOpen(Path("TOP.SCO"), OpenMode::Create);
    FileWrite(c, "new", 3);
    ::_exit(c >= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Get("TOP.SCO"), "the old top ten");
  EXPECT_EQ(Names(), (std::set<std::string>{"TOP.SCO", ".TOP.SCO.~new"}));

  // A later session leaves the stray alone and still rewrites the file.
  test::End();
  ASSERT_TRUE(test::Begin());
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
