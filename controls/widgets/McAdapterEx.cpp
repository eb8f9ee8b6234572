/*
 * Keeps a list's selection as row indices in the order they were added, plus an anchor row for
 * extending it. SelectRangeTo and ExtendSelectTo both rebuild the selection through FillRange, the
 * first from the row added last, the second from the anchor when one is set. ToggleSelect,
 * FillRange and DropRowsFrom change the selection without calling Notify, so a refresh is up to
 * their callers.
 */
#include "controls/widgets/McAdapterEx.h"

#include <algorithm>

void SMcAdapterBaseEx::FillRange(int from, int to) {
  selection_.clear();
  int step = to < from ? -1 : 1;
  for (int i = from;; i += step) {
    selection_.push_back(i);
    // Testing after the push keeps both ends in the range and gives one entry when from equals to.
    if (i == to) break;
  }
}

void SMcAdapterBaseEx::ToggleSelect(int row) {
  auto it = std::find(selection_.begin(), selection_.end(), row);
  if (it != selection_.end()) selection_.erase(it);
  else selection_.push_back(row);
}

void SMcAdapterBaseEx::SelectRangeTo(int row) {
  if (selection_.empty() || row < 0) return;
  int start = selection_.back();
  // A range never starts at the "below the rows" marker.
  if (start < 0) start = row;
  FillRange(start, row);
  Notify();
}

void SMcAdapterBaseEx::SelectOnly(int row) {
  selection_.clear();
  selection_.push_back(row);
  Notify();
}

bool SMcAdapterBaseEx::IsSelected(int row) {
  return std::find(selection_.begin(), selection_.end(), row) != selection_.end();
}

void SMcAdapterBaseEx::SetAnchor(int row) {
  anchor_ = row;
  selection_.clear();
  selection_.push_back(row);
  Notify();
}

void SMcAdapterBaseEx::ExtendSelectTo(int row) {
  if (row < 0) return;
  int count = getCount();
  if (count <= 0) return;
  // With the marker in front, the range grows upward from the last row: for 10 rows, no anchor and
  // row 7, the front becomes 9 and FillRange yields 9, 8, 7.
  if (!selection_.empty() && selection_.front() == -1) {
    if (row >= count - 1) {
      selection_.front() = row;
      Notify();
      return;
    }
    selection_.front() = count - 1;
  }
  int start = anchor_ >= 0 ? anchor_ : (selection_.empty() ? row : selection_.front());
  if (start < 0) start = row;
  FillRange(start, row);
  Notify();
}

void SMcAdapterBaseEx::MoveSelectionTo(int target) {
  if (target == -1 || IsSelected(target)) return;
  if (MoveItems(target, selection_)) Notify();
}

void SMcAdapterBaseEx::DropRowsFrom(int count) {
  selection_.remove_if([count](int row) { return row >= count; });
  if (anchor_ >= count) anchor_ = -1;
}
