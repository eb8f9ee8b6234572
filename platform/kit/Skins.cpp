/*
 * Draws element faces by state, from image strips or plain colours, and keeps the skins by name.
 * SSkinPool::Load asks the application for an object per child element, lets InitFromXml feed it
 * the XML attributes, and adds it if it then has a name. Each SetAttribute handles its own names
 * and passes the rest to its base class. GetSkin with a scale builds a resized copy through Scale
 * on first request and caches it under name and scale, so Add has to drop those copies when a name
 * is taken over.
 */
#include "platform/kit/Skins.h"

#include <algorithm>

#include "platform/kit/SApplication.h"

namespace kit {

bool SObject::InitFromXml(pugi::xml_node node) {
  // Attributes are set in document order and the results are ignored, so one that is refused does
  // not fail the load.
  for (auto a : node.attributes()) SetAttribute(FromUtf8(a.name()), FromUtf8(a.value()), true);
  return true;
}

bool ISkinObj::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (EqualsNoCase(name, u"name")) {
    name_ = value;
    return true;
  }
  return SObject::SetAttribute(name, value, loading);
}

bool SSkinImgFrame::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  std::u16string n = ToLower(name);
  int v = 0;
  if (n == u"src") {
    image_ = SApplication::getSingleton().LoadImage(value);
  } else if (n == u"states") {
    // GetSkinSize divides by states_, so values below 1 are refused.
    if (ParseInt(value, v) && v >= 1) states_ = v;
  } else if (n == u"vertical") {
    vertical_ = ParseBool(value);
  } else if (n == u"tile") {
    tile_ = ParseBool(value);
  } else if (n == u"filterlevel") {
    linear_ = !EqualsNoCase(value, u"none") && value != u"0";
  } else if (n == u"margin") {
    ParseRectValues(value, SizeUnit::kPx, 100, margin_);
  } else {
    return ISkinObj::SetAttribute(name, value, loading);
  }
  return true;
}

SIZE SSkinImgFrame::GetSkinSize() const {
  if (!image_) return SIZE{0, 0};
  // Integer division: a strip 100 wide with 3 states has frames of 33, and the last column belongs
  // to none.
  return vertical_ ? SIZE{image_->Width(), image_->Height() / states_} : SIZE{image_->Width() / states_, image_->Height()};
}

namespace {

// Bilinear resampling of premultiplied pixels.
SBitmapPtr ResampleBitmap(const SBitmap& src, int w, int h) {
  auto out = std::make_shared<SBitmap>(w, h);
  int sw = src.Width(), sh = src.Height();
  for (int y = 0; y < h; ++y) {
    // Maps pixel centres, not corners, then clamps to the edges. From 2 rows to 4, y = 1 gives 1.5
    // * 2 / 4 - 0.5 = 0.25, a quarter of the way from row 0 to row 1; y = 0 gives -0.25, raised to
    // 0.
    float fy = std::max(0.0f, (y + 0.5f) * sh / h - 0.5f);
    int y0 = std::min(int(fy), sh - 1), y1 = std::min(y0 + 1, sh - 1);
    float ty = fy - y0;
    for (int x = 0; x < w; ++x) {
      float fx = std::max(0.0f, (x + 0.5f) * sw / w - 0.5f);
      int x0 = std::min(int(fx), sw - 1), x1 = std::min(x0 + 1, sw - 1);
      float tx = fx - x0;
      uint32_t p[4] = {src.At(x0, y0), src.At(x1, y0), src.At(x0, y1), src.At(x1, y1)};
      uint32_t v = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        auto c = [&](int i) { return float((p[i] >> shift) & 0xff); };
        float top = c(0) + (c(1) - c(0)) * tx, bottom = c(2) + (c(3) - c(2)) * tx;
        v |= uint32_t(top + (bottom - top) * ty + 0.5f) << shift;
      }
      out->Pixels()[size_t(y) * w + x] = v;
    }
  }
  return out;
}

}  // namespace

std::shared_ptr<ISkinObj> SSkinImgFrame::Scale(int scale) const {
  if (!image_ || image_->IsEmpty() || scale <= 0) return nullptr;
  // Whole frames: each frame's size is scaled, then the strip is rebuilt.
  SIZE fs = GetSkinSize();
  // Rounded to nearest, never below 1: 15 at 125 percent is (1875 + 50) / 100 = 19. Rounding one
  // frame and then multiplying keeps the strip divisible by states_, so 3 such frames make 57.
  int fw = std::max(1, (fs.cx * scale + 50) / 100), fh = std::max(1, (fs.cy * scale + 50) / 100);
  int w = vertical_ ? fw : fw * states_, h = vertical_ ? fh * states_ : fh;
  // The copy takes over name, states and flags; this skin stays as it is, since the pool goes on
  // handing it out.
  auto copy = std::make_shared<SSkinImgFrame>(*this);
  copy->image_ = ResampleBitmap(*image_, w, h);
  auto px = [scale](LONG v) { return LONG((v * scale + 50) / 100); };
  copy->margin_ = RECT{px(margin_.left), px(margin_.top), px(margin_.right), px(margin_.bottom)};
  return copy;
}

void SSkinImgFrame::Draw(IRenderTarget* rt, const CRect& rc, int state, uint8_t alpha) const {
  if (!image_ || image_->IsEmpty()) return;
  if (state < 0 || state >= states_) state = 0;
  SIZE fs = GetSkinSize();
  CRect src = vertical_ ? CRect(0, fs.cy * state, fs.cx, fs.cy * (state + 1))
                        : CRect(fs.cx * state, 0, fs.cx * (state + 1), fs.cy);
  rt->DrawBitmap9Patch(rc, *image_, src, margin_, tile_ ? BitmapMode::kTile : BitmapMode::kStretch,
                       linear_ ? BitmapFilter::kLinear : BitmapFilter::kNearest, alpha);
}

bool SSkinColorRect::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  static const char16_t* kStates[5] = {u"normal", u"hover", u"pushdown", u"disable", u"checked"};
  for (int i = 0; i < 5; ++i)
    if (EqualsNoCase(name, kStates[i])) {
      // A colour that fails to parse leaves the state unset, and Draw then uses normal.
      has_[i] = SApplication::getSingleton().ParseColor(value, colors_[i]);
      return true;
    }
  if (EqualsNoCase(name, u"round") || EqualsNoCase(name, u"cornerSize")) {
    auto parts = Split(value, ',');
    int x = 0, y = 0;
    if (ParseInt(parts[0], x)) round_ = POINT{x, parts.size() > 1 && ParseInt(parts[1], y) ? y : x};
    return true;
  }
  if (EqualsNoCase(name, u"border")) return SApplication::getSingleton().ParseColor(value, border_);
  if (EqualsNoCase(name, u"borderWidth")) return ParseInt(value, borderWidth_);
  return ISkinObj::SetAttribute(name, value, loading);
}

void SSkinColorRect::Draw(IRenderTarget* rt, const CRect& rc, int state, uint8_t alpha) const {
  // Checked: its own colour, but a press or a disabled element shows as such.
  if (state >= 4 && state < 8) state = state == 6 || state == 7 ? state - 4 : kChecked;
  // By now 4 and 5 have become kChecked, 6 and 7 have become 2 and 3. A state without a colour
  // falls back to normal; without that one too, nothing is drawn, border included.
  if (state < 0 || state > kChecked || !has_[state]) state = 0;
  if (!has_[state]) return;
  SColor c = colors_[state];
  c.a = uint8_t(c.a * alpha / 255);
  if (round_.x || round_.y) rt->FillRoundRect(rc, round_, c);
  else rt->FillRect(rc, c);
  if (borderWidth_ > 0) {
    if (round_.x || round_.y) rt->DrawRoundRect(rc, round_, border_, borderWidth_);
    else rt->DrawRect(rc, border_, borderWidth_);
  }
}

int SSkinPool::Load(pugi::xml_node node) {
  int n = 0;
  for (auto child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    SSkinPtr skin = SApplication::getSingleton().CreateSkinByName(FromUtf8(child.name()));
    if (!skin) continue;
    skin->InitFromXml(child);
    // A nameless skin could not be looked up, so it is dropped and not counted.
    if (skin->GetName().empty()) continue;
    Add(skin);
    ++n;
  }
  return n;
}

SSkinPtr SSkinPool::GetSkin(const std::u16string& name, int scale) {
  SSkinPtr base = GetSkin(name);
  if (!base || scale == 100) return base;
  auto key = std::make_pair(name, scale);
  auto it = scaled_.find(key);
  if (it != scaled_.end()) return it->second;
  SSkinPtr scaled = base->Scale(scale);
  // A skin that does not scale is cached as itself, so Scale is not tried again for it.
  if (!scaled) scaled = base;
  scaled_[key] = scaled;
  return scaled;
}

SSkinPtr SSkinPool::GetSkin(const std::u16string& name) const {
  auto it = skins_.find(name);
  return it == skins_.end() ? nullptr : it->second;
}

void SSkinPool::Add(SSkinPtr skin) {
  if (!skin) return;
  // Scaled copies of a replaced skin go with it.
  for (auto it = scaled_.begin(); it != scaled_.end();)
    it = it->first.first == skin->GetName() ? scaled_.erase(it) : std::next(it);
  // The key is read before the assignment empties skin, as std::move by itself moves nothing.
  skins_[skin->GetName()] = std::move(skin);
}

}  // namespace kit
