// The multi-selection adapter of the file lists: the selection is a list of
// row indices in the order added; -1 as the single entry stands for
// "anchored below the rows, nothing selected".
#pragma once

#include <list>

#include "platform/kit/Adapter.h"

class IMcAdapterEx : public kit::IMcAdapter {
 public:
  virtual void ToggleSelect(int row) = 0;
  virtual void SelectRangeTo(int row) = 0;
  virtual void ClearSelect() = 0;
  virtual void SelectOnly(int row) = 0;
  virtual bool IsSelected(int row) = 0;
  virtual void SetAnchor(int row) = 0;
  virtual void ExtendSelectTo(int row) = 0;
  virtual void OnSelectionChanged() = 0;
  virtual void MoveSelectionTo(int target) = 0;
  virtual bool MoveItems(int target, const std::list<int>& selection) = 0;
  virtual std::list<int>& GetSelection() = 0;
};

class SMcAdapterBaseEx : public kit::TObjRefImpl<kit::LvAdatperImpl<IMcAdapterEx>> {
 public:
  bool IsColumnVisible(int) const override { return true; }
  bool OnSort(int, std::vector<UINT>&, int) override { return false; }
  void ToggleSelect(int row) override;
  void SelectRangeTo(int row) override;
  void ClearSelect() override { selection_.clear(); }
  void SelectOnly(int row) override;
  bool IsSelected(int row) override;
  void SetAnchor(int row) override;
  void ExtendSelectTo(int row) override;
  void OnSelectionChanged() override {}
  void MoveSelectionTo(int target) override;
  std::list<int>& GetSelection() override { return selection_; }
  int GetAnchor() const { return anchor_; }
  // Rows gone from the data leave no stale selection or anchor behind.
  void DropRowsFrom(int count);

 protected:
  void Notify() { notifyDataSetInvalidated(); }
  void FillRange(int from, int to);

  std::list<int> selection_;
  int anchor_ = -1;
};
