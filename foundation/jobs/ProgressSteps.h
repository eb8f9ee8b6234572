// ProgressSteps: a job's progress as a list of weighted steps, each from 0 to
// 100 percent. A worker advances the steps while the user-interface thread
// reads the total, so every percent and the current index are atomic cells.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class ProgressSteps {
 public:
  struct Step {
    uint32_t percent;
    float weight;  // share of the whole job
  };

  // One step of weight 1.
  ProgressSteps();
  explicit ProgressSteps(const std::vector<uint32_t>& weights);
  ProgressSteps(const ProgressSteps&) = delete;
  ProgressSteps& operator=(const ProgressSteps&) = delete;

  // Rebuilds the step list; only while the job is not running.
  void SetWeights(const std::vector<uint32_t>& weights);
  void ResetPercents();
  void CompleteAll();
  // Sets the current step's percent (capped at 100); false past the last
  // step or when p is below the stored percent.
  bool SetCurrentPercent(uint32_t p);
  // Moves on; false on the last step, which then stays current.
  bool NextStep();
  std::optional<Step> GetCurrentStep() const;
  uint32_t GetCurrentPercent() const;
  // The weighted total, truncated once on the weighted sum and never above
  // 100: a job whose steps are all at 100 shows 100.
  uint32_t GetTotalPercent() const;

  size_t GetStepCount() const { return count_; }
  uint32_t GetCurrentIndex() const { return current_.load(); }
  // The current step's percent as an atomic cell, for a reader or writer that
  // advances it directly (null past the last step).
  std::atomic<uint32_t>* CurrentPercentCell();

 private:
  struct Cell {
    std::atomic<uint32_t> percent{0};
    uint32_t raw_weight = 0;
    float weight = 0.0f;
  };

  std::unique_ptr<Cell[]> cells_;
  size_t count_ = 0;
  uint64_t raw_sum_ = 0;
  std::atomic<uint32_t> current_{0};
};
