/*
 * Checks how the percents of weighted steps make up one total, and how a job's context resets
 * them. Steps are worked through in order: a percent goes to the current step, NextStep moves on,
 * and the total is the weighted mean of all steps, cut to a whole number. Steps not reached yet
 * count as 0.
 */
#include "foundation/jobs/ProgressSteps.h"

#include "foundation/jobs/ContextBase.h"
#include "tests/support/GTest.h"

namespace {

TEST(ProgressStepsTest, NewContextIsIdleWithOneStep) {
  ContextBase context;
  EXPECT_EQ(context.GetRunState(), 0);
  EXPECT_EQ(context.GetOutcome(), 0);
  EXPECT_FALSE(context.cancel);
  EXPECT_EQ(context.progress.GetTotalPercent(), 0u);
  ASSERT_EQ(context.progress.GetStepCount(), 1u);
  // A lone step carries the whole weight, so its percent is also the total.
  EXPECT_FLOAT_EQ(context.progress.GetCurrentStep()->weight, 1.0f);
  EXPECT_TRUE(context.progress.SetCurrentPercent(100));
  EXPECT_EQ(context.progress.GetTotalPercent(), 100u);
}

TEST(ProgressStepsTest, PercentIsCappedAndNeverGoesDown) {
  ProgressSteps steps;
  EXPECT_TRUE(steps.SetCurrentPercent(150));
  EXPECT_EQ(steps.GetCurrentPercent(), 100u);
  // A lower percent is refused and changes nothing; the same one again is accepted.
  EXPECT_FALSE(steps.SetCurrentPercent(90));
  EXPECT_EQ(steps.GetCurrentPercent(), 100u);
  EXPECT_TRUE(steps.SetCurrentPercent(100));
  EXPECT_TRUE(steps.SetCurrentPercent(100));
}

TEST(ProgressStepsTest, NextStepStopsOnTheLastStep) {
  ProgressSteps steps({1, 1});
  EXPECT_TRUE(steps.NextStep());
  // A refused NextStep leaves the last step current, and that step still takes percents.
  EXPECT_FALSE(steps.NextStep());
  EXPECT_EQ(steps.GetCurrentIndex(), 1u);
  EXPECT_TRUE(steps.SetCurrentPercent(40));
  EXPECT_EQ(steps.GetCurrentPercent(), 40u);
}

// With no steps there is no current one: reads give 0 or nothing, and a write is refused.
TEST(ProgressStepsTest, EmptyStepList) {
  ProgressSteps steps(std::vector<uint32_t>{});
  EXPECT_FALSE(steps.GetCurrentStep().has_value());
  EXPECT_EQ(steps.GetCurrentPercent(), 0u);
  EXPECT_FALSE(steps.SetCurrentPercent(10));
  EXPECT_EQ(steps.CurrentPercentCell(), nullptr);
  EXPECT_EQ(steps.GetTotalPercent(), 0u);
}

// The weights add up to 0, so there is nothing to divide by; even finished steps must give 0.
TEST(ProgressStepsTest, ZeroWeightsGiveNoProgress) {
  ProgressSteps steps({0, 0});
  steps.CompleteAll();
  EXPECT_EQ(steps.GetTotalPercent(), 0u);
  EXPECT_FLOAT_EQ(steps.GetCurrentStep()->weight, 0.0f);
}

// There may be fewer percents than weights; the steps left over stay at 0.
struct TotalCase {
  std::vector<uint32_t> weights;
  std::vector<uint32_t> percents;  // one per step, from the first
  uint32_t total;
};

class ProgressTotalTest : public ::testing::TestWithParam<TotalCase> {};

// Truncation happens once, on the weighted sum: a finished job shows 100.
TEST_P(ProgressTotalTest, WeightedSumTruncatedOnce) {
  const TotalCase& c = GetParam();
  ProgressSteps steps(c.weights);
  for (size_t i = 0; i < c.percents.size(); ++i) {
    steps.SetCurrentPercent(c.percents[i]);
    // After the last step this returns false and does nothing, so full lists need no special case.
    steps.NextStep();
  }
  EXPECT_EQ(steps.GetTotalPercent(), c.total);
}

// Parentheses choose the constructor that makes n copies; braces would mean a list of two values.
std::vector<uint32_t> Repeat(uint32_t value, size_t n) { return std::vector<uint32_t>(n, value); }

// For weights 1, 12, 3, 1 with two steps done the total is 1300 / 17 = 76.4, so 76; cutting each
// step first would give 5 + 70 = 75. With 199 of 200 equal steps done, 99.5 shows as 99, not 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTotalTest,
    ::testing::Values(TotalCase{{1, 1, 1}, {100, 100, 100}, 100}, TotalCase{{6, 6, 1, 1}, {100, 100, 100, 100}, 100},
                      TotalCase{{1, 1, 96, 1, 1}, {100, 100, 50}, 50}, TotalCase{{1, 1, 1}, {100, 50}, 50},
                      TotalCase{{1, 12, 3, 1}, {100, 100}, 76},
                      // A merge of 200 files moves off 0 as soon as one file is done.
                      TotalCase{Repeat(1, 200), Repeat(100, 2), 1}, TotalCase{Repeat(1, 200), Repeat(100, 199), 99},
                      TotalCase{Repeat(2, 200), Repeat(100, 200), 100}));

TEST(ProgressStepsTest, CompleteAllShowsHundred) {
  // Shares such as 1/3 or 1/333 have no exact binary form, and a sum a hair below 100 would be cut
  // to 99.
  for (const std::vector<uint32_t>& weights : {std::vector<uint32_t>{1, 1, 96, 1, 1}, std::vector<uint32_t>{1, 1, 1},
                                               std::vector<uint32_t>{6, 6, 1, 1}, Repeat(4, 333)}) {
    ProgressSteps steps(weights);
    steps.CompleteAll();
    EXPECT_EQ(steps.GetTotalPercent(), 100u) << weights.size() << " steps";
  }
}

TEST(ProgressStepsTest, ResetClearsStateAndSetsWeights) {
  ContextBase context;
  context.cancel = true;
  context.SetRunState(2);
  context.SetOutcome(2);
  context.progress.SetCurrentPercent(70);
  // Run state 2 does not stand in the way of a reset.
  EXPECT_TRUE(context.Reset({1, 1, 1}));
  EXPECT_FALSE(context.cancel);
  EXPECT_EQ(context.GetRunState(), 0);
  EXPECT_EQ(context.GetOutcome(), 0);
  EXPECT_EQ(context.progress.GetStepCount(), 3u);
  EXPECT_EQ(context.progress.GetTotalPercent(), 0u);
  context.progress.ResetPercents();
  EXPECT_EQ(context.progress.GetCurrentIndex(), 0u);
}

TEST(ProgressStepsTest, PercentCellIsTheCurrentStep) {
  ProgressSteps steps({1, 1});
  steps.NextStep();
  // The cell belongs to the step current at this call, so it is fetched after NextStep. A store
  // into it skips the cap and the rule against going down.
  std::atomic<uint32_t>* cell = steps.CurrentPercentCell();
  ASSERT_NE(cell, nullptr);
  cell->store(60);
  EXPECT_EQ(steps.GetCurrentPercent(), 60u);
  // The first step was left at 0, so the total is (0 + 60) / 2 = 30.
  EXPECT_EQ(steps.GetTotalPercent(), 30u);
}

}  // namespace
