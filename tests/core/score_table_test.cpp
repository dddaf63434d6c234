/*
 * Tests the score-entry rule of ScoreTable and the way it takes the player's name from the
 * environment. Tables are given in the "NAME=score;..." row form: TableOf builds them, WrittenForm
 * gives the file's text for them, and Dump gives the result to compare. The local Refresh runs a
 * whole offer on a string that stands for the file. It calls GetUsername, then ReadText, then
 * OfferScore, and it takes FileText back only when the score enters. Each table-driven test loops
 * over its cases under SCOPED_TRACE, so a failure names the rule that broke.
 */
#include "core/score_table.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/core/score_files.h"

namespace zimo::test {
namespace {

// The map is captured by value, so the returned function still works after the call that built it.
// A variable missing from the map and one set to "" both read as the empty string, so these tests
// cannot tell the two apart.
ScoreTable::EnvironFn Environment(std::map<std::string, std::string> vars) {
  return [vars](std::string_view name) {
    auto it = vars.find(std::string(name));
    return it == vars.end() ? std::string() : it->second;
  };
}

// A refresh over the score file's text: the name, the rows the text gives, the offer, and the
// new text when the score enters.
bool Refresh(ScoreTable& table, std::string& fileText, const std::string& login, int32_t offered) {
  // The order matters: OfferScore needs both the name and the rows. The text is replaced only on
  // entry, so a refused offer leaves it byte for byte as it was.
  table.GetUsername(Environment({{"NWUSERNAME", login}}));
  table.ReadText(fileText);
  const bool entered = table.OfferScore(offered);
  if (entered) fileText = table.FileText();
  return entered;
}

// Fifteen filled rows, scored 150 down to 10 in steps of 10, so row 15 is O=10. kBobFifth is the
// same table with BOB=110 in place of E in row 5.
const char* const kFull =
    "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10";
const char* const kBobFifth =
    "A=150;B=140;C=130;D=120;BOB=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10";

// rowsAfter is the expected Dump of the rows after the offer, and entered is the expected result
// of the offer.
struct EntryCase {
  const char* rule;
  std::string fileRows;
  std::string login;
  int32_t offered;
  std::string rowsAfter;
  bool entered;
};

// Worked cases: in kFull, 95 from bob does not beat F=100 but does beat G=90. So BOB takes row 7,
// G to N move down one row, and O=10 drops. In kBobFifth, 125 beats D=120 in row 4. So BOB takes
// row 4, D moves to row 5, the old BOB row is gone, and F onward stay where they were.
TEST(EntryRule, AScoreEntersOnlyAboveThePlayersRowOrRowFifteen) {
  const EntryCase cases[] = {
      {"empty table: a positive score takes row 1", "", "bob", 100, "BOB=100", true},
      {"empty table: 0 is not above an empty score", "", "bob", 0, "", false},
      {"empty table: a negative score stays out", "", "bob", -5, "", false},
      {"no row: equal to row 15 stays out", kFull, "bob", 10, kFull, false},
      {"no row: above row 15 replaces it", kFull, "bob", 11,
       "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;BOB=11", true},
      {"no row: enters below the rows it does not beat, row 15 drops", kFull, "bob", 95,
       "A=150;B=140;C=130;D=120;E=110;F=100;BOB=95;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20", true},
      {"own row: an equal score changes nothing", kBobFifth, "bob", 110, kBobFifth, false},
      {"own row: a lower score changes nothing", kBobFifth, "bob", 105, kBobFifth, false},
      {"own row: a higher score moves up, the old row goes, rows below stay", kBobFifth, "bob", 125,
       "A=150;B=140;C=130;BOB=125;D=120;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10", true},
      {"own row: a higher score in place when nothing above is beaten", kBobFifth, "bob", 115,
       "A=150;B=140;C=130;D=120;BOB=115;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10", true},
      {"own row: a best score takes row 1", kBobFifth, "bob", 200,
       "BOB=200;A=150;B=140;C=130;D=120;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10", true},
      {"ties go below", "A=50;B=50", "c", 50, "A=50;B=50;C=50", true},
      {"0 enters against a negative row 15",
       "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=-5", "bob", 0,
       "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;BOB=0", true},
      {"0 enters against the player's own negative row", "BOB=-3;A=-10", "bob", 0, "BOB=0;A=-10", true},
      {"0 stays out of a table that is not full", "A=-5", "bob", 0, "A=-5", false},
      {"empty name: its row is the first empty row", "A=50;B=40", "", 10, "A=50;B=40;=10", true},
      {"empty name: moving up drops its empty row", "A=50;B=40", "", 60, "=60;A=50;B=40", true},
      {"empty name: 0 is not above its empty row", "A=50;B=40", "", 0, "A=50;B=40", false},
      {"a lower-case name is another player", "bob=500", "bob", 100, "bob=500;BOB=100", true},
      {"a name with a blank is another player", " BOB=500", "bob", 100, " BOB=500;BOB=100", true},
      {"two rows of one name: the upper is the player's", "BOB=50;A=40;BOB=30", "bob", 60,
       "BOB=60;A=40;BOB=30", true},
      {"two rows of one name: below the upper row stays out", "BOB=50;A=40;BOB=30", "bob", 45,
       "BOB=50;A=40;BOB=30", false},
      {"other rows keep their texts exactly", "A= 0070;B=5abc", "c", 6, "A= 0070;C=6;B=5abc", true},
      {"letters count 0", "A=abc", "b", 1, "B=1;A=abc", true},
      {"a fraction keeps its value", "A=12.5", "b", 12, "A=12.5;B=12", true},
      {"an exponent counts", "A=1E3;B=5", "c", 999, "A=1E3;C=999;B=5", true},
      {"the entry text has a minus sign and no blank", "B=-100;A=-200", "b", -50, "B=-50;A=-200", true},
      {"the whole 32-bit range passes", "A=2147483646", "b", 2147483647, "B=2147483647;A=2147483646", true},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.rule);
    // An empty fileRows gives an empty file text, not thirty empty quoted lines, so the "empty
    // table" cases read nothing at all.
    std::string fileText = c.fileRows.empty() ? std::string() : WrittenForm(TableOf(c.fileRows));
    ScoreTable table;
    EXPECT_EQ(Refresh(table, fileText, c.login, c.offered), c.entered);
    EXPECT_EQ(Dump(table), c.rowsAfter);
    // The file text is compared only on entry, because Refresh leaves it untouched otherwise. The
    // comparison proves that FileText writes all fifteen rows in the written form.
    if (c.entered) {
      EXPECT_EQ(fileText, WrittenForm(TableOf(c.rowsAfter)));
    }
  }
}

// One table object is reused across offers. The second 95 from bob meets BOB's own row at 95, an
// equal score, so it is refused.
TEST(EntryRule, AScoreOfferedTwiceEntersOnce) {
  std::string fileText = WrittenForm(TableOf(kFull));
  ScoreTable table;
  ASSERT_TRUE(Refresh(table, fileText, "bob", 95));
  const std::string afterFirst = fileText;
  EXPECT_FALSE(Refresh(table, fileText, "bob", 95));

  // A score that stayed out the first time stays out again.
  EXPECT_FALSE(Refresh(table, fileText, "ann", 5));
  // After the first entry, row 15 is N=20, so ann's 5 is refused again. The text stays exactly as
  // the first entry left it.
  EXPECT_FALSE(Refresh(table, fileText, "ann", 5));
  EXPECT_EQ(fileText, afterFirst);
}

// The table starts as X=1;Y=2;Z=3, and the file gives only row 1, as one comma-separated line.
// Rows 2 and 3 keep Y=2 and Z=3. The login z is upper-cased to Z and finds Z=3, and 3 is not above
// 3, so the offer is refused. A row the file never held still counts as the player's own row.
TEST(EntryRule, RowsPastTheFilesEndKeepWhatTheyHeld) {
  ScoreTable table = TableOf("X=1;Y=2;Z=3");
  std::string fileText = "\"A\",\"50\"\r\n";
  EXPECT_FALSE(Refresh(table, fileText, "z", 3));
  EXPECT_EQ(Dump(table), "A=50;Y=2;Z=3");
}

struct NameCase {
  const char* rule;
  std::map<std::string, std::string> environment;
  std::string username;
};

// The variables are tried in the order NWUSERNAME, LOGIN, USERNAME, LOGNAME, USER, and one holding
// only spaces is skipped. Only spaces are trimmed, so "  \tann b  " keeps its tab. CR and LF
// become spaces before the trim: "ann\r\nlee" gives two spaces, and "\r\n" alone trims to nothing
// and falls through to LOGIN. Bytes outside ASCII are left as they are.
TEST(GetUsername, TakesTheFirstVariableThatGivesANameUpperCasedAndStrippedOfSpaces) {
  const NameCase cases[] = {
      {"NWUSERNAME first", {{"NWUSERNAME", "nw"}, {"LOGIN", "lg"}, {"USERNAME", "un"}}, "NW"},
      {"then LOGIN", {{"NWUSERNAME", ""}, {"LOGIN", "lg"}, {"USERNAME", "un"}}, "LG"},
      {"then USERNAME", {{"LOGIN", "   "}, {"USERNAME", "un"}, {"LOGNAME", "ln"}}, "UN"},
      {"then this platform's LOGNAME", {{"LOGNAME", "ln"}, {"USER", "us"}}, "LN"},
      {"then USER", {{"NWUSERNAME", " "}, {"USER", "us"}}, "US"},
      {"nothing gives the empty name", {{"NWUSERNAME", "  "}}, ""},
      {"spaces go, a tab stays", {{"NWUSERNAME", "  \tann b  "}}, "\tANN B"},
      {"a tab alone is a name", {{"NWUSERNAME", "\t"}, {"LOGIN", "lg"}}, "\t"},
      {"ASCII letters only are upper-cased", {{"NWUSERNAME", "j\xc3\xbcrgen_1"}}, "J\xc3\xbcRGEN_1"},
      {"a double quote becomes an apostrophe", {{"NWUSERNAME", "o\"brien"}}, "O'BRIEN"},
      {"a comma stays", {{"NWUSERNAME", "doe, jane"}}, "DOE, JANE"},
      {"line ends become spaces", {{"NWUSERNAME", "ann\r\nlee"}}, "ANN  LEE"},
      {"line ends at the edges go with the spaces", {{"NWUSERNAME", "\r\nann\n"}}, "ANN"},
      {"line ends alone give no name", {{"NWUSERNAME", "\r\n"}, {"LOGIN", "lg"}}, "LG"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.rule);
    ScoreTable table;
    table.GetUsername(Environment(c.environment));
    EXPECT_EQ(table.Username(), c.username);
  }
}

// The value is kMaxScoreText-1 letters followed by two spaces and "b". The expected name is only
// those letters, upper-cased, so the "b" is cut and no blank is left at the end.
TEST(GetUsername, CutsAnOverlongNameToWhatTheFileKeeps) {
  ScoreTable table;
  table.GetUsername(Environment({{"USER", "  " + std::string(kMaxScoreText - 1, 'a') + "  b"}}));
  EXPECT_EQ(table.Username(), std::string(kMaxScoreText - 1, 'A'));
}

// Each login holds quotes, commas, line ends, a fake row, or too many bytes. After its entry at
// 95, rereading the written text must give the same fifteen rows as the table in memory.
TEST(EntryRule, ANameWithTheFilesSeparatorsNeverShiftsTheOtherRows) {
  const std::string hostile[] = {"o\"brien", "doe, jane", "ann\r\nlee", "\"a\",\"9\"\r\n\"b",
                                 "x\n\"", std::string(kMaxScoreText + 10, 'q')};
  for (const std::string& login : hostile) {
    // The trace is cut to 20 bytes so that the long login does not flood the output.
    SCOPED_TRACE(login.substr(0, 20));
    std::string fileText = WrittenForm(TableOf(kFull));
    ScoreTable table;
    ASSERT_TRUE(Refresh(table, fileText, login, 95));
    // The cleaned name as the table holds it, which is not the raw login, is what row 7 must show
    // after the reread.
    const std::string name = table.Username();

    ScoreTable reread;
    reread.ReadText(fileText);
    EXPECT_EQ(Dump(reread), Dump(table));
    EXPECT_EQ(reread.Row(7).Name, name);
    EXPECT_EQ(reread.Row(8).Name, "G");
    EXPECT_EQ(reread.Row(15).Score, "20");
    // The player's row is found again, so the same score does not enter a second time.
    EXPECT_FALSE(Refresh(reread, fileText, login, 95));
  }
}

}  // namespace
}  // namespace zimo::test
