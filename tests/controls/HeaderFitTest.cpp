/*
 * Checks how header columns share out free width and how a list adapter's selection answers
 * clicks, shift ranges, drag bands and removed rows. The width tests compare plain vectors, so
 * they need no window. The selection tests run short scripts of calls on RowsAdapter, which has a
 * settable row count and a log of move targets. Anchor and selection live in the adapter, so the
 * order of calls decides the outcome.
 */
#include <vector>

#include "controls/widgets/HeaderCtrls.h"
#include "controls/widgets/McAdapterEx.h"
#include "tests/support/GTest.h"

namespace {

// free is the width left over and may be negative; second is the expected name column. 260 with 20
// free becomes 280, with -80 it shrinks to 180, and with -600 it stops at 0. With weightEx set,
// the same -80 leaves it at 260.
struct FitCase {
  int free;
  bool weightEx;
  int second;
};

class HeaderFit : public ::testing::TestWithParam<FitCase> {};

// The file list: widths 30, 260, 100, 190, 100; only the name column weighted.
TEST_P(HeaderFit, TheWeightedColumnTakesTheFreeWidth) {
  const FitCase& c = GetParam();
  std::vector<int> got = FitWidthsByWeight({30, 260, 100, 190, 100}, {0, 1, 0, 0, 0}, c.free, c.weightEx);
  EXPECT_EQ(got, (std::vector<int>{30, c.second, 100, 190, 100}));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderFit,
                         ::testing::Values(FitCase{20, false, 280}, FitCase{-80, false, 180},
                                           FitCase{-80, true, 260}, FitCase{-600, false, 0},
                                           FitCase{0, false, 260}));

TEST(HeaderFit, SharesAreSplitByWeightAndTheFirstTakesTheRemainder) {
  // 10 split three ways gives 3 each, and the 1 left over goes to the first column: 14, 13, 13.
  EXPECT_EQ(FitWidthsByWeight({10, 10, 10}, {1, 1, 1}, 10, false), (std::vector<int>{14, 13, 13}));
  EXPECT_EQ(FitWidthsByWeight({10, 10}, {0, 0}, 50, false), (std::vector<int>{10, 10}));
}

TEST(HeaderSpread, WholeWidthByWeight) {
  std::vector<int> w{30, 260, 100, 190, 100};
  // The widths double as weights and sum to 680. 700 * 30 / 680 rounds down to 30, the others to
  // 267, 102, 195 and 102; the missing 4 go to the first column, giving 34.
  EXPECT_EQ(SpreadWidthsByWeight(w, w, 700), (std::vector<int>{34, 267, 102, 195, 102}));
  EXPECT_EQ(SpreadWidthsByWeight(w, {0, 0, 0, 0, 0}, 700), w);
  for (int v : SpreadWidthsByWeight(w, w, -50)) EXPECT_GE(v, 0);
}

// Rows without a view; counts the moves asked for.
class RowsAdapter : public SMcAdapterBaseEx {
 public:
  explicit RowsAdapter(int n) : rows(n) {}
  int getCount() override { return rows; }
  void getView(int, kit::SItemPanel*, pugi::xml_node) override {}
  std::u16string GetColumnName(int) const override { return u"col"; }
  bool MoveItems(int target, const std::list<int>&) override {
    moves.push_back(target);
    return true;
  }
  int rows;
  std::vector<int> moves;
};

using Ops = void (*)(RowsAdapter&);
struct SelCase {
  const char* name;
  Ops ops;
  std::list<int> expected;
};

class Selection : public ::testing::TestWithParam<SelCase> {};

TEST_P(Selection, EndsAsExpected) {
  auto* a = new RowsAdapter(10);
  GetParam().ops(*a);
  // List equality includes the order, so a range must run from its anchor towards the target: 5 to
  // 3 gives 5, 4, 3.
  EXPECT_EQ(a->GetSelection(), GetParam().expected) << GetParam().name;
  a->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Selection,
    ::testing::Values(
        SelCase{"shift with nothing selected", [](RowsAdapter& a) { a.SelectRangeTo(6); }, {}},
        SelCase{"shift ranges from the last entry",
                [](RowsAdapter& a) {
                  a.SelectOnly(2), a.ToggleSelect(3), a.ToggleSelect(4), a.SelectRangeTo(6);
                },
                {4, 5, 6}},
        SelCase{"shift upwards", [](RowsAdapter& a) { a.SelectOnly(5), a.SelectRangeTo(3); }, {5, 4, 3}},
        SelCase{"shift after a press below the rows never ranges from -1",
                [](RowsAdapter& a) { a.SelectOnly(-1), a.SelectRangeTo(3); }, {3}},
        SelCase{"band from below the rows up to row 3",
                [](RowsAdapter& a) { a.SetAnchor(-1), a.ExtendSelectTo(3); }, {9, 8, 7, 6, 5, 4, 3}},
        SelCase{"band from below the rows onto the last row",
                [](RowsAdapter& a) { a.SetAnchor(-1), a.ExtendSelectTo(9); }, {9}},
        SelCase{"band from row 2 down to 4", [](RowsAdapter& a) { a.SetAnchor(2), a.ExtendSelectTo(4); }, {2, 3, 4}},
        SelCase{"ctrl toggles", [](RowsAdapter& a) { a.SelectOnly(1), a.ToggleSelect(4), a.ToggleSelect(1); }, {4}},
        SelCase{"rows removed take their selection along",
                [](RowsAdapter& a) {
                  // The band selects 8, 7, 6, 5, 4; cutting the rows to 6 leaves 5 and 4.
                  a.SetAnchor(8), a.ExtendSelectTo(4), a.rows = 6, a.DropRowsFrom(6);
                },
                {5, 4}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Selection, RemovedRowsDropTheAnchor) {
  auto* a = new RowsAdapter(10);
  a->SetAnchor(8);
  a->DropRowsFrom(5);
  EXPECT_EQ(a->GetAnchor(), -1);
  a->rows = 0;
  a->ExtendSelectTo(0);  // no rows: nothing to range over
  EXPECT_TRUE(a->GetSelection().empty());
  a->Release();
}

TEST(Selection, MoveOnlyToAnUnselectedTarget) {
  auto* a = new RowsAdapter(10);
  a->SelectOnly(2);
  a->ToggleSelect(3);
  // Row 3 is itself selected and -1 is no row, so neither may reach MoveItems; 6 is the one target
  // logged.
  a->MoveSelectionTo(3);
  a->MoveSelectionTo(-1);
  a->MoveSelectionTo(6);
  EXPECT_EQ(a->moves, (std::vector<int>{6}));
  a->Release();
}

}  // namespace
