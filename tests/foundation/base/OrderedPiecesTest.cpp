#include "foundation/base/OrderedPieces.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/GTest.h"

namespace {

// Pieces are made on several threads but must be taken in order, each once,
// for any piece and worker count (one worker: the taker makes them all).
// Each piece starts empty, whatever was in the memory it reuses.
TEST(MakePiecesInOrderTest, TakesEveryPieceOnceInOrder) {
  for (size_t count : {size_t{0}, size_t{1}, size_t{2}, size_t{37}}) {
    for (size_t workers : {size_t{0}, size_t{1}, size_t{3}, size_t{8}, size_t{50}}) {
      std::vector<size_t> taken;
      std::string text;
      const bool done = MakePiecesInOrder(
          count, workers,
          [](size_t k, std::string& piece) {
            piece += std::to_string(k) + ";";
            return true;
          },
          [&](size_t k, std::string& piece) {
            taken.push_back(k);
            text += piece;
            piece += "left by the taker";
            return true;
          });
      EXPECT_TRUE(done) << count << " pieces, " << workers << " workers";
      std::string expected;
      for (size_t k = 0; k < count; ++k) expected += std::to_string(k) + ";";
      EXPECT_EQ(text, expected) << count << " pieces, " << workers << " workers";
      EXPECT_EQ(taken.size(), count);
    }
  }
}

// Makers run only a few pieces ahead of a slow taker, so the pieces waiting
// to be taken never add up to the whole output.
TEST(MakePiecesInOrderTest, MakersStayAFewPiecesAhead) {
  constexpr size_t kWorkers = 4;
  std::atomic<size_t> made{0};
  size_t taken = 0;
  size_t most_waiting = 0;
  EXPECT_TRUE(MakePiecesInOrder(
      200, kWorkers,
      [&](size_t, std::string&) {
        made.fetch_add(1);
        return true;
      },
      [&](size_t, std::string&) {
        Sleep(1);  // a slow disk
        most_waiting = std::max(most_waiting, made.load() - taken);
        ++taken;
        return true;
      }));
  // The window of pieces ahead of the taker, and one in hand per maker.
  EXPECT_LE(most_waiting, 2 * kWorkers + 2 + kWorkers);
}

struct StopCase {
  const char* name;
  bool make_fails;  // else take fails
  bool by_throwing;
};

class MakePiecesStopTest : public testing::TestWithParam<StopCase> {};

// A failing or throwing call stops the run: it reports false and no piece
// after the failing one is taken.
TEST_P(MakePiecesStopTest, NothingAfterTheFailureIsTaken) {
  const StopCase& c = GetParam();
  constexpr size_t kFailing = 5;
  for (size_t workers : {size_t{1}, size_t{4}}) {
    std::vector<size_t> taken;
    auto fail = [&c](size_t k) {
      if (k != kFailing) return false;
      if (c.by_throwing) throw std::runtime_error("piece");
      return true;
    };
    const bool done = MakePiecesInOrder(
        20, workers, [&](size_t k, std::string&) { return !(c.make_fails && fail(k)); },
        [&](size_t k, std::string&) {
          if (!c.make_fails && fail(k)) return false;
          taken.push_back(k);
          return true;
        });
    EXPECT_FALSE(done) << workers << " workers";
    ASSERT_LE(taken.size(), kFailing) << workers << " workers";
    for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, MakePiecesStopTest,
                         testing::Values(StopCase{"MakeFails", true, false}, StopCase{"MakeThrows", true, true},
                                         StopCase{"TakeFails", false, false}, StopCase{"TakeThrows", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
