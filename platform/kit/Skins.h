// Skins: how an element's background or button face is drawn, by state
// (0 normal, 1 hover, 2 pressed, 3 disabled; a skin with fewer states falls
// back to its first). "imgframe" cuts an image into state frames and draws
// them as nine-patches; "colorrect" fills with one colour per state.
#pragma once

#include <map>
#include <memory>

#include "platform/kit/Bitmap.h"
#include "platform/kit/RenderTarget.h"
#include "platform/kit/SObject.h"

namespace kit {

class ISkinObj : public SObject {
  KIT_CLASS_NAME(ISkinObj, SObject, u"skin")
 public:
  static ObjType GetClassType() { return ObjType::kSkin; }
  const std::u16string& GetName() const { return name_; }
  virtual void Draw(IRenderTarget* rt, const CRect& rc, int state, uint8_t alpha = 255) const = 0;
  virtual int GetStates() const { return 1; }
  // The size of one frame; 0 x 0 for skins without a natural size.
  virtual SIZE GetSkinSize() const { return SIZE{0, 0}; }
  // The skin as drawn at a scale in percent (frames, margins); null when it
  // has nothing that scales (the skin itself serves then).
  virtual std::shared_ptr<ISkinObj> Scale(int scale) const { return nullptr; }
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

 protected:
  std::u16string name_;
};

using SSkinPtr = std::shared_ptr<ISkinObj>;

class SSkinImgFrame : public ISkinObj {
  KIT_CLASS_NAME(SSkinImgFrame, ISkinObj, u"imgframe")
 public:
  void Draw(IRenderTarget* rt, const CRect& rc, int state, uint8_t alpha) const override;
  int GetStates() const override { return states_; }
  SIZE GetSkinSize() const override;
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;
  void SetImage(SBitmapPtr bmp) { image_ = std::move(bmp); }
  const SBitmapPtr& GetImage() const { return image_; }
  std::shared_ptr<ISkinObj> Scale(int scale) const override;

 private:
  SBitmapPtr image_;
  int states_ = 1;
  bool vertical_ = false;
  bool tile_ = false;
  bool linear_ = true;
  RECT margin_{0, 0, 0, 0};
};

class SSkinColorRect : public ISkinObj {
  KIT_CLASS_NAME(SSkinColorRect, ISkinObj, u"colorrect")
 public:
  void Draw(IRenderTarget* rt, const CRect& rc, int state, uint8_t alpha) const override;
  // With a "checked" colour, four more states follow the four of an
  // unchecked element, as a check box's frames do.
  int GetStates() const override { return has_[kChecked] ? 8 : 4; }
  bool SetAttribute(const std::u16string& name, const std::u16string& value, bool loading) override;
  using SObject::SetAttribute;

 private:
  static constexpr int kChecked = 4;
  SColor colors_[5]{};
  bool has_[5]{};
  POINT round_{0, 0};
  SColor border_{};
  int borderWidth_ = 0;
};

class SSkinPool {
 public:
  // Makes one skin per child element (its name is the skin class); returns
  // how many were made. Unknown classes are skipped.
  int Load(pugi::xml_node node);
  SSkinPtr GetSkin(const std::u16string& name) const;
  // The named skin at a scale in percent, made once per scale and kept;
  // the skin itself at 100 or when it does not scale.
  SSkinPtr GetSkin(const std::u16string& name, int scale);
  void Add(SSkinPtr skin);
  size_t Count() const { return skins_.size(); }

 private:
  std::map<std::u16string, SSkinPtr> skins_;
  std::map<std::pair<std::u16string, int>, SSkinPtr> scaled_;
};

}  // namespace kit
