// Opening web addresses in the user's browser, through the shell seam.
// Only http and https addresses are ever opened; anything else (a file, a
// program, another scheme) is refused.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "foundation/net/WebUrl.h"

// The built-in product page, used when the service configuration has none.
extern const char16_t kDefaultProductPageUrl[];

// An empty url is replaced by the default. False when the address is not a
// web address or the shell cannot open it.
bool OpenUrlOrDefault(HWND owner, const std::u16string& url, const std::u16string& defaultUrl);
// Opens the product page named by the service configuration (or the
// built-in one).
bool OpenProductPage(HWND owner);
// Where the product page URL comes from; the service layer sets it. Returns
// the source it replaces; an empty source gives the built-in page.
using ProductPageUrlSource = std::function<std::u16string()>;
ProductPageUrlSource SetProductPageUrlSource(ProductPageUrlSource source);
