// Adapters feed list views with rows; observers hear when the rows change.
// Objects are reference-counted (IObjRef); TObjRefImpl supplies the count.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/kit/KitTypes.h"

namespace kit {

// Defines how list views get their rows: a view registers an observer with an adapter, asks it for
// counts, sizes and row content, and hears through the observer when the data changes. Adapter
// bases are stacked from templates, with LvAdatperImpl filling in defaults and the observer list
// and TObjRefImpl adding the reference count on top. Adapters and observers are both counted, and
// a registered observer is kept alive by the reference the list holds.
class SWindow;
class SItemPanel;

class IObjRef {
 public:
  virtual long AddRef() = 0;
  virtual long Release() = 0;

 protected:
  // Protected, so an object cannot be deleted through this interface; Release is the way to let go
  // of it.
  virtual ~IObjRef() = default;
};

// Objects must be created with new, since the last Release deletes them. The count is a plain
// long, so use from several threads needs locking outside.
template <typename T>
class TObjRefImpl : public T {
 public:
  long AddRef() override { return ++refs_; }
  long Release() override {
    // Kept in a local because refs_ no longer exists after delete this.
    long left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  virtual ~TObjRefImpl() = default;

 private:
  // Starts at 1, the creator's own reference: after one AddRef by someone else, two Release calls
  // are needed to delete the object.
  long refs_ = 1;
};

class ILvDataSetObserver : public IObjRef {
 public:
  virtual void onChanged() = 0;
  virtual void onInvalidated() = 0;
  virtual void OnItemChanged(int row) = 0;
};

class ILvAdapter : public IObjRef {
 public:
  virtual void registerDataSetObserver(ILvDataSetObserver* observer) = 0;
  virtual void unregisterDataSetObserver(ILvDataSetObserver* observer) = 0;
  virtual int getCount() = 0;
  virtual void getView(int row, SItemPanel* panel, pugi::xml_node tmpl) = 0;
  virtual int getItemViewType(int row, DWORD state) = 0;
  virtual int getViewTypeCount() = 0;
  virtual SIZE getViewDesiredSize(int row, SItemPanel* panel, const CRect& container) = 0;
  virtual bool isEmpty() = 0;
  virtual ULONG_PTR getItemData(int row) = 0;
  virtual std::u16string getItemDesc(int row) = 0;
  virtual void InitByTemplate(pugi::xml_node tmpl) = 0;
};

class IMcAdapter : public ILvAdapter {
 public:
  virtual std::u16string GetColumnName(int column) const = 0;
  virtual bool IsColumnVisible(int column) const = 0;
  // True: the header takes the flags back.
  virtual bool OnSort(int column, std::vector<UINT>& flags, int columns) = 0;
};

// The observer list and the defaults most adapters keep.
class SDataSetObservable {
 public:
  void Register(ILvDataSetObserver* o) {
    // A second registration of the same observer is ignored, so it holds one reference and is told
    // once per change, and a single Unregister removes it.
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end()) {
      o->AddRef();
      observers_.push_back(o);
    }
  }
  void Unregister(ILvDataSetObserver* o) {
    auto it = std::find(observers_.begin(), observers_.end(), o);
    if (it == observers_.end()) return;
    // Removed before Release, which may delete the observer, so the list never holds a pointer to
    // a dead object.
    observers_.erase(it);
    o->Release();
  }
  // Observers may unregister while told; a copy keeps the walk sound.
  void NotifyChanged() {
    for (auto* o : std::vector<ILvDataSetObserver*>(observers_)) o->onChanged();
  }
  void NotifyInvalidated() {
    for (auto* o : std::vector<ILvDataSetObserver*>(observers_)) o->onInvalidated();
  }
  void NotifyItemChanged(int row) {
    for (auto* o : std::vector<ILvDataSetObserver*>(observers_)) o->OnItemChanged(row);
  }
  ~SDataSetObservable() {
    // Gives back the references of observers that never unregistered.
    for (auto* o : observers_) o->Release();
  }

 private:
  std::vector<ILvDataSetObserver*> observers_;
};

template <typename T>
class LvAdatperImpl : public T {
 public:
  void registerDataSetObserver(ILvDataSetObserver* o) override { observable_.Register(o); }
  void unregisterDataSetObserver(ILvDataSetObserver* o) override { observable_.Unregister(o); }
  int getItemViewType(int, DWORD) override { return 0; }
  int getViewTypeCount() override { return 1; }
  SIZE getViewDesiredSize(int, SItemPanel*, const CRect& container) override {
    // Rows are as wide as the container and 30 high by default: a container 400 wide gives 400 by
    // 30.
    return SIZE{container.Width(), 30};
  }
  bool isEmpty() override { return this->getCount() < 1; }
  ULONG_PTR getItemData(int) override { return 0; }
  std::u16string getItemDesc(int) override { return std::u16string(); }
  void InitByTemplate(pugi::xml_node) override {}
  virtual int getItemViewType(int) { return 0; }

  void notifyDataSetChanged() { observable_.NotifyChanged(); }
  void notifyDataSetInvalidated() { observable_.NotifyInvalidated(); }
  void notifyItemDataChanged(int row) { observable_.NotifyItemChanged(row); }

 protected:
  SDataSetObservable observable_;
};

// A derived class still has to supply getCount and getView; the rest has defaults.
class SAdapterBase : public TObjRefImpl<LvAdatperImpl<ILvAdapter>> {};

// For views with columns: besides getCount and getView, a derived class has to supply
// GetColumnName. By default each column is visible and OnSort returns false, so the header does
// not take the flags back.
class SMcAdapterBase : public TObjRefImpl<LvAdatperImpl<IMcAdapter>> {
 public:
  bool IsColumnVisible(int) const override { return true; }
  bool OnSort(int, std::vector<UINT>&, int) override { return false; }
};

}  // namespace kit
