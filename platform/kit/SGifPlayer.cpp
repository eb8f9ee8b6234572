/*
 * Plays multi-frame images by drawing one frame as a skin state and letting an element timer move
 * on to the next. The skin decodes and owns the frames and tells how long each one stays; the
 * player and the button keep a frame index, advance it in OnTimer, invalidate, and set the timer
 * again for the new frame's delay. A timer that finds its element hidden stops itself, and OnPaint
 * starts it again, so painting is what resumes a paused animation. The player counts loops and
 * stops at the end, while the button runs on without asking for the loop count.
 */
#include "platform/kit/SGifPlayer.h"

#include "platform/kit/SApplication.h"

#include <algorithm>

namespace kit {

namespace {
constexpr char kFrameTimer = 1;
constexpr int kShortestDelayMs = 10;
constexpr int kDefaultDelayMs = 100;
}  // namespace

void SSkinGif::Draw(IRenderTarget* rt, const CRect& rc, int state, uint8_t alpha) const {
  if (frames_.frames.empty()) return;
  // An index outside the set falls back to the first frame, so a caller whose index is stale still
  // draws.
  if (state < 0 || state >= GetStates()) state = 0;
  const SBitmap& frame = *frames_.frames[size_t(state)];
  rt->DrawBitmap(rc, frame, CRect(0, 0, frame.Width(), frame.Height()), BitmapMode::kStretch, BitmapFilter::kLinear,
                 alpha);
}

SIZE SSkinGif::GetSkinSize() const {
  if (frames_.frames.empty()) return SIZE{0, 0};
  return SIZE{frames_.frames[0]->Width(), frames_.frames[0]->Height()};
}

bool SSkinGif::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (!EqualsNoCase(name, u"src")) return ISkinObj::SetAttribute(name, value, loading);
  std::u16string type, resName;
  SplitResId(value, type, resName);
  std::string bytes;
  SApplication* app = SApplication::getSingletonPtr();
  return app && app->LoadRawBuffer(type, resName, bytes) && LoadFromMemory(bytes.data(), bytes.size());
}

bool SSkinGif::LoadFromMemory(const void* data, size_t size) {
  SImageFrames decoded;
  if (!DecodeImageFrames(data, size, decoded) || decoded.frames.empty()) return false;
  frames_ = std::move(decoded);
  return true;
}

int SSkinGif::GetFrameDelay(int frame) const {
  if (frame < 0 || size_t(frame) >= frames_.delaysMs.size()) return kDefaultDelayMs;
  int ms = frames_.delaysMs[size_t(frame)];
  // 11 ms is kept, while 10, 0 or a negative value becomes 100.
  return ms <= kShortestDelayMs ? kDefaultDelayMs : ms;
}

bool SGifPlayer::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  if (!EqualsNoCase(name, u"skin")) return SImageWnd::SetAttribute(name, value, loading);
  SApplication* app = SApplication::getSingletonPtr();
  SSkinPtr skin = app ? app->GetSkin(value) : nullptr;
  // A name that finds no skin leaves gif null and goes on to SetGifSkin, which clears the player.
  auto gif = std::dynamic_pointer_cast<SSkinGif>(skin);
  if (skin && !gif) return SImageWnd::SetAttribute(name, value, loading);  // a still skin
  SetGifSkin(gif);
  return true;
}

void SGifPlayer::SetGifSkin(std::shared_ptr<SSkinGif> skin) {
  // The old timer goes first: Start does nothing for null or a single frame, so the timer would
  // otherwise stay set for a skin no longer shown.
  Stop();
  gif_ = std::move(skin);
  frame_ = 0;
  loopsDone_ = 0;
  SetSkin(gif_, 0);
  Start();
}

bool SGifPlayer::LoadFromMemory(const void* data, size_t size) {
  auto skin = std::make_shared<SSkinGif>();
  if (!skin->LoadFromMemory(data, size)) return false;
  SetGifSkin(std::move(skin));
  return true;
}

void SGifPlayer::Start() {
  if (!gif_ || gif_->GetFrameCount() < 2) return;
  playing_ = true;
  Arm();
}

void SGifPlayer::Stop() {
  playing_ = false;
  if (ticking_) KillTimer(kFrameTimer);
  ticking_ = false;
}

bool SGifPlayer::CanTick() const {
  if (!IsVisible(true)) return false;
  ISwndContainer* c = GetContainer();
  return c && c->GetHostHwnd() && IsWindowVisible(c->GetHostHwnd()) && !IsIconic(c->GetHostHwnd());
}

void SGifPlayer::Arm() {
  if (!playing_ || !gif_ || !CanTick()) return;
  // Setting the same timer again replaces its period.
  ticking_ = SetTimer(kFrameTimer, UINT(gif_->GetFrameDelay(frame_)));
}

void SGifPlayer::OnTimer(char id) {
  if (id != kFrameTimer) {
    SImageWnd::OnTimer(id);
    return;
  }
  if (!playing_ || !gif_ || !CanTick()) {
    // Paused until the next paint shows the player again.
    KillTimer(kFrameTimer);
    ticking_ = false;
    return;
  }
  int count = gif_->GetFrameCount();
  if (frame_ + 1 >= count) {
    ++loopsDone_;
    int loops = gif_->GetLoopCount();
    // With a count of 2 the wraps make loopsDone_ 1, 2, 3, and the third stops it after three
    // plays; -1 counts as 0 here and stops at the first wrap.
    if (loops != 0 && loopsDone_ > std::max(loops, 0)) {
      Stop();  // the last frame stays
      return;
    }
  }
  frame_ = (frame_ + 1) % count;
  Invalidate();
  Arm();
}

void SGifPlayer::OnPaint(IRenderTarget* rt) {
  SImageWnd::OnPaint(rt);
  // Only when no timer runs: setting it again at every paint would restart the wait and hold the
  // frame back.
  if (playing_ && !ticking_) Arm();
}

// The animated image button lives here, beside the skin whose frames it plays.
namespace {
constexpr char kButtonFrameTimer = 61;
}  // namespace

SImageButton::~SImageButton() {
  if (ticking_) KillTimer(kButtonFrameTimer);
}

// The base class runs first so that GetBkgndSkin gives the skin just set; frame_ returns to 0
// because the new skin may have fewer frames.
bool SImageButton::SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) {
  bool took = SButton::SetAttribute(name, value, loading);
  if (EqualsNoCase(name, u"skin")) {
    auto gif = std::dynamic_pointer_cast<SSkinGif>(GetBkgndSkin());
    animated_ = gif && gif->GetFrameCount() > 1;
    frame_ = 0;
  }
  return took;
}

void SImageButton::ArmFrameTimer() {
  auto gif = std::dynamic_pointer_cast<SSkinGif>(GetBkgndSkin());
  if (!animated_ || !gif || ticking_) return;
  ticking_ = SetTimer(kButtonFrameTimer, UINT(gif->GetFrameDelay(frame_)));
}

void SImageButton::OnPaint(IRenderTarget* rt) {
  if (!animated_) {
    SButton::OnPaint(rt);
    return;
  }
  // The frame shown, whatever the state; painting keeps the frames going.
  GetBkgndSkin()->Draw(rt, GetWindowRect(), frame_);
  if (!GetWindowText().empty()) {
    CRect rc = GetClientRect();
    DrawText(rt, GetWindowText(), rc, GetTextAlign() | DT_VCENTER | DT_END_ELLIPSIS);
  }
  ArmFrameTimer();
}

void SImageButton::OnTimer(char id) {
  if (id != kButtonFrameTimer) {
    SButton::OnTimer(id);
    return;
  }
  // One timer serves one frame: it is killed here and ArmFrameTimer sets it anew, because delays
  // differ from frame to frame and ArmFrameTimer leaves a running timer alone.
  KillTimer(kButtonFrameTimer);
  ticking_ = false;
  auto gif = std::dynamic_pointer_cast<SSkinGif>(GetBkgndSkin());
  if (!animated_ || !gif || !IsVisible(true)) return;  // resumes at the next paint
  frame_ = (frame_ + 1) % gif->GetFrameCount();
  Invalidate();
  ArmFrameTimer();
}

}  // namespace kit
