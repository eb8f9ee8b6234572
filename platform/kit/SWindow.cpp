/*
 * Builds the element tree and carries loading, layout, painting, input and events through it.
 * Requests that need the host, such as focus, capture, timers, repaint and relayout, climb the
 * parent links to a container and come to nothing when there is none. Layout measures with
 * GetDesiredSize, then places with Move, which lays out the next level through
 * UpdateChildrenPosition. DrawTree walks the children first to last and SwndFromPoint last to
 * first, so the topmost element gets the pointer. Messages enter through SSendMessage, the
 * handlers change state_, and FireEvent tells the subscribers and then, if nobody handled the
 * event, the container.
 */
#include "platform/kit/SWindow.h"

#include <algorithm>
#include <map>

#include "platform/kit/SApplication.h"

namespace kit {

namespace {

// Handles of live elements; made on first use and never destroyed (elements
// may outlive static destruction order).
std::map<SWND, SWindow*>& Registry() {
  static auto* map = new std::map<SWND, SWindow*>();
  return *map;
}
// Handles come from a counter, not from addresses, so an old handle does not match a new element
// that happens to reuse the memory.
SWND g_nextSwnd = 1;

// The four sides share one unit. Callers keep the raw values and convert on each call, so a new
// host scale takes effect without rewriting what is stored.
RECT ScaleRect(const RECT& raw, SizeUnit unit, int scale) {
  auto px = [&](LONG v) { return SLayoutSize{float(v), unit}.ToPixels(scale); };
  return RECT{px(raw.left), px(raw.top), px(raw.right), px(raw.bottom)};
}

}  // namespace

// A null sender is allowed; idFrom and nameFrom then keep their defaults.
EventArgs::EventArgs(SWindow* s, int eventId) : sender(s), id(eventId) {
  if (s) {
    idFrom = s->GetID();
    nameFrom = s->GetName();
  }
}

// The key code keeps the low 16 bits and the modifiers sit above it, so one integer compares key
// and modifiers together. Ctrl+S is 0x53 | 0x10000 = 0x10053.
UINT MakeAccelerator(UINT vk, bool ctrl, bool shift, bool alt) {
  return vk | (ctrl ? 0x10000u : 0) | (shift ? 0x20000u : 0) | (alt ? 0x40000u : 0);
}

// Reads the parts in any order and ignores case. "Ctrl+Shift+F5" sets both flags and vk to VK_F1 +
// 5 - 1 = 0x74, giving 0x30074. If two keys are named, the later one replaces the earlier.
UINT ParseAccelerator(std::u16string_view text) {
  bool ctrl = false, shift = false, alt = false;
  UINT vk = 0;
  for (auto& raw : Split(ToLower(text), '+')) {
    std::u16string k = Trim(raw);
    if (k == u"ctrl") ctrl = true;
    else if (k == u"shift") shift = true;
    else if (k == u"alt") alt = true;
    else if (k == u"enter" || k == u"return") vk = VK_RETURN;
    else if (k == u"esc" || k == u"escape") vk = VK_ESCAPE;
    else if (k == u"space") vk = VK_SPACE;
    else if (k == u"tab") vk = VK_TAB;
    else if (k == u"delete" || k == u"del") vk = VK_DELETE;
    else if (k.size() == 1 && ((k[0] >= 'a' && k[0] <= 'z') || (k[0] >= '0' && k[0] <= '9')))
      vk = (k[0] >= 'a') ? UINT(k[0] - 'a' + 'A') : UINT(k[0]);
    else if (k.size() >= 2 && k[0] == 'f') {
      // A lone "f" was already taken as a letter above. A number outside 1 to 12 leaves vk as it
      // was, so "f13" by itself ends as 0.
      int n = 0;
      if (ParseInt(k.substr(1), n) && n >= 1 && n <= 12) vk = VK_F1 + n - 1;
    } else {
      // One unknown part rejects the whole text, rather than yielding a shortcut with a piece
      // missing.
      return 0;
    }
  }
  // Modifiers without a key make no accelerator.
  return vk ? MakeAccelerator(vk, ctrl, shift, alt) : 0;
}

SWindow::SWindow() : swnd_(g_nextSwnd++) { Registry()[swnd_] = this; }

// The destructor does not take the element out of its parent's list, so an element that is still
// in a tree has to go through DestroyChild. Its handle stays in the registry until the children
// are gone.
SWindow::~SWindow() {
  // The host forgets capture, hover, focus and timers of this element.
  if (ISwndContainer* c = GetContainer()) c->OnElementDestroyed(swnd_);
  // Children go while their parent link still reaches the host.
  std::vector<SWindow*> children;
  // The list is emptied before the first delete, so code that runs while a child dies cannot reach
  // a sibling already deleted through children_.
  children.swap(children_);
  for (SWindow* child : children) delete child;
  Registry().erase(swnd_);
}

SWindow* SWindow::FromSwnd(SWND swnd) {
  auto it = Registry().find(swnd);
  return it == Registry().end() ? nullptr : it->second;
}

SWindow* SWindow::GetRoot() {
  SWindow* w = this;
  while (w->parent_) w = w->parent_;
  return w;
}

// The climb starts at the parent, so an element that sets a container for its children does not
// use it for itself. The nearest such container wins; otherwise the root's container_ counts, and
// container_ on an element below the root is not read. The result is null for a tree not attached
// to a host.
ISwndContainer* SWindow::GetContainer() const {
  const SWindow* w = this;
  while (w->parent_) {
    w = w->parent_;
    if (w->childContainer_) return w->childContainer_;
  }
  return w->container_;
}

// The tree owns the child from here on. Null and the element itself are ignored.
void SWindow::InsertChild(SWindow* child, SWindow* after) {
  if (!child || child == this) return;
  // A child that already has a parent, even this one, is unlinked first, so it never stands in two
  // lists. This must come before the search for after, because the erase would make the iterator
  // invalid.
  if (child->parent_) child->parent_->RemoveChild(child);
  child->parent_ = this;
  // If after is not a child of this element the search gives end() and the new child goes last.
  // With children A and B, and after = A, the order becomes A, child, B.
  auto it = after ? std::find(children_.begin(), children_.end(), after) : children_.end();
  if (it != children_.end()) ++it;
  children_.insert(it, child);
  RequestRelayout();
}

// Works on direct children only and returns false for others. On success the caller owns the child
// and must delete it or insert it elsewhere.
bool SWindow::RemoveChild(SWindow* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return false;
  children_.erase(it);
  // The host still has to forget the removed subtree's handles.
  if (ISwndContainer* c = GetContainer()) c->OnElementDestroyed(child->swnd_);
  // The child is now a root of its own, so GetContainer on it no longer reaches this host.
  child->parent_ = nullptr;
  RequestRelayout();
  return true;
}

// Nothing is deleted when child is not a direct child of this element.
bool SWindow::DestroyChild(SWindow* child) {
  if (!RemoveChild(child)) return false;
  delete child;
  // The deleted child can no longer ask for a repaint, so the parent repaints its own rectangle.
  Invalidate();
  return true;
}

void SWindow::DestroyAllChildren() {
  while (!children_.empty()) DestroyChild(children_.back());
}

// Checks the direct children first, then searches branch by branch, so a deep match in the first
// branch comes before a shallower one in the second. Depth 2 looks at children, passes 1 for
// grandchildren and stops at 0; a negative depth stays -1 and has no limit. An empty name finds
// nothing, which keeps unnamed elements from matching.
SWindow* SWindow::FindChildByName(std::u16string_view name, int depth) const {
  if (depth == 0 || name.empty()) return nullptr;
  for (SWindow* c : children_)
    if (c->name_ == name) return c;
  for (SWindow* c : children_)
    if (SWindow* found = c->FindChildByName(name, depth < 0 ? -1 : depth - 1)) return found;
  return nullptr;
}

// Same search order and depth rule as FindChildByName. Id 0 means unset and is not looked for.
SWindow* SWindow::FindChildByID(int id, int depth) const {
  if (depth == 0 || id == 0) return nullptr;
  for (SWindow* c : children_)
    if (c->id_ == id) return c;
  for (SWindow* c : children_)
    if (SWindow* found = c->FindChildByID(id, depth < 0 ? -1 : depth - 1)) return found;
  return nullptr;
}

// Returns false when there is no application object or no style of that name. Values go in with
// loading set, so they ask for no relayout through SetLayoutDirty.
bool SWindow::ApplyStyle(const std::u16string& className) {
  SApplication* app = SApplication::getSingletonPtr();
  const SAttrList* style = app ? app->GetStyle(className) : nullptr;
  if (!style) return false;
  for (auto& [n, v] : *style)
    if (!EqualsNoCase(n, u"class")) SetAttribute(n, v, true);
  return true;
}

bool SWindow::InitFromXml(pugi::xml_node node) {
  // The style goes first so that the node's own attributes, applied next, override it.
  if (auto cls = node.attribute("class")) ApplyStyle(FromUtf8(cls.value()));
  for (auto a : node.attributes()) SetAttribute(FromUtf8(a.name()), FromUtf8(a.value()), true);
  // An id from the XML has priority; only an element with a name and no id gets one derived from
  // the name.
  if (id_ == 0 && !name_.empty())
    if (SApplication* app = SApplication::getSingletonPtr()) id_ = app->Name2ID(name_);
  std::u16string text = Trim(FromUtf8(node.text().get()));
  // Text counts only when it is the node's first child. In a node that starts with a child
  // element, text() could still return text found later, and this test leaves that out.
  if (!text.empty() && node.first_child().type() == pugi::node_pcdata) {
    SApplication* app = SApplication::getSingletonPtr();
    ISwndContainer* c = GetContainer();
    // The translation context comes from the container, so the element must already be in the
    // tree, which CreateChildren sees to. Assigning text_ directly avoids a relayout and repaint
    // during loading.
    text_ = app ? app->ResolveText(text, c ? c->GetTranslationContext() : std::u16string()) : text;
  }
  // The children exist before OnInitFinished runs, so an override can look them up there.
  CreateChildren(node);
  OnInitFinished(node);
  return true;
}

// Returns the last direct child made, including one that came from an include, or null when none
// was made.
SWindow* SWindow::CreateChildren(pugi::xml_node parent) {
  SApplication* app = SApplication::getSingletonPtr();
  SWindow* last = nullptr;
  if (!app) return nullptr;
  for (auto node : parent.children()) {
    // Text and comment nodes between the elements make no children.
    if (node.type() != pugi::node_element) continue;
    std::string_view tag = node.name();
    if (tag == "include") {
      // An include brings in the children of another layout's include node.
      pugi::xml_document doc;
      // The recursion runs on this same element, so included nodes become its direct children, in
      // place, and may hold includes themselves. A layout that fails to load adds nothing.
      if (app->LoadXmlDoc(doc, FromUtf8(node.attribute("src").value())))
        if (SWindow* w = CreateChildren(doc.child("include"))) last = w;
      continue;
    }
    SWindow* child = app->CreateWindowByName(FromUtf8(node.name()));
    if (!child) continue;  // unknown classes are left out, with their subtree
    // Inserted before it is initialised, so that GetContainer already finds the host while the
    // child reads its attributes and text.
    InsertChild(child);
    child->InitFromXml(node);
    last = child;
  }
  return last;
}

SWindow* SWindow::CreateChildrenFromXml(const std::u16string& xml) {
  pugi::xml_document doc;
  // The wrapper gives the fragment a single root, so several elements side by side can be passed.
  std::string utf8 = "<fragment>" + ToUtf8(xml) + "</fragment>";
  // XML that does not parse creates no children and leaves the existing ones alone.
  if (!doc.load_buffer(utf8.data(), utf8.size())) return nullptr;
  SWindow* last = CreateChildren(doc.child("fragment"));
  RequestRelayout();
  return last;
}

// Gives back the text that was set, not the value in effect: a change made through SetName or
// SetID does not show here.
std::u16string SWindow::GetAttribute(std::u16string_view name) const {
  auto it = attrs_.find(ToLower(name));
  return it == attrs_.end() ? std::u16string() : it->second;
}

// Attributes arrive one after another during loading, so a relayout is requested only for changes
// made later.
void SWindow::SetLayoutDirty(bool loading) {
  if (!loading) RequestRelayout();
}

// Records the value before looking for a handler, so GetAttribute also returns names that no
// handler knows. The element's own table is tried first and SObject gets the rest, with the name
// as it was written.
bool SWindow::SetAttribute(const std::u16string& rawName, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(rawName);
  attrs_[n] = value;
  if (auto handler = Attributes().Find(n)) return handler(*this, value, loading);
  return SObject::SetAttribute(rawName, value, loading);
}

void SWindow::SetWindowText(const std::u16string& text) {
  if (text == text_) return;
  text_ = text;
  // Text affects the size only where a side wraps its content; a fixed element just repaints.
  if (layoutParam_.width.IsWrapContent() || layoutParam_.height.IsWrapContent()) RequestRelayout();
  Invalidate();
}

// Removal comes before addition, so a bit named in both ends up set. With state 3 (hover and
// pressed), adding 16 and removing 3 gives 16. Subscribers are told only if the value really
// changed, and the return value is the state before the call.
unsigned SWindow::ModifyState(unsigned add, unsigned remove, bool update) {
  unsigned old = state_;
  state_ = (state_ & ~remove) | add;
  if (old != state_) {
    if (update) Invalidate();
    EventStateChanged evt(this, old, state_);
    evt.bubbleUp = false;
    FireEvent(evt);
  }
  return old;
}

void SWindow::SetVisible(bool visible, bool update) {
  bool was = !(state_ & WndState_Invisible);
  if (was == visible) return;
  if (!visible) {
    // This has to run before the bit is set, because InvalidateRect ignores hidden elements. It
    // runs even when update is false.
    Invalidate();  // the area it leaves
    state_ |= WndState_Invisible;
  } else {
    state_ &= ~WndState_Invisible;
  }
  // The request goes through the parent because the parent's own size may depend on this child.
  // Where the parent is a container for its children, this reaches the host outside it instead of
  // stopping there.
  if (parent_) parent_->RequestRelayout();
  else RequestRelayout();
  if (update) Invalidate();
  EventArgs evt(this, EVT_VISIBLECHANGED);
  evt.bubbleUp = false;
  FireEvent(evt);
}

bool SWindow::IsVisible(bool checkParent) const {
  if (state_ & WndState_Invisible) return false;
  return !checkParent || !parent_ || parent_->IsVisible(true);
}

// Disabling also drops hover and pressed, so a button released afterwards finds no press and fires
// no command.
void SWindow::EnableWindow(bool enable, bool update) {
  if (enable) ModifyState(0, WndState_Disable, update);
  else ModifyState(WndState_Disable, WndState_Hover | WndState_PushDown, update);
}

bool SWindow::IsDisabled(bool checkParent) const {
  if (state_ & WndState_Disable) return true;
  return checkParent && parent_ && parent_->IsDisabled(true);
}

void SWindow::SetCheck(bool check) {
  if (check) ModifyState(WndState_Check, 0);
  else ModifyState(0, WndState_Check);
}

void SWindow::SetFocus() {
  if (ISwndContainer* c = GetContainer()) c->SetFocus(swnd_);
}

bool SWindow::IsFocused() const {
  ISwndContainer* c = GetContainer();
  return c && c->GetFocus() == swnd_;
}

void SWindow::SetCapture() {
  if (ISwndContainer* c = GetContainer()) c->SetCapture(swnd_);
}

void SWindow::ReleaseCapture() {
  if (ISwndContainer* c = GetContainer()) c->ReleaseCapture(swnd_);
}

// The scale is a percentage; an element without a host measures at 100.
int SWindow::GetScale() const {
  ISwndContainer* c = GetContainer();
  return c ? c->GetScale() : 100;
}

RECT SWindow::GetStyleMargin() const { return ScaleRect(marginRaw_, marginUnit_, GetScale()); }
RECT SWindow::GetPadding() const { return ScaleRect(paddingRaw_, paddingUnit_, GetScale()); }
RECT SWindow::GetInset() const { return ScaleRect(insetRaw_, insetUnit_, GetScale()); }

POINT SWindow::GetRound() const {
  int scale = GetScale();
  return POINT{std::max(roundX_.ToPixels(scale), 0), std::max(roundY_.ToPixels(scale), 0)};
}

// Takes off the margin only; callers that need the content area deflate by the padding too. A
// width from 0 to 100 with margins of 5 gives 5 to 95.
CRect SWindow::GetClientRect() const {
  CRect rc = rect_;
  rc.Deflate(GetStyleMargin());
  return rc;
}

// Repaints both the old and the new place when the rectangle changes. The children are laid out
// even when it does not, since their own sizes or parameters may have changed.
void SWindow::Move(const CRect& rc) {
  bool changed = !(rc == rect_);
  if (changed) Invalidate();
  rect_ = rc;
  UpdateChildrenPosition();
  if (changed) Invalidate();
}

// Goes backwards because later children are painted over earlier ones. The element's own rectangle
// is tested first, so a child's part that sticks out of it cannot be hit.
SWindow* SWindow::SwndFromPoint(POINT pt) {
  if (!IsVisible() || !rect_.Contains(pt)) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it)
    if (SWindow* hit = (*it)->SwndFromPoint(pt)) return hit;
  return this;
}

SIZE SWindow::GetContentSize(int maxWidth) {
  if (text_.empty()) return SIZE{0, 0};
  // 10000 stands for unlimited room. The width limit applies only to multi-line text, since a
  // single line does not wrap.
  CRect rc(0, 0, maxWidth > 0 && multiLines_ ? maxWidth : 10000, 10000);
  UINT fmt = multiLines_ ? DT_WORDBREAK : DT_SINGLELINE;
  return GdiMeasureText(GetFontDesc(), GetScale(), text_, fmt, rc);
}

// Visible children only. Sizes of 100x20 and 80x30 give 100x50 in a vertical box, 180x30 in a
// horizontal one, and 100x30 under the anchor layout when both sit at the start corner.
SIZE SWindow::MeasureChildren(int width, int height) {
  int scale = GetScale();
  SIZE total{0, 0};
  for (SWindow* c : children_) {
    if (!c->IsVisible()) continue;
    // A child that fills its parent takes no room of its own while the
    // parent is measured; otherwise a wrap-content parent would grow to
    // whatever room it was offered.
    SLayoutParam saved = c->layoutParam_;
    if (saved.width.IsMatchParent()) c->layoutParam_.width = SLayoutSize{float(kSizeWrapContent)};
    if (saved.height.IsMatchParent()) c->layoutParam_.height = SLayoutSize{float(kSizeWrapContent)};
    SIZE s = c->GetDesiredSize(width, height);
    // Put back straight after measuring, as placement needs the real match-parent setting.
    c->layoutParam_ = saved;
    RECT ext = ScaleRect(c->layoutParam_.extend, c->layoutParam_.extendUnit, scale);
    int w = s.cx + ext.left + ext.right, h = s.cy + ext.top + ext.bottom;
    if (layoutType_ == LayoutType::kVBox) {
      total.cx = std::max<LONG>(total.cx, w);
      total.cy += h;
    } else if (layoutType_ == LayoutType::kHBox) {
      total.cx += w;
      total.cy = std::max<LONG>(total.cy, h);
    } else {
      // Anchor children placed from the start edges extend the content.
      int x = 0, y = 0;
      if (c->layoutParam_.pos.size() >= 2) {
        if (c->layoutParam_.pos[0].kind == SPosItem::kFromStart) x = c->layoutParam_.pos[0].size.ToPixels(scale);
        if (c->layoutParam_.pos[1].kind == SPosItem::kFromStart) y = c->layoutParam_.pos[1].size.ToPixels(scale);
      }
      total.cx = std::max<LONG>(total.cx, x + w);
      total.cy = std::max<LONG>(total.cy, y + h);
    }
  }
  return total;
}

// Fixed and match-parent sizes already include margin and padding; a wrapped side adds them to its
// content. Content 50 wide with margins of 2 and padding of 3 on both sides asks for 60.
SIZE SWindow::GetDesiredSize(int parentWidth, int parentHeight) {
  int scale = GetScale();
  const SLayoutParam& lp = layoutParam_;
  RECT m = GetStyleMargin(), p = GetPadding();
  int extraW = m.left + m.right + p.left + p.right, extraH = m.top + m.bottom + p.top + p.bottom;
  SIZE out{0, 0};
  bool wrapW = lp.width.IsWrapContent(), wrapH = lp.height.IsWrapContent();
  if (!lp.width.IsSpecial()) out.cx = lp.width.ToPixels(scale);
  else if (lp.width.IsMatchParent()) out.cx = parentWidth;
  if (!lp.height.IsSpecial()) out.cy = lp.height.ToPixels(scale);
  else if (lp.height.IsMatchParent()) out.cy = parentHeight;
  if (wrapW || wrapH) {
    // When only the height wraps, the text is measured in the width the element will really have,
    // so its line breaks match what is painted.
    int room = wrapW ? parentWidth - extraW : out.cx - extraW;
    SIZE content = GetContentSize(room);
    SIZE kids = MeasureChildren(room, wrapH ? parentHeight - extraH : out.cy - extraH);
    if (wrapW) out.cx = std::max(content.cx, kids.cx) + extraW;
    if (wrapH) out.cy = std::max(content.cy, kids.cy) + extraH;
    // The skin's size sets a minimum only for an element with neither text nor children, such as a
    // plain picture.
    if (skin_) {
      SIZE ss = skin_->GetSkinSize();
      if (wrapW && children_.empty() && text_.empty()) out.cx = std::max<LONG>(out.cx, ss.cx);
      if (wrapH && children_.empty() && text_.empty()) out.cy = std::max<LONG>(out.cy, ss.cy);
    }
  }
  return out;
}

void SWindow::UpdateChildrenPosition() {
  CRect area = GetClientRect();
  area.Deflate(GetPadding());
  LayoutChildrenIn(area);
}

void SWindow::LayoutChildrenIn(const CRect& area) {
  if (layoutType_ == LayoutType::kAnchor) LayoutAnchor(area);
  else LayoutLinear(area, layoutType_ == LayoutType::kVBox);
}

// Four positions fix all the edges, two fix a point and leave the size to GetDesiredSize, and any
// other number puts the child at the area's start corner.
void SWindow::LayoutAnchor(const CRect& area) {
  int scale = GetScale();
  const SWindow* prev = nullptr;
  for (SWindow* c : children_) {
    // "[n" counts from the previous sibling's right or bottom edge.
    int prevRight = prev ? prev->rect_.right : area.left, prevBottom = prev ? prev->rect_.bottom : area.top;
    // Moves on only after the previous edges were read above. Hidden children are placed here too
    // and serve as the previous sibling like the others.
    prev = c;
    const SLayoutParam& lp = c->layoutParam_;
    RECT ext = ScaleRect(lp.extend, lp.extendUnit, scale);
    CRect rc;
    if (lp.pos.size() == 4) {
      rc = CRect(ResolvePosItem(lp.pos[0], area.left, area.right, scale, prevRight),
                 ResolvePosItem(lp.pos[1], area.top, area.bottom, scale, prevBottom),
                 ResolvePosItem(lp.pos[2], area.left, area.right, scale, prevRight),
                 ResolvePosItem(lp.pos[3], area.top, area.bottom, scale, prevBottom));
    } else {
      // The outer spacing shifts the child only when it has no two-value position, but its right
      // and bottom sides reduce the room offered in both cases.
      int x = area.left + ext.left, y = area.top + ext.top;
      if (lp.pos.size() == 2) {
        x = ResolvePosItem(lp.pos[0], area.left, area.right, scale, prevRight);
        y = ResolvePosItem(lp.pos[1], area.top, area.bottom, scale, prevBottom);
      }
      SIZE s = c->GetDesiredSize(area.right - x - ext.right, area.bottom - y - ext.bottom);
      // A centred anchor places the element's centre there.
      if (lp.pos.size() == 2 && lp.pos[0].kind == SPosItem::kFromCenter) x -= s.cx / 2;
      if (lp.pos.size() == 2 && lp.pos[1].kind == SPosItem::kFromCenter) y -= s.cy / 2;
      rc = CRect(x, y, x + s.cx, y + s.cy);
    }
    // Edges that cross give an empty rectangle, not one with negative size.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    c->Move(rc);
  }
}

// First measures the visible children and sums what they use, then shares out the rest by weight
// and places them along the main axis. In a row 300 wide with a fixed child of 100 and two
// match-parent children of weights 1 and 3, the remaining 200 splits into 50 and 150.
void SWindow::LayoutLinear(const CRect& area, bool vertical) {
  int scale = GetScale();
  int mainSpace = vertical ? area.Height() : area.Width();
  int crossSpace = vertical ? area.Width() : area.Height();
  struct Item {
    SWindow* w;
    RECT ext;
    int main = 0, cross = 0;
    float weight = 0;
  };
  std::vector<Item> items;
  int used = 0;
  float weights = 0;
  for (SWindow* c : children_) {
    if (!c->IsVisible()) continue;
    Item it{c, ScaleRect(c->layoutParam_.extend, c->layoutParam_.extendUnit, scale)};
    int extMain = vertical ? it.ext.top + it.ext.bottom : it.ext.left + it.ext.right;
    int extCross = vertical ? it.ext.left + it.ext.right : it.ext.top + it.ext.bottom;
    const SLayoutSize& mainSize = vertical ? c->layoutParam_.height : c->layoutParam_.width;
    it.weight = c->layoutParam_.weight;
    // Filling the main axis without a weight acts as weight 1, so several such children share the
    // space instead of each taking it whole.
    if (mainSize.IsMatchParent() && it.weight == 0) it.weight = 1;
    SIZE desired = c->GetDesiredSize(vertical ? crossSpace - extCross : mainSpace - extMain,
                                     vertical ? mainSpace - extMain : crossSpace - extCross);
    // A weighted child with a wrap or match size starts from 0 and gets its share alone; one with
    // a fixed size keeps that size and grows by its share.
    it.main = it.weight > 0 && mainSize.IsSpecial() ? 0 : (vertical ? desired.cy : desired.cx);
    it.cross = vertical ? desired.cx : desired.cy;
    const SLayoutSize& crossSize = vertical ? c->layoutParam_.width : c->layoutParam_.height;
    if (crossSize.IsMatchParent()) it.cross = crossSpace - extCross;
    used += it.main + extMain;
    weights += it.weight;
    items.push_back(it);
  }
  // Children that need more than the space keep their sizes and run past the end, as nothing is
  // shrunk.
  int remaining = std::max(0, mainSpace - used);
  int pos = vertical ? area.top : area.left;
  for (auto& it : items) {
    // Shares are rounded down, so a few pixels can stay free at the end: 100 over three equal
    // weights gives 33 each and leaves 1.
    if (it.weight > 0 && weights > 0) it.main += int(remaining * it.weight / weights);
    int before = vertical ? it.ext.top : it.ext.left, after = vertical ? it.ext.bottom : it.ext.right;
    int crossBefore = vertical ? it.ext.left : it.ext.top, crossAfter = vertical ? it.ext.right : it.ext.bottom;
    // The child's own gravity wins over the one set on the parent.
    int g = it.w->layoutParam_.layoutGravity != kGravityUnset ? it.w->layoutParam_.layoutGravity : gravity_;
    int crossStart = vertical ? area.left : area.top;
    int c0 = crossStart + crossBefore;
    // Centres the child together with its outer spacing. With 100 across, a child of 40 and 10
    // before it, the start is (100 - 40 - 10) / 2 + 10 = 35.
    if (g == kGravityCenter) c0 = crossStart + (crossSpace - it.cross - crossBefore - crossAfter) / 2 + crossBefore;
    else if (g == kGravityEnd) c0 = crossStart + crossSpace - crossAfter - it.cross;
    pos += before;
    CRect rc = vertical ? CRect(c0, pos, c0 + it.cross, pos + it.main) : CRect(pos, c0, pos + it.main, c0 + it.cross);
    it.w->Move(rc);
    pos += it.main + after;
  }
  // Hidden children take no room.
  for (SWindow* c : children_)
    if (!c->IsVisible()) c->rect_ = CRect(area.left, area.top, area.left, area.top);
}

void SWindow::OnScaleChanged(int scale) {
  for (SWindow* c : children_) c->OnScaleChanged(scale);
}

void SWindow::RequestRelayout() {
  if (ISwndContainer* c = GetContainer()) c->RequestRelayout();
}

void SWindow::Invalidate() { InvalidateRect(rect_); }

void SWindow::InvalidateRect(const CRect& rc) {
  // What a hidden element draws shows nowhere: a web view hidden until its
  // page loads, say, asked for a frame of the whole window at each of its own.
  if (!IsVisible(true)) return;
  if (ISwndContainer* c = GetContainer(); c && !rc.IsEmpty()) c->InvalidateRect(rc);
}

// Without an application there is no font pool, so the description is applied to a default font.
SFontDesc SWindow::GetFontDesc() const {
  SApplication* app = SApplication::getSingletonPtr();
  SFontDesc f = app ? app->GetFontPool().GetFont(fontDesc_) : SFontDesc{};
  if (!app && !fontDesc_.empty()) f.Apply(fontDesc_);
  return f;
}

// Disabled, inherited from ancestors too, outranks pressed, and pressed outranks hover.
int SWindow::GetSkinState() const {
  if (IsDisabled(true)) return 3;
  if (state_ & WndState_PushDown) return 2;
  if (state_ & WndState_Hover) return 1;
  return 0;
}

// A hovered, checked element gives 1 + 4 = 5 on a skin with eight states, and 1 on a skin with
// fewer.
int SWindow::GetSkinState(const ISkinObj& skin) const {
  return GetSkinState() + (IsChecked() && skin.GetStates() >= 8 ? 4 : 0);
}

// DrawTree calls this before OnPaint, so the font and colour are ready for the text. Disabled text
// has half its alpha, then the element's opacity is applied: 255 becomes 127, and with alpha_ at
// 128 it ends at 63.
void SWindow::BeforePaint(IRenderTarget* rt) {
  rt->SetFontScale(GetScale());
  rt->SetFont(GetFontDesc());
  SColor text = hasTextColor_ ? colorText_ : SColor{0, 0, 0, 255};
  if (IsDisabled(true)) text.a = uint8_t(text.a / 2);
  text.a = uint8_t(text.a * alpha_ / 255);
  rt->SetTextColor(text);
}

void SWindow::DrawText(IRenderTarget* rt, const std::u16string& text, CRect& rc, UINT format) {
  rt->DrawText(text, rc, format);
}

// Colour, skin and border are layered in that order over the full rectangle, margins included.
void SWindow::PaintBackground(IRenderTarget* rt) {
  auto faded = [this](SColor c) {
    c.a = uint8_t(c.a * alpha_ / 255);
    return c;
  };
  POINT round = GetRound();
  bool rounded = round.x > 0 || round.y > 0;
  if (!colorBkgnd_.IsTransparent()) {
    if (rounded) rt->FillRoundRect(rect_, round, faded(colorBkgnd_));
    else rt->FillRect(rect_, faded(colorBkgnd_));
  }
  if (skin_) skin_->Draw(rt, rect_, GetSkinState(*skin_), alpha_);
  if (!colorBorder_.IsTransparent()) {
    if (rounded) rt->DrawRoundRect(rect_, round, faded(colorBorder_), 1);
    else rt->DrawRect(rect_, faded(colorBorder_), 1);
  }
}

void SWindow::OnPaint(IRenderTarget* rt) {
  PaintBackground(rt);
  if (!text_.empty()) {
    CRect rc = GetClientRect();
    rc.Deflate(GetPadding());
    UINT fmt = GetTextAlign() | (multiLines_ ? 0 : DT_END_ELLIPSIS);
    // A single line with neither centre nor bottom alignment is centred vertically. DT_TOP is
    // zero, so an explicit top cannot be told from no setting.
    if (!multiLines_ && !(textAlign_ & (DT_VCENTER | DT_BOTTOM))) fmt |= DT_VCENTER;
    DrawText(rt, text_, rc, fmt);
  }
}

// Leaving before the first push keeps the clip stack balanced; each push below needs its pop. A
// hidden element stops the walk, so its descendants need no check of their ancestors.
void SWindow::DrawTree(IRenderTarget* rt) {
  if (!IsVisible() || rect_.IsEmpty()) return;
  POINT round = GetRound();
  if (round.x > 0 || round.y > 0) rt->PushClipRoundRect(rect_, round);
  else rt->PushClipRect(rect_);
  BeforePaint(rt);
  OnPaint(rt);
  if (clipClient_) rt->PushClipRect(GetClientRect());
  for (SWindow* c : children_) c->DrawTree(rt);
  if (clipClient_) rt->PopClip();
  // IsFocused is true only with a container, so the call through GetContainer here has one.
  if (focusable_ && IsFocused() && GetContainer()->IsFocusByKey()) {
    // A mark a keyboard user can find, inside the element's own clip.
    CRect mark = rect_;
    mark.Deflate(RECT{1, 1, 1, 1});
    rt->DrawRect(mark, SColor{0x2f, 0x7b, 0xf6, 255}, std::max(1, GetScale() / 100));
  }
  rt->PopClip();
}

// The flag is saved and restored because a handler may send this element another message. A
// message counts as handled when it was dispatched and the handler left the flag set: a press on
// an element that is not clickable is dispatched, but reports FALSE.
LRESULT SWindow::SSendMessage(UINT msg, WPARAM wp, LPARAM lp, BOOL* handled) {
  BOOL saved = msgHandled_;
  msgHandled_ = TRUE;
  LRESULT result = 0;
  BOOL took = ProcessSwndMessage(msg, wp, lp, result);
  BOOL done = took && msgHandled_;
  msgHandled_ = saved;
  if (handled) *handled = done;
  return result;
}

BOOL SWindow::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // The casts to short keep the sign, so a point left of or above the host arrives as, say, -5 and
  // not 65531.
  POINT pt{short(LOWORD(lp)), short(HIWORD(lp))};
  switch (msg) {
    case WM_LBUTTONDOWN: OnLButtonDown(UINT(wp), pt); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(UINT(wp), pt); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(UINT(wp), pt); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(UINT(wp), pt); return TRUE;
    case WM_MOUSEHOVER: OnMouseHover(); return TRUE;
    case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
    case WM_KEYDOWN: OnKeyDown(UINT(wp), LOWORD(lp), HIWORD(lp)); return TRUE;
    case WM_CHAR: OnChar(UINT(wp), LOWORD(lp), HIWORD(lp)); return TRUE;
    case WM_TIMER: OnTimer(char(wp)); return TRUE;
    case WM_SETFOCUS: OnSetFocus(); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(); return TRUE;
    default: return FALSE;
  }
}

void SWindow::OnLButtonDown(UINT, POINT) {
  if (!clickable_) {
    SetMsgHandled(FALSE);
    return;
  }
  if (focusable_) SetFocus();
  // Capture asks the host to send the release here even if the pointer has left the element by
  // then.
  SetCapture();
  ModifyState(WndState_PushDown, 0);
}

void SWindow::OnLButtonUp(UINT, POINT pt) {
  if (!clickable_) {
    SetMsgHandled(FALSE);
    return;
  }
  // Read before the state is cleared below. Capture and the pressed state are given up before the
  // command fires, so its handlers find the element at rest.
  bool pressed = (state_ & WndState_PushDown) != 0;
  ReleaseCapture();
  ModifyState(0, WndState_PushDown);
  // A command needs the press and the release on this element.
  if (pressed && rect_.Contains(pt) && !IsDisabled(true)) FireCommand();
}

void SWindow::OnMouseHover() {
  ModifyState(WndState_Hover, 0);
  EventArgs evt(this, EVT_MOUSE_HOVER);
  evt.bubbleUp = false;
  FireEvent(evt);
}

void SWindow::OnMouseLeave() {
  ModifyState(0, WndState_Hover);
  EventArgs evt(this, EVT_MOUSE_LEAVE);
  evt.bubbleUp = false;
  FireEvent(evt);
}

// The cookie is what unsubscribeEvent needs. They count from 1, so a caller can keep 0 for no
// subscription.
int SWindow::subscribeEvent(int eventId, EventHandler handler) {
  int cookie = nextCookie_++;
  subscribers_.push_back(Subscriber{cookie, eventId, std::move(handler)});
  return cookie;
}

bool SWindow::unsubscribeEvent(int cookie) {
  auto it = std::find_if(subscribers_.begin(), subscribers_.end(), [cookie](auto& s) { return s.cookie == cookie; });
  if (it == subscribers_.end()) return false;
  subscribers_.erase(it);
  return true;
}

// Each matching subscriber runs, even after another has returned true, and handled counts those
// that did. The container is asked only when that count is 0 and the event bubbles; it can still
// raise the count, which the return value reflects.
bool SWindow::FireEvent(EventArgs& evt) {
  // Muting silences state, visibility and command events alike, and the container is not told
  // either.
  if (eventMute_) return false;
  // A handler may unsubscribe or destroy siblings; work on a copy.
  std::vector<Subscriber> subs = subscribers_;
  for (auto& s : subs)
    if (s.eventId == evt.id && s.handler && s.handler(&evt)) ++evt.handled;
  if (evt.handled == 0 && evt.bubbleUp)
    if (ISwndContainer* c = GetContainer()) c->OnFireEvent(evt);
  return evt.handled > 0;
}

bool SWindow::FireCommand() {
  EventCmd evt(this);
  return FireEvent(evt);
}

// Returns true for a clickable element even if no one handled the command, so the key counts as
// used.
bool SWindow::OnAcceleratorPressed() {
  if (!clickable_) return false;
  FireCommand();
  return true;
}

// Fails without a host or with a negative id, so callers should check the result.
bool SWindow::SetTimer(char id, UINT elapse) {
  ISwndContainer* c = GetContainer();
  return c && id >= 0 && c->SetSwndTimer(swnd_, id, elapse);
}

void SWindow::KillTimer(char id) {
  if (ISwndContainer* c = GetContainer()) c->KillSwndTimer(swnd_, id);
}

}  // namespace kit
