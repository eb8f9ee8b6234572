/*
 * Sends tooltip calls to a default tooltip and to others registered by element id. UpdateTip picks
 * one by the owner's id, or the default, and clears the rest first; messages and clearing go
 * through ForEach. Registered tooltips are plain pointers that are not deleted here, so they must
 * outlive their registration.
 */
#include "controls/tooltips/SMgrTooltip.h"

#include <vector>

#include "controls/tooltips/STooltipCmn.h"

SMgrTooltip::SMgrTooltip() {
  auto* tip = new STooltipCmn();
  // Kept only when its window was created, so later code has to allow for having no default.
  if (tip->CreateDefault()) default_ = tip;
  else delete tip;
}

SMgrTooltip::~SMgrTooltip() {
  // The window deletes its object after its last message.
  if (default_ && default_->m_hWnd) default_->DestroyWindow();
  else delete default_;
  tips_.clear();
}

void SMgrTooltip::AttachTooltip(kit::SWindow* element, kit::IToolTip* tip, bool recursive) {
  if (!element) return;
  // Elements with id 0 get no entry but their children are still visited. Elements sharing an id
  // share one entry, and the last one attached wins.
  if (element->GetID() != 0) tips_[unsigned(element->GetID())] = tip;
  if (!recursive) return;
  for (size_t i = 0; i < element->GetChildrenCount(); ++i) AttachTooltip(element->GetChild(i), tip, true);
}

kit::IToolTip* SMgrTooltip::SetTooltip(unsigned id, kit::IToolTip* tip) {
  if (id == 0) return nullptr;
  kit::IToolTip* old = GetTooltip(id);
  // A null tip may be stored; the id then falls back to the default in UpdateTip.
  tips_[id] = tip;
  return old;
}

void SMgrTooltip::RemoveTooltip(unsigned id) { tips_.erase(id); }

kit::IToolTip* SMgrTooltip::GetTooltip(unsigned id) const {
  auto it = tips_.find(id);
  return it == tips_.end() ? nullptr : it->second;
}

template <typename F>
void SMgrTooltip::ForEach(F f) {
  // In id order, the default (id 0) first; each tooltip once.
  std::vector<kit::IToolTip*> seen;
  // One tooltip may be registered under many ids, and without this check it would get the same
  // message once for each. The callback must not remove entries, because the loop below is walking
  // tips_.
  auto visit = [&](kit::IToolTip* t) {
    if (!t) return;
    for (kit::IToolTip* s : seen)
      if (s == t) return;
    seen.push_back(t);
    f(t);
  };
  visit(default_);
  for (auto& [id, tip] : tips_) visit(tip);
}

BOOL SMgrTooltip::PreTranslateMessage(MSG* msg) {
  BOOL taken = FALSE;
  ForEach([&](kit::IToolTip* t) {
    // The default is asked first; once one tooltip takes the message the others are not offered
    // it.
    if (!taken) taken = t->PreTranslateMessage(msg);
  });
  return taken;
}

void SMgrTooltip::UpdateTip(kit::SWND owner, const kit::CRect& rc, const std::u16string& text, int scale) {
  kit::SWindow* element = kit::SWindow::FromSwnd(owner);
  kit::IToolTip* tip = element ? GetTooltip(unsigned(element->GetID())) : nullptr;
  if (!tip) tip = default_;
  // The tooltip that had the last tip lets it go.
  ForEach([&](kit::IToolTip* t) {
    // The chosen tooltip is left out so that it is not cleared just before its update.
    if (t != tip) t->ClearTip();
  });
  if (tip) tip->UpdateTip(owner, rc, text, scale);
}

void SMgrTooltip::ClearTip() {
  ForEach([](kit::IToolTip* t) { t->ClearTip(); });
}

void SMgrTooltip::RelayEvent(const MSG* msg) {
  ForEach([msg](kit::IToolTip* t) { t->RelayEvent(msg); });
}
