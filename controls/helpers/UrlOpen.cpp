/*
 * Chooses between a configured address and a default, and passes the choice to the shell only
 * after IsWebUrl accepts it.
 */
#include "controls/helpers/UrlOpen.h"

#include "platform/core/Seams.h"

const char16_t kDefaultProductPageUrl[] = u"https://www.zavro.cn/vcf";

namespace {
ProductPageUrlSource& Source() {
  // Never freed, so it stays usable while other statics are destroyed at exit.
  static auto* source = new ProductPageUrlSource();
  return *source;
}
}  // namespace

bool OpenUrlOrDefault(HWND owner, const std::u16string& url, const std::u16string& defaultUrl) {
  const std::u16string& target = url.empty() ? defaultUrl : url;
  if (!IsWebUrl(target)) return false;
  // The shell reports success as a value above 32.
  return seams::ShellExecuteOpen(owner, u"open", target, u"", u"", SW_SHOWNORMAL) > 32;
}

bool OpenProductPage(HWND owner) {
  // Calling an empty std::function would throw, hence the test first.
  std::u16string url = Source() ? Source()() : std::u16string();
  return OpenUrlOrDefault(owner, url, kDefaultProductPageUrl);
}

ProductPageUrlSource SetProductPageUrlSource(ProductPageUrlSource source) {
  ProductPageUrlSource old = std::move(Source());
  Source() = std::move(source);
  return old;
}
