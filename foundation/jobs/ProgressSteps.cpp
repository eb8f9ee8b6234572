#include "foundation/jobs/ProgressSteps.h"

ProgressSteps::ProgressSteps() { SetWeights({1}); }

ProgressSteps::ProgressSteps(const std::vector<uint32_t>& weights) { SetWeights(weights); }

void ProgressSteps::SetWeights(const std::vector<uint32_t>& weights) {
  current_ = 0;
  cells_ = std::make_unique<Cell[]>(weights.size());
  count_ = weights.size();
  raw_sum_ = 0;
  for (uint32_t w : weights) raw_sum_ += w;
  for (size_t i = 0; i < count_; ++i) {
    cells_[i].raw_weight = weights[i];
    // A list whose weights add up to 0 gives every step a share of 0.
    cells_[i].weight = raw_sum_ == 0 ? 0.0f : static_cast<float>(weights[i]) / static_cast<float>(raw_sum_);
  }
}

void ProgressSteps::ResetPercents() {
  for (size_t i = 0; i < count_; ++i) cells_[i].percent = 0;
  current_ = 0;
}

void ProgressSteps::CompleteAll() {
  for (size_t i = 0; i < count_; ++i) cells_[i].percent = 100;
}

bool ProgressSteps::SetCurrentPercent(uint32_t p) {
  const uint32_t index = current_.load();
  if (index >= count_) return false;
  std::atomic<uint32_t>& cell = cells_[index].percent;
  uint32_t stored = cell.load();
  const uint32_t capped = p > 100 ? 100 : p;
  for (;;) {
    if (p < stored) return false;
    if (cell.compare_exchange_weak(stored, capped)) return true;
  }
}

bool ProgressSteps::NextStep() {
  const uint32_t index = current_.load();
  if (count_ > 0 && index + 1 < count_) {
    current_ = index + 1;
    return true;
  }
  current_ = count_ == 0 ? 0 : static_cast<uint32_t>(count_ - 1);
  return false;
}

std::optional<ProgressSteps::Step> ProgressSteps::GetCurrentStep() const {
  const uint32_t index = current_.load();
  if (index >= count_) return std::nullopt;
  return Step{cells_[index].percent.load(), cells_[index].weight};
}

uint32_t ProgressSteps::GetCurrentPercent() const {
  const uint32_t index = current_.load();
  if (index >= count_) return 0;
  return cells_[index].percent.load();
}

uint32_t ProgressSteps::GetTotalPercent() const {
  if (raw_sum_ == 0) return 0;
  // Exact integer arithmetic on the original weights: truncating each step on
  // its own (or summing rounded float shares) would show 98 or 99 for a job
  // that is done, and 0 throughout a merge of hundreds of files.
  uint64_t weighted = 0;
  for (size_t i = 0; i < count_; ++i) weighted += static_cast<uint64_t>(cells_[i].percent.load()) * cells_[i].raw_weight;
  const uint64_t total = weighted / raw_sum_;
  return total > 100 ? 100 : static_cast<uint32_t>(total);
}

std::atomic<uint32_t>* ProgressSteps::CurrentPercentCell() {
  const uint32_t index = current_.load();
  if (index >= count_) return nullptr;
  return &cells_[index].percent;
}
