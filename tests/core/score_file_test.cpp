/*
 * Tests how ScoreTable reads and writes its score file on disk. Reading must match reading the
 * same bytes as text, leave the file untouched, stop at kMaxScoreFileBytes and create a missing
 * file. Writing must produce the table's text, keep the file's mode, links, extra names and
 * extended attributes, and leave the old file whole when it fails. Each test builds a fresh folder
 * with NewFolder and FileIn, sets up a scene, calls ReadScores or WriteScores, then compares Dump
 * output or file bytes. Cases that rely on permission bits run as AsUnprivileged built from root_
 * and are skipped where that cannot be done.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>

#include "core/score_table.h"
#include "tests/core/score_files.h"

namespace zimo::test {
namespace {

using ScoreFile = ScoreFolder;

// Fifteen rows, A to O, with scores falling from 150 to 10 in steps of 10.
const char* const kFull =
    "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10";

// Every entry of a folder with its kind, size and inode: what a write must leave alone.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    // lstat does not follow links, so a link is recorded as itself and the /dev/zero link is never
    // opened.
    struct stat st {};
    ::lstat(entry.path().c_str(), &st);
    // Mode and inode catch an entry that was replaced by one with the same content.
    std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_ino);
    // Only regular files are read, so a pipe in the folder cannot block the snapshot.
    if (S_ISREG(st.st_mode)) what += " " + ReadFile(entry.path());
    out[entry.path().filename().string()] = what;
  }
  return out;
}

TEST_F(ScoreFile, ReadsTheFileAndNeverChangesIt) {
  // A table's own written form, a comma-separated line, a UTF-8 byte-order mark with a CRLF
  // ending, and an empty file.
  const std::string forms[] = {WrittenForm(TableOf(kFull)), "\"A\",\"1\",\"B\"", "\xEF\xBB\xBF\"BOB\"\r\n\"1\"", ""};
  for (const std::string& bytes : forms) {
    SCOPED_TRACE(bytes);
    fs::path file = FileIn(NewFolder());
    WriteFile(file, bytes);
    // Both tables start from the same rows, so the two dumps differ only if the file read and the
    // text read treat the bytes differently.
    ScoreTable fromFile = TableOf("X1=Y1;X2=Y2"), fromText = TableOf("X1=Y1;X2=Y2");
    fromFile.ReadScores(file.string());
    fromText.ReadText(bytes);
    EXPECT_EQ(Dump(fromFile), Dump(fromText));
    EXPECT_EQ(ReadFile(file), bytes);
  }
}

TEST_F(ScoreFile, ReadsNoMoreOfAHugeFileThanItsFirstMegabytes) {
  fs::path file = FileIn(NewFolder());
  // Blanks up to the reader's limit, then a row it never sees.
  WriteFile(file, std::string(kMaxScoreFileBytes, ' ') + "A,1");
  ScoreTable table = TableOf("X=Y");
  table.ReadScores(file.string());
  // This is what reading only the blanks leaves, so any sign of the row "A,1" would mean the
  // reader went past kMaxScoreFileBytes.
  EXPECT_EQ(Dump(table), "=Y");
}

TEST_F(ScoreFile, WritesTheTablesText) {
  fs::path file = FileIn(NewFolder());
  // An empty name and score, a name with a comma and a space, and a negative score must all come
  // out byte for byte as FileText.
  ScoreTable table = TableOf("BOB=120;=;ANN, LEE=-7");
  table.WriteScores(file.string());
  EXPECT_EQ(ReadFile(file), table.FileText());
}

TEST_F(ScoreFile, AMissingFileIsCreatedEmptyAtTheFirstRead) {
  fs::path file = FileIn(NewFolder());
  ScoreTable table = TableOf("A=1");
  table.ReadScores(file.string());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  // The new empty file adds nothing, so the table keeps its row.
  EXPECT_EQ(Dump(table), "A=1");
}

TEST(ScoreFilePath, IsTheProgramsFolderAndZimoTxt) {
  EXPECT_EQ(ScoreTable::ScoreFilePath("/opt/zimo"), "/opt/zimo/Zimo.txt");
  // The name is appended with a slash and the path is not normalised, so "/" gives a double slash.
  EXPECT_EQ(ScoreTable::ScoreFilePath("/"), "//Zimo.txt");
}

struct UnwritableCase {
  const char* rule;
  // Root ignores permission bits, so these scenes must run without privilege.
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
         // A regular file stands where the score file's folder should be.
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
         // Reading through this link would return endless zeros, and writing through it would
         // reach the device.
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
      // Privileges are dropped only for the cases that need them and come back when this block
      // ends, before the snapshot is taken again.
      std::optional<AsUnprivileged> user;
      if (c.unprivileged) {
        user.emplace(root_);
        // GTEST_SKIP returns from the test body, so the remaining cases are skipped too.
        if (!user->Ok()) GTEST_SKIP() << "cannot run as another user here";
        // Makes sure the folder itself is reachable, so that a failure comes from the write rules.
        ASSERT_EQ(::access(dir.c_str(), R_OK | X_OK), 0) << "the scene must be reachable";
      }
      table.ReadScores(file.string());
      EXPECT_EQ(Dump(table), "") << "nothing may be read";
      table.GetUsername([](std::string_view) { return std::string("bob"); });
      // The empty table accepts the score, and the name from the callback appears upper-cased in
      // the dump below.
      EXPECT_TRUE(table.OfferScore(100));
      ::testing::internal::CaptureStderr();
      table.WriteScores(file.string());
      EXPECT_NE(::testing::internal::GetCapturedStderr(), "") << "the failed write is reported";
    }
    EXPECT_EQ(Dump(table), "BOB=100") << "the entry stays in the table";
    // Mode, inode and content of every entry must be unchanged.
    EXPECT_EQ(Snapshot(dir), before);
  }
}

TEST_F(ScoreFile, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
  fs::path file = FileIn(NewFolder());
  const std::string old = WrittenForm(TableOf(kFull));
  WriteFile(file, old);
  ScoreTable table = TableOf(kFull);
  // A 4096-byte name makes the new text larger than the 1024-byte limit, while the old file fits
  // under it.
  table.Row(1).Name = std::string(4096, 'L');

  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, going over RLIMIT_FSIZE makes the write fail with EFBIG instead of
  // killing the process, and "File too large" is that error's message.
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
  // Only the score file remains in the folder.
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
  // The 07777 mask keeps the permission and special bits, and these must stay 0640 after the
  // write.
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
  // The link must still be a link, and its target must get the new text.
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadFile(elsewhere), WrittenForm(TableOf(kFull)));
}

std::string Attribute(const fs::path& file) {
  char value[64];
  const ssize_t n = ::getxattr(file.c_str(), "user.zimo", value, sizeof value);
  // A missing attribute or a file system without them gives an empty string, so two failed reads
  // compare equal.
  return n < 0 ? std::string() : std::string(value, static_cast<size_t>(n));
}

struct IdentityCase {
  const char* what;
  // Gives the file what a new file would not carry over; false when this system cannot.
  std::function<bool(const fs::path& file)> arrange;
};

TEST_F(ScoreFile, AFileWithOtherNamesOrExtendedAttributesIsRewrittenInPlaceAndKeepsThem) {
  const IdentityCase cases[] = {
      {"a second name in the same folder",
       [](const fs::path& file) {
         fs::create_hard_link(file, file.parent_path() / "other name");
         return true;
       }},
      {"a second name in another folder",
       [](const fs::path& file) {
         fs::create_directory(file.parent_path() / "elsewhere");
         fs::create_hard_link(file, file.parent_path() / "elsewhere" / "Zimo.txt");
         return true;
       }},
      {"an extended attribute",
       [](const fs::path& file) { return ::setxattr(file.c_str(), "user.zimo", "kept", 4, 0) == 0; }},
  };
  const std::string written = WrittenForm(TableOf(kFull));
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = NewFolder();
    const fs::path file = FileIn(dir);
    WriteFile(file, WrittenForm(TableOf("A=1")));
    // Skips only this case; the other cases still run.
    if (!c.arrange(file)) {
      std::printf("skipped \"%s\": this file system keeps no extended attributes\n", c.what);
      continue;
    }
    const std::set<std::string> names = Entries(dir);
    const std::string attribute = Attribute(file);
    const ino_t inode = Inode(file);
    TableOf(kFull).WriteScores(file.string());
    // The same inode means the file was overwritten in place and not replaced with a new file.
    EXPECT_EQ(Inode(file), inode) << "written in place";
    EXPECT_EQ(Attribute(file), attribute);
    EXPECT_EQ(Entries(dir), names);
    // Every name of the file shows the new table.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      // The recursive walk also reaches the hard link in the subfolder.
      if (!entry.is_regular_file()) continue;
      EXPECT_EQ(ReadFile(entry.path()), written) << entry.path();
    }
  }
}

TEST_F(ScoreFile, AWritableFileInAFolderThatTakesNoNewFileIsRewrittenInPlace) {
  fs::path dir = NewFolder();
  fs::path file = FileIn(dir);
  // The trailing 1000 '#' bytes make the old file longer than the new text, so an in-place rewrite
  // must truncate it.
  WriteFile(file, WrittenForm(TableOf(kFull)) + std::string(1000, '#'));
  ::chmod(file.c_str(), 0666);
  // Only the owner may read and enter the folder, so no new file can be created in it, while the
  // file itself stays writable.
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
  // Any leftover '#' bytes would show that the rewrite did not truncate the file.
  EXPECT_EQ(ReadFile(file), WrittenForm(table));
}

}  // namespace
}  // namespace zimo::test
