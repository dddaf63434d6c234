#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>

#include "scores/score_table.h"
#include "tests/core/score_files.h"

namespace zimo {
namespace {

using namespace zimo::testing;

using ScoreFile = ScoreFolder;

const char* const kFull =
    "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10";

// Every entry of a folder with its kind, size and inode: what a write must leave alone.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino);
    if (S_ISREG(st.st_mode)) what += " " + ReadFile(entry.path());
    out[entry.path().filename().string()] = what;
  }
  return out;
}

TEST_F(ScoreFile, WritesThirtyQuotedLinesEachEndedByCrLf) {
  fs::path file = FileIn(NewFolder());
  TableOf("BOB=120;=;ANN, LEE=-7").WriteScores(file.string());
  std::string expected = "\"BOB\"\r\n\"120\"\r\n\"\"\r\n\"\"\r\n\"ANN, LEE\"\r\n\"-7\"\r\n";
  for (int line = 7; line <= 30; ++line) expected += "\"\"\r\n";
  EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(ScoreFile, ReadsBackEveryTextItWrote) {
  fs::path file = FileIn(NewFolder());
  ScoreTable written;
  written.Row(1) = {"DOE, JANE", "0070"};
  written.Row(2) = {"\tTAB ", "  12.5e1x"};
  written.Row(4) = {std::string("NUL\0BYTE", 8), "J\xc3\xbcRGEN"};
  written.Row(6) = {"", "9"};
  written.Row(15) = {std::string(kMaxScoreText, 'W'), "'single'"};
  written.WriteScores(file.string());

  ScoreTable read = TableOf("x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x");
  read.ReadScores(file.string());
  for (int r = 1; r <= kScoreRows; ++r) {
    EXPECT_EQ(read.Row(r).Name, written.Row(r).Name) << "row " << r;
    EXPECT_EQ(read.Row(r).Score, written.Row(r).Score) << "row " << r;
  }
}

TEST_F(ScoreFile, ReadsTheValuesOnOneLineLikeThirtyLines) {
  ScoreTable full = TableOf(kFull);
  std::string oneLine, spaced;
  for (int r = 1; r <= kScoreRows; ++r) {
    const char* comma = r < kScoreRows ? "," : "";
    oneLine += '"' + full.Row(r).Name + "\",\"" + full.Row(r).Score + '"' + comma;
    spaced += full.Row(r).Name + " , " + full.Row(r).Score + comma + " ";
  }
  for (const std::string& form : {WrittenForm(full), oneLine, oneLine + "\r\n", spaced}) {
    SCOPED_TRACE(form);
    fs::path file = FileIn(NewFolder());
    WriteFile(file, form);
    ScoreTable table;
    table.ReadScores(file.string());
    EXPECT_EQ(Dump(table), kFull);
  }
}

struct FormCase {
  const char* rule;
  std::string bytes;
  std::string rowsAfter;  // read over the rows X1=Y1;X2=Y2;X3=Y3
};

TEST_F(ScoreFile, ReadsValuesSeparatedByCommasOrLineEnds) {
  const FormCase cases[] = {
      {"an empty file changes no row", "", "X1=Y1;X2=Y2;X3=Y3"},
      {"rows past the end keep their texts", "\"A\"\r\n\"1\"\r\n", "A=1;X2=Y2;X3=Y3"},
      {"an empty row reads as two empty texts", "\"\"\r\n\"\"\r\n\"B\"\r\n\"2\"\r\n", "=;B=2;X3=Y3"},
      {"an odd count names the next row and keeps its score", "\"A\",\"1\",\"B\"", "A=1;B=Y2;X3=Y3"},
      {"an odd count on lines", "\"A\"\r\n\"1\"\r\n\"B\"\r\n", "A=1;B=Y2;X3=Y3"},
      {"a comma at the very end adds no value", "\"A\",\"1\",", "A=1;X2=Y2;X3=Y3"},
      {"a value without quotes runs to the separator", "BOB,120\r\nANN LEE,90\r\n",
       "BOB=120;ANN LEE=90;X3=Y3"},
      {"blanks around a value without quotes go", "  BOB \t,\t 120  \r\n", "BOB=120;X2=Y2;X3=Y3"},
      {"blanks inside quotes stay", "  \" B \" , \"\t1\"", " B =\t1;X2=Y2;X3=Y3"},
      {"a comma inside quotes stays", "\"DOE, JANE\",\"1,5\"", "DOE, JANE=1,5;X2=Y2;X3=Y3"},
      {"text after a closing quote is dropped", "\"AB\"CD,\"1\"xy\r\n", "AB=1;X2=Y2;X3=Y3"},
      {"a quote inside a value without quotes stays", "A\"B,1", "A\"B=1;X2=Y2;X3=Y3"},
      {"a quoted value holding a quote ends there", "\"A\"B\"\r\n\"1\"\r\n", "A=1;X2=Y2;X3=Y3"},
      {"an unclosed quote ends at the line end", "\"AB\r\n\"1\"\r\n", "AB=1;X2=Y2;X3=Y3"},
      {"an unclosed quote ends at the file's end", "\"A\",\"1\",\"B", "A=1;B=Y2;X3=Y3"},
      {"an empty line is an empty value", "\"A\"\r\n\r\n\"B\"\r\n\"2\"\r\n", "A=;B=2;X3=Y3"},
      {"a lone LF or CR ends a line", "\"A\"\n\"1\"\r\"B\"\n\"2\"", "A=1;B=2;X3=Y3"},
      {"LF then CR are two line ends", "\"A\"\n\r\"B\"", "A=;B=Y2;X3=Y3"},
      {"blanks on a last line are one empty value", "\"A\"\r\n\"1\"\r\n  ", "A=1;=Y2;X3=Y3"},
      {"a leading byte-order mark is skipped", "\xEF\xBB\xBF\"BOB\"\r\n\"1\"\r\n", "BOB=1;X2=Y2;X3=Y3"},
      {"a leading mark before a bare value", "\xEF\xBB\xBF BOB,1", "BOB=1;X2=Y2;X3=Y3"},
      {"a mark anywhere else is text", "A,1,\xEF\xBB\xBF\"B\"", "A=1;\xEF\xBB\xBF\"B\"=Y2;X3=Y3"},
      {"half a mark is text", "\xEF\xBB\"B\",1", "\xEF\xBB\"B\"=1;X2=Y2;X3=Y3"},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.rule);
    fs::path file = FileIn(NewFolder());
    WriteFile(file, c.bytes);
    ScoreTable table = TableOf("X1=Y1;X2=Y2;X3=Y3");
    table.ReadScores(file.string());
    EXPECT_EQ(Dump(table), c.rowsAfter);
    EXPECT_EQ(ReadFile(file), c.bytes) << "reading never changes the file";
  }
}

TEST_F(ScoreFile, AFileSavedWithAByteOrderMarkKeepsItsFirstPlayer) {
  fs::path file = FileIn(NewFolder());
  WriteFile(file, "\xEF\xBB\xBF" + WrittenForm(TableOf("BOB=120;ANN=90")));
  ASSERT_TRUE(EnterScore(file, "cy", 100));
  EXPECT_EQ(ReadFile(file), WrittenForm(TableOf("BOB=120;CY=100;ANN=90"))) << "written without the mark";
  EXPECT_FALSE(EnterScore(file, "bob", 120)) << "BOB's row is found by the name";
}

TEST_F(ScoreFile, ReadsNoFurtherThanRowFifteen) {
  fs::path file = FileIn(NewFolder());
  std::string bytes;
  for (int v = 1; v <= 40; ++v) bytes += "\"v" + std::to_string(v) + "\"\r\n";
  WriteFile(file, bytes);
  ScoreTable table;
  table.ReadScores(file.string());
  EXPECT_EQ(table.Row(1).Name, "v1");
  EXPECT_EQ(table.Row(15).Name, "v29");
  EXPECT_EQ(table.Row(15).Score, "v30");

  // The next write keeps only the fifteen rows.
  table.WriteScores(file.string());
  EXPECT_EQ(ReadFile(file), WrittenForm(table));
}

TEST_F(ScoreFile, AMissingFileIsCreatedEmptyAtTheFirstRead) {
  fs::path file = FileIn(NewFolder());
  ScoreTable table = TableOf("A=1");
  table.ReadScores(file.string());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(Dump(table), "A=1");
}

TEST(ScoreFilePath, IsTheProgramsFolderAndZimoTxt) {
  EXPECT_EQ(ScoreTable::ScoreFilePath("/opt/zimo"), "/opt/zimo/Zimo.txt");
  EXPECT_EQ(ScoreTable::ScoreFilePath("/"), "//Zimo.txt");
}

struct UnwritableCase {
  const char* rule;
  bool unprivileged;  // the scene relies on permission bits
  std::function<fs::path(const fs::path& dir)> arrange;  // returns the score file's path
};

TEST_F(ScoreFile, AFileThatMayNotBeWrittenIsNeitherReadNorChanged) {
  const std::string stored = WrittenForm(TableOf("A=50;B=40"));
  const UnwritableCase cases[] = {
      {"a read-only file", true,
       [&](const fs::path& dir) {
         fs::path file = FileIn(dir);
         WriteFile(file, stored);
         fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         return file;
       }},
      {"a folder that cannot be written, file missing", true,
       [&](const fs::path& dir) {
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
         return FileIn(dir);
       }},
      {"a folder that is a regular file", false,
       [&](const fs::path& dir) {
         WriteFile(dir / "folder", stored);
         return FileIn(dir / "folder");
       }},
      {"a directory in the file's place", false,
       [&](const fs::path& dir) {
         fs::path file = FileIn(dir);
         fs::create_directory(file);
         WriteFile(file / "inside", stored);
         return file;
       }},
      {"a pipe in the file's place", false,
       [&](const fs::path& dir) {
         fs::path file = FileIn(dir);
         ::mkfifo(file.c_str(), 0666);
         return file;
       }},
      {"a link to a device", false,
       [&](const fs::path& dir) {
         fs::path file = FileIn(dir);
         fs::create_symlink("/dev/zero", file);
         return file;
       }},
  };
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.rule);
    fs::path dir = NewFolder();
    fs::path file = c.arrange(dir);
    const auto before = Snapshot(dir);
    ScoreTable table;
    {
      std::optional<AsUnprivileged> user;
      if (c.unprivileged) {
        user.emplace(root_);
        if (!user->Ok()) GTEST_SKIP() << "cannot run as another user here";
        ASSERT_EQ(::access(dir.c_str(), R_OK | X_OK), 0) << "the scene must be reachable";
      }
      table.ReadScores(file.string());
      EXPECT_EQ(Dump(table), "") << "nothing may be read";
      table.GetUsername([](std::string_view) { return std::string("bob"); });
      EXPECT_TRUE(table.OfferScore(100));
      ::testing::internal::CaptureStderr();
      table.WriteScores(file.string());
      EXPECT_NE(::testing::internal::GetCapturedStderr(), "") << "the failed write is reported";
    }
    EXPECT_EQ(Dump(table), "BOB=100") << "the entry stays in the table";
    EXPECT_EQ(Snapshot(dir), before);
  }
}

TEST_F(ScoreFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  fs::path file = FileIn(NewFolder());
  const std::string old = WrittenForm(TableOf(kFull));
  WriteFile(file, old);
  ScoreTable table = TableOf(kFull);
  table.Row(1).Name = std::string(4096, 'L');

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1024;  // room for the old table, not for the new one
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ::testing::internal::CaptureStderr();
  table.WriteScores(file.string());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_NE(errors.find("File too large"), std::string::npos) << errors;
  EXPECT_EQ(ReadFile(file), old);
  EXPECT_EQ(Snapshot(file.parent_path()).size(), 1u) << "no temporary file is left behind";
}

TEST_F(ScoreFile, AWriteKeepsTheFilesModeAndLeavesNoOtherFile) {
  fs::path dir = NewFolder();
  fs::path file = FileIn(dir);
  WriteFile(file, "");
  ::chmod(file.c_str(), 0640);
  TableOf(kFull).WriteScores(file.string());
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(file), WrittenForm(TableOf(kFull)));
  EXPECT_EQ(Snapshot(dir).size(), 1u);
}

TEST_F(ScoreFile, AWriteGoesThroughALinkToTheFile) {
  fs::path dir = NewFolder();
  fs::path elsewhere = NewFolder() / "kept.txt";
  WriteFile(elsewhere, "");
  fs::path file = FileIn(dir);
  fs::create_symlink(elsewhere, file);
  TableOf(kFull).WriteScores(file.string());
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadFile(elsewhere), WrittenForm(TableOf(kFull)));
}

TEST_F(ScoreFile, AWritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace) {
  fs::path dir = NewFolder();
  fs::path file = FileIn(dir);
  WriteFile(file, WrittenForm(TableOf(kFull)) + std::string(1000, '#'));
  ::chmod(file.c_str(), 0666);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  ScoreTable table;
  {
    AsUnprivileged user(root_);
    if (!user.Ok()) GTEST_SKIP() << "cannot run as another user here";
    table.ReadScores(file.string());
    table.GetUsername([](std::string_view) { return std::string("bob"); });
    ASSERT_TRUE(table.OfferScore(95));
    table.WriteScores(file.string());
  }
  EXPECT_EQ(ReadFile(file), WrittenForm(table));
}

struct HostileCase {
  const char* what;
  std::string bytes;
};

TEST_F(ScoreFile, AnyContentsReadAsBoundedTextsThatWriteBackWithoutShifting) {
  std::string everyByte;
  for (int i = 0; i < 4096; ++i) everyByte += static_cast<char>(i * 7 % 256);
  const HostileCase cases[] = {
      {"every byte value", everyByte},
      {"NUL bytes", std::string("\0\0\"\0\",\0\r\n\0", 10)},
      {"a single line of a megabyte", std::string(1 << 20, 'M')},
      {"a quoted megabyte", "\"" + std::string(1 << 20, ',') + "\",\"1\""},
      {"more than the reader takes, without a separator", std::string(kMaxScoreFileBytes + 100, 'z')},
      {"a lone CR", "\r"},
      {"an unclosed quote", "\"A,1,B,2"},
      {"quotes and commas everywhere", "\",\"\",,\"\"\",\r\n,\"\r\"\n,,\"\""},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = FileIn(NewFolder());
    WriteFile(file, c.bytes);
    ScoreTable table = TableOf(kFull);
    table.ReadScores(file.string());
    for (int r = 1; r <= kScoreRows; ++r) {
      for (const std::string* text : {&table.Row(r).Name, &table.Row(r).Score}) {
        EXPECT_LE(text->size(), kMaxScoreText) << "row " << r;
        EXPECT_EQ(text->find_first_of("\r\n"), std::string::npos) << "row " << r;
      }
    }
    // Written and read again, every row comes back in its place.
    table.WriteScores(file.string());
    ScoreTable again;
    again.ReadScores(file.string());
    for (int r = 1; r <= kScoreRows; ++r) {
      const ScoreRow& row = table.Row(r);
      EXPECT_EQ(again.Row(r).Name, row.Name.substr(0, row.Name.find('"'))) << "row " << r;
      EXPECT_EQ(again.Row(r).Score, row.Score.substr(0, row.Score.find('"'))) << "row " << r;
    }
  }
}

TEST_F(ScoreFile, ALongValueIsCutAndTheNextValueStillFound) {
  fs::path file = FileIn(NewFolder());
  WriteFile(file, std::string(1 << 20, 'M') + ",\"1\"\r\n\"B\",\"2\"");
  ScoreTable table;
  table.ReadScores(file.string());
  EXPECT_EQ(table.Row(1).Name, std::string(kMaxScoreText, 'M'));
  EXPECT_EQ(table.Row(1).Score, "1");
  EXPECT_EQ(Dump(table).substr(kMaxScoreText + 1), "1;B=2");
}

}  // namespace
}  // namespace zimo
