// Animated pictures. SSkinGif ("gif") holds the frames of an animated image
// (a GIF, or any image GDI+ reads; a still image is one frame) and their
// delays; SGifPlayer ("gifplayer") shows one and steps through its frames on
// an element timer. The animation pauses while the player or its host
// window is hidden, resumes when it is painted again, and ends with the
// element.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/Controls.h"
#include "platform/kit/ImageCodec.h"

namespace kit {

class SSkinGif : public ISkinObj {
  KIT_CLASS_NAME(SSkinGif, ISkinObj, u"gif")
 public:
  // Frames are states: Draw's state picks the frame.
  void Draw(IRenderTarget* rt, const CRect& rc, int state, uint8_t alpha) const override;
  int GetStates() const override { return int(frames_.frames.size()); }
  SIZE GetSkinSize() const override;
  // "src": an image resource ("type:name").
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

  // Decodes into a new set of frames; on failure the old ones stay.
  bool LoadFromMemory(const void* data, size_t size);
  int GetFrameCount() const { return GetStates(); }
  // The time a frame is shown. Files that ask for 10 ms or less (or give
  // nothing) get 100 ms, as browsers do: such files were made for that.
  int GetFrameDelay(int frame) const;
  // -1 plays once, 0 for ever, n repeats n times after the first play.
  int GetLoopCount() const { return frames_.loopCount; }

 private:
  SImageFrames frames_;
};

class SGifPlayer : public SImageWnd {
  KIT_CLASS_NAME(SGifPlayer, SImageWnd, u"gifplayer")
 public:
  // "skin": a gif skin by name (playing starts at once).
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  // Shows the skin from its first frame and plays it when it has more than
  // one. Null clears the player.
  void SetGifSkin(std::shared_ptr<SSkinGif> skin);
  const std::shared_ptr<SSkinGif>& GetGifSkin() const { return gif_; }
  // Decodes the bytes into a skin of the player's own; on failure the
  // picture shown stays.
  bool LoadFromMemory(const void* data, size_t size);

  void Start();
  void Stop();
  // Playing was asked for (it may be paused while hidden).
  bool IsPlaying() const { return playing_; }
  // The timer is running.
  bool IsTicking() const { return ticking_; }
  int GetCurrentFrame() const { return frame_; }
  void OnPaint(IRenderTarget* rt) override;

 protected:
  int GetSkinFrame() const override { return frame_; }
  void OnTimer(char id) override;

 private:
  bool CanTick() const;
  void Arm();

  std::shared_ptr<SSkinGif> gif_;
  int frame_ = 0;
  int loopsDone_ = 0;
  bool playing_ = false;
  bool ticking_ = false;
};

}  // namespace kit
