/*
 * Checks the builder that turns table rows into vCard text, from a prepared table or straight from
 * a loaded one, whole or in pieces. Much of the expected text is not typed in but made by another
 * road: the object model's writer, the separate preparation steps, or the rows built one at a
 * time. A row gives one card or none, and the cards must follow the order of the rows whatever the
 * piece borders. The piece-wise calls hand each piece to a callback, whose false return stops the
 * build.
 */
#include "engine/convert/VCardBuilder.h"

#include <atomic>
#include <string>
#include <vector>

#include "engine/convert/TablePreparation.h"
#include "engine/table/FieldId.h"
#include "engine/vcard/VCard.h"
#include "engine/vcard/VCardWriter.h"
#include "tests/engine/convert/TableFixture.h"
#include "tests/support/GTest.h"

namespace {

using Column = ColumnTable::Column;

using testsupport::MakeTable;

// Builds a table that is already prepared, with no cancelling and no progress. A failure is
// recorded but the text is still returned, so the caller's comparison shows what was written.
std::string Build(const ColumnTable& table, VCardVersion version) {
  const VCardBuilder builder(VcfCharset::kUtf8);
  std::atomic<bool> cancel{false};
  std::string out;
  EXPECT_TRUE(builder.Build(table, out, version, cancel, nullptr));
  return out;
}

// Cells no trimming has touched (the text-table road): line breaks and
// separators of every kind.
const std::vector<std::string> kAwkwardCells = {"a;b", "c,d", "back\\slash", "end\\", "l1\r\nl2", "x\ry", "p=q\n"};

// Puts every awkward cell both in a note and in a family name, writes 3.0 text and parses the two
// lines back. This covers a single value and a component of a structured one.
TEST(VCardBuilderTest, CellsComeBackFromThe30Text) {
  Column notes(kAwkwardCells.begin(), kAwkwardCells.end());
  Column family(kAwkwardCells.begin(), kAwkwardCells.end());
  ColumnTable table = MakeTable({kFieldNote, kFieldFamilyName}, {notes, family});
  // Replaces the family column by N and the FN made from it, which is why each card has six lines.
  BuildStructuredColumns(table);
  const std::string text = Build(table, kVCard30);

  // Every line is a whole property: no cell started a line of its own.
  std::vector<std::string> lines;
  // Cuts the text at each CR LF. The assertion stops the test if the text doesn't end with one,
  // where the position arithmetic below would go wrong.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  // BEGIN, VERSION, NOTE, N, the FN made of the name, END.
  ASSERT_EQ(lines.size(), kAwkwardCells.size() * 6);
  // Catches a lone CR or LF, which the cutting above doesn't see.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  for (size_t r = 0; r < kAwkwardCells.size(); ++r) {
    // A break of any kind reads back as a line feed.
    std::string expected;
    const std::string& cell = kAwkwardCells[r];
    for (size_t i = 0; i < cell.size(); ++i) {
      // Skips the CR of a CR LF pair, since its LF is added in the next round. A CR on its own
      // becomes a line feed, so "l1\r\nl2" and "x\ry" become "l1\nl2" and "x\ny".
      if (cell[i] == '\r' && i + 1 < cell.size() && cell[i + 1] == '\n') continue;
      expected += cell[i] == '\r' ? '\n' : cell[i];
    }
    // Every card takes six lines, so row r starts at r * 6, with NOTE two lines further and N
    // three.
    const std::string& note_line = lines[r * 6 + 2];
    const std::string& name_line = lines[r * 6 + 3];
    ASSERT_EQ(note_line.rfind("NOTE:", 0), 0u);
    ASSERT_EQ(name_line.rfind("N:", 0), 0u);
    // The text behind "NOTE:" must parse to a single value: the escaped semicolon of "a;b" may not
    // split it.
    EXPECT_EQ(VCardProperty("NOTE", note_line.substr(5)).Values(), (std::vector<std::string>{expected}));
    // The family name is the first of five components, and the other four must be there, empty.
    EXPECT_EQ(VCardProperty("N", name_line.substr(2)).Values(),
              (std::vector<std::string>{expected, "", "", "", ""}));
  }
}

// Once a value is quoted-printable, its own equals sign must be encoded too, or "=x" would be read
// as an escape. That is why "l2=x" becomes "l2=3Dx". TEL has no break and stays plain.
TEST(VCardBuilderTest, LineBreaksIn21AreQuotedPrintable) {
  ColumnTable table = MakeTable({kFieldNote, kFieldTel}, {{"l1\r\nl2=x"}, {"138"}});
  EXPECT_EQ(
      Build(table, kVCard21),
      "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:l1=0D=0Al2=3Dx\r\nTEL:138\r\nN:;;;;\r\nFN:\r\n"
      "END:VCARD\r\n");
}

// The second row has only a note. Its empty telephone and address must leave no property at all,
// so the second model card gets neither.
TEST(VCardBuilderTest, MatchesTheModelWriter) {
  // The builder's fast road and the object model write the same bytes.
  ColumnTable table = MakeTable({kFieldTelHome, kFieldNote, kFieldAddressHome},
                                {{"1", ""}, {"a;b\nc", "n"}, {"St;5", ""}});
  BuildStructuredColumns(table);
  for (const VCardVersion version : {kVCard21, kVCard30}) {
    std::vector<VCard> cards(2, VCard(version));
    VCardParams home;
    home.Add("TYPE", "HOME");
    cards[0].AddProperty(VCardProperty("TEL", std::vector<std::string>{"1"}, home));
    cards[0].AddProperty(VCardProperty("NOTE", std::vector<std::string>{"a;b\nc"}, {}));
    // A plain address cell is the street, the third of the seven components. The model takes it
    // unescaped and the writer escapes the semicolon.
    cards[0].AddProperty(VCardProperty("ADR", std::vector<std::string>{"", "", "St;5", "", "", "", ""}, home));
    cards[1].AddProperty(VCardProperty("NOTE", std::vector<std::string>{"n"}, {}));
    // Every card has N and FN, empty without a name.
    for (VCard& card : cards) {
      // Five empty components, the same as the builder's "N:;;;;".
      card.AddProperty(VCardProperty("N", std::vector<std::string>(5), {}));
      card.AddProperty(VCardProperty("FN", std::vector<std::string>{""}, {}));
    }
    std::string expected;
    VCardWriter(expected).WriteCards(cards);
    EXPECT_EQ(Build(table, version), expected) << version;
  }
}

// A structured value made only of separators counts as empty. Row 0 therefore gives no card,
// although its family cell and the cell with id 4 hold text, because Build writes neither of those
// ids. Row 1 has a name in N, and Build derives FN from it without any preparation step.
TEST(VCardBuilderTest, SkipsEmptyValuesRowsAndUnwrittenIds) {
  ColumnTable table = MakeTable({kFieldName, kFieldAddress, kFieldFamilyName, 4, kFieldTel},
                                {{";;;;", "A;;;;"}, {";;;;;;", ""}, {"x", "y"}, {"z", "w"}, {"", ""}});
  EXPECT_EQ(Build(table, kVCard30), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;;;;\r\nFN:A\r\nEND:VCARD\r\n");
  EXPECT_EQ(Build(MakeTable({kFieldNote}, {{"n"}}), kVCard40),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:n\r\nN:;;;;\r\nFN:\r\nEND:VCARD\r\n");
}

// A cancelled build returns false and must not touch the output. The later run uses the same
// string, and its length of exactly three cards shows that the old content was replaced, not added
// to.
TEST(VCardBuilderTest, CancelLeavesTheOutputAndProgressReaches100) {
  ColumnTable table = MakeTable({kFieldTel}, {{"1", "2", "3"}});
  const VCardBuilder builder(VcfCharset::kUtf8);
  std::atomic<bool> cancel{true};
  std::atomic<uint32_t> progress{0};
  std::string out = "unchanged";
  EXPECT_FALSE(builder.Build(table, out, kVCard30, cancel, &progress));
  EXPECT_EQ(out, "unchanged");
  cancel = false;
  EXPECT_TRUE(builder.Build(table, out, kVCard30, cancel, &progress));
  EXPECT_EQ(progress.load(), 100u);
  EXPECT_EQ(out.size(), 3 * std::string("BEGIN:VCARD\r\nVERSION:3.0\r\nTEL:1\r\nN:;;;;\r\nFN:\r\nEND:VCARD\r\n").size());
}

// Building straight from a loaded table gives the bytes the preparation
// steps and Build give, whatever the selection's shape.
struct LoadedCase {
  // The case name used in the test's own name.
  const char* name;
  // Field ids by column position. The list may be shorter or longer than the six columns of the
  // table.
  std::vector<int32_t> selection;
  // Rows at the top that are skipped; 0 makes the header row a contact as well.
  size_t first_row;
};

class BuildFromLoadedTest : public testing::TestWithParam<LoadedCase> {};

// Builds the same loaded table directly and through the separate steps, then compares the bytes.
// The direct road has to trim, join and normalise in a way that can't be told from those steps.
TEST_P(BuildFromLoadedTest, MatchesThePreparedTable) {
  const LoadedCase& c = GetParam();
  const ColumnTable loaded(std::vector<Column>{
      {"Family", " 李\r\n", "", "a;b\\", "  "},
      {"Given", "雷 ", "x\ny", "", ""},
      {"Addr", " 北京;路\\1 ", "", "\n", "st"},
      {"Birthday", "1999/1/2", "19990102", "no", " 2001年3月4日 "},
      {"Note", "l1\r\nl2 ", "=x", "a,b", ""},
      {"Family2", "王", "", "", ""}});
  for (const VCardVersion version : {kVCard21, kVCard30}) {
    const VCardBuilder builder(VcfCharset::kUtf8);
    std::atomic<bool> cancel{false};
    std::string direct;
    ASSERT_TRUE(builder.BuildFromLoaded(loaded, c.selection, c.first_row, direct, version, cancel, nullptr));

    ColumnTable prepared = loaded;
    // Erasing row 0 moves the others up, so repeating it removes the first first_row rows.
    for (size_t r = 0; r < c.first_row; ++r) prepared.EraseRow(0);
    // Trimming comes first, so that a cell of blanks counts as empty when the parts are joined.
    // The selection must come before the two last steps, since it sets the ids they look for.
    TrimTable(prepared);
    ApplyFieldSelection(prepared, c.selection);
    BuildStructuredColumns(prepared);
    NormaliseBirthdays(prepared);
    EXPECT_EQ(direct, Build(prepared, version)) << "version " << version;
  }
}

// "last_family_wins" gives the family id to columns 0 and 5. "family_past_the_columns" has seven
// ids for six columns, so its family name comes from a column without cells of its own. "no_name"
// skips the header and the first contact.
INSTANTIATE_TEST_SUITE_P(
    Selections, BuildFromLoadedTest,
    testing::Values(LoadedCase{"all", {kFieldFamilyName, kFieldGivenName, kFieldAddressHome, kFieldBirthday, kFieldNote}, 1},
                    LoadedCase{"last_family_wins", {kFieldFamilyName, kFieldGivenName, 0, 0, 0, kFieldFamilyName}, 1},
                    LoadedCase{"given_only", {0, kFieldGivenName, kFieldAddress, kFieldNote}, 0},
                    LoadedCase{"family_past_the_columns", {0, 0, 0, 0, kFieldNote, 0, kFieldFamilyName}, 1},
                    LoadedCase{"no_name", {kFieldNote, kFieldOrg, kFieldAddressWork, kFieldBirthday}, 2},
                    LoadedCase{"nothing_selected", {0, 0}, 1}),
    [](const testing::TestParamInfo<LoadedCase>& i) { return std::string(i.param.name); });

// Cards are made in pieces of 2048 rows on several threads. Whatever the row
// count, the header offset and where rows without a card fall, the text is
// the rows' own cards in order, and every piece holds whole cards.
std::vector<std::string> EdgeRow(size_t r) {
  // The pattern repeats every five rows, and 2048 % 5 is 3, so each piece starts at another point
  // of it. Row 2048 is a blank one and row 4096 an empty one, which puts rows without a card right
  // behind two piece borders.
  switch (r % 5) {
    case 0: return {" 李" + std::to_string(r), "雷", " 北京;路\\1 ", "1999/1/2", "l1\r\nl2"};
    case 1: return {"", "", "", "", ""};  // no card
    case 2: return {"王", "", "", "no date", "a,b;c=d"};
    case 3: return {"", " ", "\n", "", ""};  // blanks only: no card
    default: return {"", "x\ny", "st " + std::to_string(r), "20010304", ""};
  }
}

// Puts first_row header rows above the data. Data row r gets the same cells whatever first_row is,
// so the expected text doesn't depend on the offset. With 0 and 0 it gives five columns without
// cells.
ColumnTable EdgeTable(size_t first_row, size_t rows) {
  std::vector<Column> columns(5);
  for (size_t r = 0; r < first_row + rows; ++r) {
    const std::vector<std::string> cells = r < first_row ? std::vector<std::string>(5, "head") : EdgeRow(r - first_row);
    for (size_t c = 0; c < 5; ++c) columns[c].push_back(cells[c]);
  }
  return ColumnTable(columns);
}

struct PieceEdgeCase {
  size_t first_row;
  // Data rows only, not counting the skipped ones.
  size_t rows;
};

class BuildPieceEdgeTest : public testing::TestWithParam<PieceEdgeCase> {};

// Joins the cards of single-row builds and holds both the whole build and the joined pieces
// against them. A single row can't cross a piece border, so this reference is free of border
// effects.
TEST_P(BuildPieceEdgeTest, TextIsTheRowsCardsInOrder) {
  const PieceEdgeCase& c = GetParam();
  const std::vector<int32_t> selection = {kFieldFamilyName, kFieldGivenName, kFieldAddressHome, kFieldBirthday,
                                          kFieldNote};
  const ColumnTable table = EdgeTable(c.first_row, c.rows);
  const VCardBuilder builder(VcfCharset::kUtf8);
  std::atomic<bool> cancel{false};
  for (const VCardVersion version : {kVCard21, kVCard30}) {
    std::string expected;
    for (size_t r = 0; r < c.rows; ++r) {
      // Row r alone, as a table of one row.
      const std::vector<std::string> cells = EdgeRow(r);
      std::string own;
      // Starts from five empty columns and adds one cell to each, with no header, hence the 0
      // passed as first row below.
      ColumnTable one = EdgeTable(0, 0);
      for (size_t col = 0; col < 5; ++col) one.GetColumn(col).push_back(cells[col]);
      ASSERT_TRUE(builder.BuildFromLoaded(one, selection, 0, own, version, cancel, nullptr));
      expected += own;
    }
    std::string whole;
    ASSERT_TRUE(builder.BuildFromLoaded(table, selection, c.first_row, whole, version, cancel, nullptr));
    EXPECT_EQ(whole, expected) << c.rows << " rows, version " << version;

    std::string joined;
    std::atomic<uint32_t> progress{0};
    ASSERT_TRUE(builder.BuildFromLoadedInPieces(table, selection, c.first_row, version, cancel, &progress, nullptr,
                                                [&joined](std::string& piece) {
                                                  // A piece may be empty when none of its rows makes a
                                                  // card. Otherwise it must end with a finished card,
                                                  // never in the middle of one.
                                                  EXPECT_TRUE(piece.empty() || piece.ends_with("END:VCARD\r\n"));
                                                  joined += piece;
                                                  // True asks for the next piece.
                                                  return true;
                                                }));
    EXPECT_EQ(joined, expected) << c.rows << " rows, version " << version;
    // Progress must reach 100 for a table without rows too.
    EXPECT_EQ(progress.load(), 100u);
  }
}

// The counts lie just below, on and just above one piece of 2048, each with and without a header
// row, to catch a border counted from the wrong row. The last case has three full pieces and five
// rows more.
INSTANTIATE_TEST_SUITE_P(RowCounts, BuildPieceEdgeTest,
                         testing::Values(PieceEdgeCase{0, 0}, PieceEdgeCase{0, 1}, PieceEdgeCase{1, 1},
                                         PieceEdgeCase{0, 2047}, PieceEdgeCase{1, 2047}, PieceEdgeCase{0, 2048},
                                         PieceEdgeCase{1, 2048}, PieceEdgeCase{0, 2049}, PieceEdgeCase{1, 2049},
                                         PieceEdgeCase{1, 3 * 2048 + 5}));

// The same for a prepared table (the text-table road): Build and the pieces
// of BuildInPieces both give the rows' own cards in order.
TEST(BuildPiecesTest, PreparedTableGivesTheRowsCardsInOrder) {
  const std::vector<int32_t> ids = {kFieldTel, kFieldName, kFieldNote};
  const auto row = [](size_t r) -> std::vector<std::string> {
    // A name of separators only counts as empty, so every fourth row gives no card.
    if (r % 4 == 1) return {"", ";;;;", ""};  // no card
    // The number in the telephone cell is different for each row and shows any change of order.
    // The break in some notes forces the quoted-printable form of 2.1.
    return {"+86 " + std::to_string(r), "李;雷" + std::to_string(r % 3) + ";;;", r % 4 == 2 ? "a\r\nb;c" : ""};
  };
  for (size_t rows : {size_t{2047}, size_t{2049}, size_t{3 * 2048 + 5}}) {
    std::vector<Column> columns(3);
    std::string expected;
    for (size_t r = 0; r < rows; ++r) {
      const std::vector<std::string> cells = row(r);
      for (size_t c = 0; c < 3; ++c) columns[c].push_back(cells[c]);
      // A table of this row alone gives its card, or nothing.
      expected += Build(MakeTable(ids, {{cells[0]}, {cells[1]}, {cells[2]}}), kVCard21);
    }
    const ColumnTable table = MakeTable(ids, columns);
    EXPECT_EQ(Build(table, kVCard21), expected) << rows << " rows";
    const VCardBuilder builder(VcfCharset::kUtf8);
    std::atomic<bool> cancel{false};
    std::string joined;
    // The two null arguments leave out the progress and the first of the two piece calls.
    ASSERT_TRUE(builder.BuildInPieces(table, kVCard21, cancel, nullptr, nullptr, [&joined](std::string& piece) {
      joined += piece;
      return true;
    }));
    EXPECT_EQ(joined, expected) << rows << " rows";
  }
}

// The table fills five pieces, so stopping early can be told from running to the end.
TEST(BuildPiecesTest, AFailingPieceCallStopsTheBuild) {
  const ColumnTable table = EdgeTable(0, 5 * 2048);
  const std::vector<int32_t> selection = {kFieldFamilyName, kFieldGivenName};
  const VCardBuilder builder(VcfCharset::kUtf8);
  std::atomic<bool> cancel{false};
  size_t taken = 0;
  // The first call sees a piece before the second does. It returns false for any piece with text
  // in it, so the second call must never run and taken stays 0.
  EXPECT_FALSE(builder.BuildFromLoadedInPieces(
      table, selection, 0, kVCard30, cancel, nullptr, [](std::string& piece) { return piece.size() < 1; },
      [&taken](std::string&) { return ++taken > 0; }));
  EXPECT_EQ(taken, 0u);
  // Without the first call, the second accepts piece one and refuses piece two. Taken stops at 2,
  // which shows that nothing is handed over after a refusal.
  EXPECT_FALSE(builder.BuildFromLoadedInPieces(table, selection, 0, kVCard30, cancel, nullptr, nullptr,
                                               [&taken](std::string&) { return ++taken < 2; }));
  EXPECT_EQ(taken, 2u);
  // With the flag set beforehand the build returns false although the callback would accept
  // everything.
  cancel = true;
  EXPECT_FALSE(builder.BuildFromLoadedInPieces(table, selection, 0, kVCard30, cancel, nullptr, nullptr,
                                               [](std::string&) { return true; }));
}

}  // namespace
