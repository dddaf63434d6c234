// The score file's text: what the table writes and how any text reads back into the rows.
#include <gtest/gtest.h>

#include <string>

#include "core/score_table.h"
#include "tests/core/score_files.h"

namespace zimo::test {
namespace {

const char* const kFull =
    "A=150;B=140;C=130;D=120;E=110;F=100;G=90;H=80;I=70;J=60;K=50;L=40;M=30;N=20;O=10";

// rowsBefore fills the rows before ReadText runs, so a test can see which rows the text leaves
// alone.
ScoreTable Read(const std::string& text, const std::string& rowsBefore = "") {
  ScoreTable table = TableOf(rowsBefore);
  table.ReadText(text);
  return table;
}

TEST(ScoreText, IsThirtyQuotedLinesEachEndedByCrLf) {
  std::string expected = "\"BOB\"\r\n\"120\"\r\n\"\"\r\n\"\"\r\n\"ANN, LEE\"\r\n\"-7\"\r\n";
  for (int line = 7; line <= 30; ++line) expected += "\"\"\r\n";
  EXPECT_EQ(TableOf("BOB=120;=;ANN, LEE=-7").FileText(), expected);
}

// Every row is first filled with x=x. The empty rows of the written table must therefore come back
// empty, which shows that the text covers all fifteen rows. The marked name sits in row 7, not at
// the start of the text, so its mark bytes are kept as text.
TEST(ScoreText, ReadsBackEveryTextItWrote) {
  ScoreTable written;
  written.Row(1) = {"DOE, JANE", "0070"};
  written.Row(2) = {"\tTAB ", "  12.5e1x"};
  written.Row(4) = {std::string("NUL\0BYTE", 8), "J\xc3\xbcRGEN"};
  written.Row(6) = {"", "9"};
  written.Row(7) = {"\xEF\xBB\xBFMARK", "1"};
  written.Row(15) = {std::string(kMaxScoreText, 'W'), "'single'"};

  const ScoreTable read = Read(written.FileText(), "x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x;x=x");
  for (int r = 1; r <= kScoreRows; ++r) {
    EXPECT_EQ(read.Row(r).Name, written.Row(r).Name) << "row " << r;
    EXPECT_EQ(read.Row(r).Score, written.Row(r).Score) << "row " << r;
  }
}

// Four forms must all read as kFull: thirty quoted lines, one comma-separated quoted line with and
// without a line end, and bare values with blanks around the commas.
TEST(ScoreText, ReadsTheValuesOnOneLineLikeThirtyLines) {
  ScoreTable full = TableOf(kFull);
  std::string oneLine, spaced;
  for (int r = 1; r <= kScoreRows; ++r) {
    const char* comma = r < kScoreRows ? "," : "";
    oneLine += '"' + full.Row(r).Name + "\",\"" + full.Row(r).Score + '"' + comma;
    spaced += full.Row(r).Name + " , " + full.Row(r).Score + comma + " ";
  }
  for (const std::string& form : {WrittenForm(full), oneLine, oneLine + "\r\n", spaced}) {
    SCOPED_TRACE(form);
    EXPECT_EQ(Dump(Read(form)), kFull);
  }
}

struct FormCase {
  const char* rule;
  std::string text;
  std::string rowsAfter;  // read over the rows X1=Y1;X2=Y2;X3=Y3
};

TEST(ScoreText, ReadsValuesSeparatedByCommasOrLineEnds) {
  const FormCase cases[] = {
      {"an empty text changes no row", "", "X1=Y1;X2=Y2;X3=Y3"},
      {"rows past the end keep their texts", "\"A\"\r\n\"1\"\r\n", "A=1;X2=Y2;X3=Y3"},
      {"an empty row reads as two empty texts", "\"\"\r\n\"\"\r\n\"B\"\r\n\"2\"\r\n", "=;B=2;X3=Y3"},
      {"an odd count names the next row and keeps its score", "\"A\",\"1\",\"B\"", "A=1;B=Y2;X3=Y3"},
      {"an odd count on lines", "\"A\"\r\n\"1\"\r\n\"B\"\r\n", "A=1;B=Y2;X3=Y3"},
      {"a comma at the very end adds no value", "\"A\",\"1\",", "A=1;X2=Y2;X3=Y3"},
      {"a value without quotes runs to the separator", "BOB,120\r\nANN LEE,90\r\n", "BOB=120;ANN LEE=90;X3=Y3"},
      {"blanks around a value without quotes go", "  BOB \t,\t 120  \r\n", "BOB=120;X2=Y2;X3=Y3"},
      {"blanks inside quotes stay", "  \" B \" , \"\t1\"", " B =\t1;X2=Y2;X3=Y3"},
      {"a comma inside quotes stays", "\"DOE, JANE\",\"1,5\"", "DOE, JANE=1,5;X2=Y2;X3=Y3"},
      {"text after a closing quote is dropped", "\"AB\"CD,\"1\"xy\r\n", "AB=1;X2=Y2;X3=Y3"},
      {"a quote inside a value without quotes stays", "A\"B,1", "A\"B=1;X2=Y2;X3=Y3"},
      {"a quoted value holding a quote ends there", "\"A\"B\"\r\n\"1\"\r\n", "A=1;X2=Y2;X3=Y3"},
      {"an unclosed quote ends at the line end", "\"AB\r\n\"1\"\r\n", "AB=1;X2=Y2;X3=Y3"},
      {"an unclosed quote ends at the text's end", "\"A\",\"1\",\"B", "A=1;B=Y2;X3=Y3"},
      {"an empty line is an empty value", "\"A\"\r\n\r\n\"B\"\r\n\"2\"\r\n", "A=;B=2;X3=Y3"},
      {"a lone LF or CR ends a line", "\"A\"\n\"1\"\r\"B\"\n\"2\"", "A=1;B=2;X3=Y3"},
      {"LF then CR are two line ends", "\"A\"\n\r\"B\"", "A=;B=Y2;X3=Y3"},
      {"blanks on a last line are one empty value", "\"A\"\r\n\"1\"\r\n  ", "A=1;=Y2;X3=Y3"},
      {"a leading byte-order mark is skipped", "\xEF\xBB\xBF\"BOB\"\r\n\"1\"\r\n", "BOB=1;X2=Y2;X3=Y3"},
      {"a leading mark before a bare value", "\xEF\xBB\xBF BOB,1", "BOB=1;X2=Y2;X3=Y3"},
      {"a mark anywhere else is text", "A,1,\xEF\xBB\xBF\"B\"", "A=1;\xEF\xBB\xBF\"B\"=Y2;X3=Y3"},
      {"half a mark is text", "\xEF\xBB\"B\",1", "\xEF\xBB\"B\"=1;X2=Y2;X3=Y3"},
  };
  // Each case is read over X1=Y1;X2=Y2;X3=Y3. Any row or score the text does not reach keeps its X
  // or Y text. For example, "A","1","B" sets all of row 1 and only the name of row 2.
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.rule);
    EXPECT_EQ(Dump(Read(c.text, "X1=Y1;X2=Y2;X3=Y3")), c.rowsAfter);
  }
}

// The leading mark is skipped, so row 1's name is BOB and bob's 120 ties his own row and is
// refused. CY's 100 then enters between BOB and ANN, and FileText writes no mark.
TEST(ScoreText, AMarkedTextKeepsItsFirstPlayerAndIsWrittenWithoutTheMark) {
  ScoreTable table = Read("\xEF\xBB\xBF" + WrittenForm(TableOf("BOB=120;ANN=90")));
  table.GetUsername([](std::string_view) { return std::string("bob"); });
  EXPECT_FALSE(table.OfferScore(120)) << "BOB's row is found by the name";
  table.GetUsername([](std::string_view) { return std::string("cy"); });
  ASSERT_TRUE(table.OfferScore(100));
  EXPECT_EQ(table.FileText(), WrittenForm(TableOf("BOB=120;CY=100;ANN=90")));
}

// Forty values fill rows 1 to 15 in pairs, so row 15 gets v29 and v30, and v31 to v40 are dropped.
TEST(ScoreText, ReadsNoFurtherThanRowFifteen) {
  std::string text;
  for (int v = 1; v <= 40; ++v) text += "\"v" + std::to_string(v) + "\"\r\n";
  const ScoreTable table = Read(text);
  EXPECT_EQ(table.Row(1).Name, "v1");
  EXPECT_EQ(table.Row(15).Name, "v29");
  EXPECT_EQ(table.Row(15).Score, "v30");
  // Written again, only the fifteen rows remain.
  EXPECT_EQ(table.FileText(), WrittenForm(table));
}

struct HostileCase {
  const char* what;
  std::string text;
};

// Since 7 and 256 share no factor, i*7%256 over 4096 steps gives every byte value 16 times.
// Whatever the text holds, each value is at most kMaxScoreText bytes and has no CR or LF.
TEST(ScoreText, AnyTextReadsAsBoundedTextsThatWriteBackWithoutShifting) {
  std::string everyByte;
  for (int i = 0; i < 4096; ++i) everyByte += static_cast<char>(i * 7 % 256);
  const HostileCase cases[] = {
      {"every byte value", everyByte},
      {"NUL bytes", std::string("\0\0\"\0\",\0\r\n\0", 10)},
      {"a single line of a megabyte", std::string(1 << 20, 'M')},
      {"a quoted megabyte", "\"" + std::string(1 << 20, ',') + "\",\"1\""},
      {"a lone CR", "\r"},
      {"an unclosed quote", "\"A,1,B,2"},
      {"quotes and commas everywhere", "\",\"\",,\"\"\",\r\n,\"\r\"\n,,\"\""},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is read over kFull, so rows it does not reach keep their kFull texts.
    const ScoreTable table = Read(c.text, kFull);
    for (int r = 1; r <= kScoreRows; ++r) {
      for (const std::string* text : {&table.Row(r).Name, &table.Row(r).Score}) {
        EXPECT_LE(text->size(), kMaxScoreText) << "row " << r;
        EXPECT_EQ(text->find_first_of("\r\n"), std::string::npos) << "row " << r;
      }
    }
    // Written and read again, every row comes back in its place.
    const ScoreTable again = Read(table.FileText());
    // A double quote ends a quoted value, so each text comes back cut at its first double quote,
    // and every row stays in its place.
    for (int r = 1; r <= kScoreRows; ++r) {
      const ScoreRow& row = table.Row(r);
      EXPECT_EQ(again.Row(r).Name, row.Name.substr(0, row.Name.find('"'))) << "row " << r;
      EXPECT_EQ(again.Row(r).Score, row.Score.substr(0, row.Score.find('"'))) << "row " << r;
    }
  }
}

// The megabyte bare value is cut to kMaxScoreText bytes. The reader then still finds "1" as row
// 1's score and B=2 on the next line as row 2.
TEST(ScoreText, ALongValueIsCutAndTheNextValueStillFound) {
  const ScoreTable table = Read(std::string(1 << 20, 'M') + ",\"1\"\r\n\"B\",\"2\"");
  EXPECT_EQ(table.Row(1).Name, std::string(kMaxScoreText, 'M'));
  EXPECT_EQ(table.Row(1).Score, "1");
  // substr skips the kMaxScoreText name bytes and the '=' after them.
  EXPECT_EQ(Dump(table).substr(kMaxScoreText + 1), "1;B=2");
}

}  // namespace
}  // namespace zimo::test
