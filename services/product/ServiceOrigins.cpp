/*
 * Reduces four service addresses to their distinct trusted origins; the two page addresses are
 * loaded again on each call, the other two come from the account service.
 */
#include "services/product/ServiceOrigins.h"

#include <algorithm>

#include "foundation/net/WebUrl.h"
#include "services/product/ProductSettings.h"
#include "services/usersvc/UserSvcMgr.h"

std::vector<std::u16string> ServiceOrigins() {
  const UserSvcProductValues& values = CUserSvcMgr::GetInstance()->GetProductValues();
  const ProductPages pages = LoadProductPages(ProductSettingsPath());
  std::vector<std::u16string> origins;
  for (const std::u16string* url :
       {&values.app_service_url, &values.web_manager_url, &pages.ad_service_url, &pages.support_site_url}) {
    // Only https (or this machine) is trusted, whoever gave the address.
    const std::u16string origin = IsTrustedServiceUrl(*url) ? WebOrigin(*url) : std::u16string();
    // A refused address arrives here empty and is skipped; of equal origins the first keeps its
    // place.
    if (!origin.empty() && std::find(origins.begin(), origins.end(), origin) == origins.end())
      origins.push_back(origin);
  }
  return origins;
}
