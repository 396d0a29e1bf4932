// Host files: MS-DOS error numbers, the handle table, the data folder, and
// the injected read, write and open faults.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host/files.h"
#include "host/host.h"
#include "host/test_api.h"

namespace host {
namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Options o;
    o.dataDir = (dir / "data" / "sub").string();
    ASSERT_TRUE(test::Begin(o));
  }
  void TearDown() override {
    test::End();
    std::filesystem::remove_all(dir);
  }
  std::string Path(const std::string& name) { return (dir / name).string(); }
  std::filesystem::path dir;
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
  EXPECT_EQ(FileOpen(dir.string(), OpenMode::Read), -5);  // a folder is no file
  EXPECT_EQ(FileRemove(Path("missing")), -2);
  EXPECT_EQ(FileRemove(dir.string()), -5);
  EXPECT_EQ(FileRename(Path("missing"), Path("other")), -2);
  h = FileOpen(Path("second"), OpenMode::Create);
  FileClose(h);
  EXPECT_EQ(FileRename(Path("second"), Path("plain")), -5);  // MS-DOS replaces nothing
  EXPECT_EQ(FileRename(Path("second"), Path("third")), 0);
  EXPECT_EQ(FileRemove(Path("third")), 0);
  EXPECT_FALSE(std::filesystem::exists(Path("third")));
}

TEST_F(Files, TheNthCallFailsOnce) {
  int h = FileOpen(Path("f"), OpenMode::Create);
  char buf[4] = {};
  test::FailNthWrite(2);
  EXPECT_EQ(FileWrite(h, "ab", 2), 2);
  EXPECT_EQ(FileWrite(h, "cd", 2), -29);
  EXPECT_EQ(FileWrite(h, "ef", 2), 2);
  FileSeek(h, 0, 0);
  test::FailNthRead(1);
  EXPECT_EQ(FileRead(h, buf, 2), -30);
  EXPECT_EQ(FileRead(h, buf, 2), 2);
  test::FailNthRead(1);
  test::FailNthRead(0);  // disarmed
  EXPECT_EQ(FileRead(h, buf, 2), 2);
  FileClose(h);
  test::FailNthOpen(2);
  h = FileOpen(Path("f"), OpenMode::Read);
  EXPECT_GE(h, 0);
  EXPECT_EQ(FileOpen(Path("f"), OpenMode::Read), -5);
  FileClose(h);
  test::FailNthWrite(5);
  test::End();  // a new session starts with nothing armed
  ASSERT_TRUE(test::Begin());
  h = FileOpen(Path("f"), OpenMode::ReadWrite);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FileWrite(h, "x", 1), 1);
}

TEST_F(Files, DataFolderIsMadeWhenAFileIsFirstCreatedInIt) {
  EXPECT_EQ(DataDir(), Path("data/sub"));
  EXPECT_FALSE(std::filesystem::exists(DataDir()));
  EXPECT_EQ(FileOpen(DataDir() + "/X.SCO", OpenMode::Read), -2);
  EXPECT_FALSE(std::filesystem::exists(DataDir()));
  int h = FileOpen(DataDir() + "/X.SCO", OpenMode::Create);
  EXPECT_GE(h, 0);
  EXPECT_TRUE(std::filesystem::exists(DataDir() + "/X.SCO"));
}

TEST(DataDir, OptionThenExecutableFolderThenUserFolders) {
  EXPECT_EQ(files::ResolveDataDir("given", "/usr/bin/prog", "prog"), "given");
  std::string here = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(files::ResolveDataDir("", here + "/prog", "prog"), here);
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(files::ResolveDataDir("", "/nonexistent/bin/prog", "prog"), "/xdg/prog");
  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string saved = home ? home : "";
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(files::ResolveDataDir("", "/nonexistent/bin/prog", "prog"), "/home/u/.local/share/prog");
  ::setenv("HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace host
