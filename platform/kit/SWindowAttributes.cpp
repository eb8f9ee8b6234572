// The attributes every element takes, one handler per name.
#include "platform/kit/SApplication.h"
#include "platform/kit/SWindow.h"

namespace kit {

namespace {

// "a", "a,b" (left/right, top/bottom) or "l,t,r,b", in one unit.
bool ParseRawRect(const std::u16string& value, SizeUnit defUnit, RECT& raw, SizeUnit& unit) {
  // The numbers gather in v and reach raw only when every part has parsed, so a failed call leaves
  // the old rectangle in place. The unit ends as that of the last part and counts for all four
  // sides.
  auto parts = Split(value, ',');
  // Three parts are refused; this check also keeps the loop within the four slots of v.
  if (parts.size() != 1 && parts.size() != 2 && parts.size() != 4) return false;
  int v[4];
  for (size_t i = 0; i < parts.size(); ++i) {
    SLayoutSize s;
    if (!ParseLayoutSize(parts[i], defUnit, s)) return false;
    v[i] = int(s.value);
    unit = s.unit;
  }
  if (parts.size() == 1) v[1] = v[2] = v[3] = v[0];
  // "4,2" fills v as 4, 2, 4, 2: left and right are 4, top and bottom 2.
  if (parts.size() == 2) v[2] = v[0], v[3] = v[1];
  raw = RECT{v[0], v[1], v[2], v[3]};
  return true;
}

// May be null, and the helpers below allow for it: DefUnit falls back to pixels and Resolve
// returns the text unchanged.
SApplication* App() { return SApplication::getSingletonPtr(); }

SizeUnit DefUnit() { return App() ? App()->GetDefUnit() : SizeUnit::kPx; }

// Named strings, then the translation in the layout's context.
std::u16string Resolve(const SWindow& w, const std::u16string& value) {
  ISwndContainer* c = w.GetContainer();
  return App() ? App()->ResolveText(value, c ? c->GetTranslationContext() : std::u16string()) : value;
}

// The system cursors a layout can name.
const char16_t* CursorByName(std::u16string_view name) {
  struct Entry {
    std::u16string_view name;
    const char16_t* id;
  };
  static const Entry kCursors[] = {
      {u"arrow", IDC_ARROW},   {u"hand", IDC_HAND},       {u"ibeam", IDC_IBEAM},   {u"wait", IDC_WAIT},
      {u"cross", IDC_CROSS},   {u"sizewe", IDC_SIZEWE},   {u"sizens", IDC_SIZENS}, {u"sizeall", IDC_SIZEALL},
      {u"no", IDC_NO},         {u"help", IDC_HELP},       {u"sizenwse", IDC_SIZENWSE},
      {u"sizenesw", IDC_SIZENESW},
  };
  // Trimming and lowering let " Hand" match, so new table entries must be written in lower case.
  std::u16string lower = ToLower(Trim(name));
  for (const Entry& e : kCursors)
    if (e.name == lower) return e.id;
  // The cursor handler stores this null too, so an unknown name drops a cursor set earlier.
  return nullptr;
}

}  // namespace

// Builds the table once, on the first call, and never destroys it, so the returned reference stays
// valid until the process ends. Handlers get the element, the value and whether the element is
// still loading; being lambdas inside a member function, they may write its private fields. The
// one-line handlers rely on the comma operator: the assignment or call runs first, and true is the
// result.
const AttrTable<SWindow>& SWindow::Attributes() {
  using W = SWindow;
  using V = const std::u16string&;
  // The layout changes whenever one of these is set after loading.
  static const auto kTable = new AttrTable<SWindow>({
      {u"name", [](W& w, V v, bool) { return w.name_ = v, true; }},
      {u"id",
       [](W& w, V v, bool) {
         int iv = 0;
         // Text that is not a number keeps the old id, yet the handler reports success.
         if (ParseInt(v, iv)) w.id_ = iv;
         return true;
       }},
      {u"class",
       [](W& w, V v, bool loading) {
         // A class met during loading is passed over here with success reported; only a later
         // change applies the style at once.
         if (!loading) w.ApplyStyle(v);
         return true;
       }},
      {u"text", [](W& w, V v, bool) { return w.SetWindowText(Resolve(w, v)), true; }},
      {u"tip", [](W& w, V v, bool) { return w.tipText_ = Resolve(w, v), true; }},
      {u"tiptext", [](W& w, V v, bool) { return w.tipText_ = Resolve(w, v), true; }},
      {u"tooltiptext", [](W& w, V v, bool) { return w.tipText_ = Resolve(w, v), true; }},
      {u"visible", [](W& w, V v, bool loading) { return w.SetVisible(ParseBool(v), !loading), true; }},
      {u"show", [](W& w, V v, bool loading) { return w.SetVisible(ParseBool(v), !loading), true; }},
      {u"enable", [](W& w, V v, bool loading) { return w.EnableWindow(ParseBool(v), !loading), true; }},
      {u"check",
       [](W& w, V v, bool loading) {
         if (ParseBool(v)) w.state_ |= WndState_Check;
         else w.state_ &= ~WndState_Check;
         if (!loading) w.Invalidate();
         return true;
       }},
      {u"pos",
       [](W& w, V v, bool loading) {
         // A list that fails to parse is emptied, so no half-read positions remain.
         if (!ParsePos(v, DefUnit(), w.layoutParam_.pos)) w.layoutParam_.pos.clear();
         return w.SetLayoutDirty(loading), true;
       }},
      {u"size",
       [](W& w, V v, bool loading) {
         auto parts = Split(v, ',');
         if (parts.size() == 2) {
           ParseLayoutSize(parts[0], DefUnit(), w.layoutParam_.width);
           ParseLayoutSize(parts[1], DefUnit(), w.layoutParam_.height);
         }
         return w.SetLayoutDirty(loading), true;
       }},
      {u"width",
       [](W& w, V v, bool loading) {
         // Parsing into a local keeps the old width when the value is bad.
         SLayoutSize ls;
         if (ParseLayoutSize(v, DefUnit(), ls)) w.layoutParam_.width = ls;
         return w.SetLayoutDirty(loading), true;
       }},
      {u"height",
       [](W& w, V v, bool loading) {
         SLayoutSize ls;
         if (ParseLayoutSize(v, DefUnit(), ls)) w.layoutParam_.height = ls;
         return w.SetLayoutDirty(loading), true;
       }},
      {u"weight",
       [](W& w, V v, bool loading) {
         SLayoutSize ls;
         // Only the number is kept; its unit is dropped.
         if (ParseLayoutSize(v, SizeUnit::kPx, ls)) w.layoutParam_.weight = ls.value;
         return w.SetLayoutDirty(loading), true;
       }},
      {u"extend",
       [](W& w, V v, bool loading) {
         ParseRawRect(v, DefUnit(), w.layoutParam_.extend, w.layoutParam_.extendUnit);
         return w.SetLayoutDirty(loading), true;
       }},
      {u"extend_left", [](W& w, V v, bool loading) { return w.SetExtendSide(&RECT::left, v, loading); }},
      {u"extend_top", [](W& w, V v, bool loading) { return w.SetExtendSide(&RECT::top, v, loading); }},
      {u"extend_right", [](W& w, V v, bool loading) { return w.SetExtendSide(&RECT::right, v, loading); }},
      {u"extend_bottom", [](W& w, V v, bool loading) { return w.SetExtendSide(&RECT::bottom, v, loading); }},
      {u"padding_left", [](W& w, V v, bool loading) { return w.SetPaddingSide(&RECT::left, v, loading); }},
      {u"padding_top", [](W& w, V v, bool loading) { return w.SetPaddingSide(&RECT::top, v, loading); }},
      {u"padding_right", [](W& w, V v, bool loading) { return w.SetPaddingSide(&RECT::right, v, loading); }},
      {u"padding_bottom", [](W& w, V v, bool loading) { return w.SetPaddingSide(&RECT::bottom, v, loading); }},
      {u"layout_gravity",
       [](W& w, V v, bool loading) {
         w.layoutParam_.layoutGravity = ParseGravity(v);
         return w.SetLayoutDirty(loading), true;
       }},
      {u"margin",
       [](W& w, V v, bool loading) {
         ParseRawRect(v, DefUnit(), w.marginRaw_, w.marginUnit_);
         return w.SetLayoutDirty(loading), true;
       }},
      {u"padding",
       [](W& w, V v, bool loading) {
         ParseRawRect(v, DefUnit(), w.paddingRaw_, w.paddingUnit_);
         return w.SetLayoutDirty(loading), true;
       }},
      {u"layout",
       [](W& w, V v, bool loading) {
         std::u16string t = ToLower(v);
         // Any word but vbox and hbox, a misspelt one included, selects the anchor layout.
         w.layoutType_ = t == u"vbox" ? LayoutType::kVBox : t == u"hbox" ? LayoutType::kHBox : LayoutType::kAnchor;
         return w.SetLayoutDirty(loading), true;
       }},
      {u"gravity",
       [](W& w, V v, bool loading) {
         w.gravity_ = ParseGravity(v);
         return w.SetLayoutDirty(loading), true;
       }},
      {u"skin",
       [](W& w, V v, bool loading) {
         // Without an application the element ends up with no skin, whatever it had before.
         w.skin_ = App() ? App()->GetSkin(v) : nullptr;
         if (!loading) w.Invalidate();
         return true;
       }},
      {u"colorbkgnd",
       [](W& w, V v, bool loading) {
         if (App()) App()->ParseColor(v, w.colorBkgnd_);
         if (!loading) w.Invalidate();
         return true;
       }},
      {u"colortext",
       [](W& w, V v, bool loading) {
         // A colour that fails to parse also clears the flag, so an earlier text colour stops
         // counting as set.
         w.hasTextColor_ = App() && App()->ParseColor(v, w.colorText_);
         if (!loading) w.Invalidate();
         return true;
       }},
      {u"colorborder",
       [](W& w, V v, bool) {
         if (App()) App()->ParseColor(v, w.colorBorder_);
         return true;
       }},
      {u"font",
       [](W& w, V v, bool loading) {
         w.fontDesc_ = v;
         return w.SetLayoutDirty(loading), true;
       }},
      {u"align",
       [](W& w, V v, bool) {
         std::u16string t = ToLower(v);
         // Clearing the horizontal bits first keeps the vertical ones and is what makes left work,
         // since DT_LEFT is 0. From DT_CENTER | DT_VCENTER (5), "right" gives 5 & ~3 = 4, then 4 |
         // 2 = 6.
         w.textAlign_ = (w.textAlign_ & ~(DT_LEFT | DT_CENTER | DT_RIGHT)) |
                        (t == u"center" ? DT_CENTER : t == u"right" ? DT_RIGHT : DT_LEFT);
         return true;
       }},
      {u"valign",
       [](W& w, V v, bool) {
         std::u16string t = ToLower(v);
         // The same masking for the vertical bits, DT_TOP being 0 as well: 6 with "bottom" becomes
         // 2 | 8 = 10, still right-aligned.
         w.textAlign_ = (w.textAlign_ & ~(DT_TOP | DT_VCENTER | DT_BOTTOM)) |
                        (t == u"middle" || t == u"center" ? DT_VCENTER : t == u"bottom" ? DT_BOTTOM : DT_TOP);
         return true;
       }},
      {u"multilines",
       [](W& w, V v, bool loading) {
         w.multiLines_ = ParseBool(v);
         return w.SetLayoutDirty(loading), true;
       }},
      {u"accel", [](W& w, V v, bool) { return w.accel_ = ParseAccelerator(v), true; }},
      {u"focusable", [](W& w, V v, bool) { return w.focusable_ = ParseBool(v), true; }},
      {u"cursor", [](W& w, V v, bool) { return w.cursorId_ = CursorByName(v), true; }},
      {u"round",
       [](W& w, V v, bool loading) {
         // "r" or "rx,ry"; a bad value keeps the corners as they were.
         auto parts = Split(v, ',');
         SLayoutSize x, y;
         if (parts.empty() || parts.size() > 2 || !ParseLayoutSize(parts[0], DefUnit(), x)) return false;
         // One radius serves both axes unless a second part replaces y, so "4" gives 4 and 4.
         y = x;
         if (parts.size() == 2 && !ParseLayoutSize(parts[1], DefUnit(), y)) return false;
         // Both fields are written only after every part has parsed.
         w.roundX_ = x, w.roundY_ = y;
         if (!loading) w.Invalidate();
         return true;
       }},
      {u"inset",
       [](W& w, V v, bool loading) {
         ParseRawRect(v, DefUnit(), w.insetRaw_, w.insetUnit_);
         return w.SetLayoutDirty(loading), true;
       }},
      {u"clipclient", [](W& w, V v, bool) { return w.clipClient_ = ParseBool(v), true; }},
      {u"alpha",
       [](W& w, V v, bool loading) {
         int iv = 0;
         // The range test comes before the narrowing cast, which would turn 256 into 0.
         if (!ParseInt(v, iv) || iv < 0 || iv > 255) return false;
         w.alpha_ = uint8_t(iv);
         if (!loading) w.Invalidate();
         return true;
       }},
      {u"data",
       [](W& w, V v, bool) {
         int iv = 0;
         // A negative number is sign-extended, so -1 sets every bit of userData_.
         if (ParseInt(v, iv)) w.userData_ = ULONG_PTR(iv);
         return true;
       }},
  });
  return *kTable;
}

// The member pointer picks one side of the rectangle, which lets four attributes share this code.
// The unit belongs to all four sides, so the last side set decides it for the others too. A bad
// value changes neither, but the layout is still marked and the result is true.
bool SWindow::SetExtendSide(LONG RECT::*side, const std::u16string& value, bool loading) {
  SLayoutSize ls;
  if (ParseLayoutSize(value, DefUnit(), ls)) {
    layoutParam_.extend.*side = LONG(ls.value);
    layoutParam_.extendUnit = ls.unit;
  }
  SetLayoutDirty(loading);
  return true;
}

bool SWindow::SetPaddingSide(LONG RECT::*side, const std::u16string& value, bool loading) {
  SLayoutSize ls;
  // Unlike in SetExtendSide, a bad value is refused before anything changes, the layout mark
  // included.
  if (!ParseLayoutSize(value, DefUnit(), ls)) return false;
  paddingRaw_.*side = LONG(ls.value);
  paddingUnit_ = ls.unit;
  SetLayoutDirty(loading);
  return true;
}

}  // namespace kit
