#include "app/dialogs/common/CustomerService.h"

#include "app/dialogs/common/DialogText.h"
#include "services/usersvc/UserSvcMgr.h"

bool OpenCustomerService(const std::u16string& sourceTag) {
  // Only an instance start-up made: making one here would load the module.
  CUserSvcMgr* svc = CUserSvcMgr::GetExistingInstance();
  IUserSvcUrl* url = svc ? svc->GetUrlService() : nullptr;
  if (!url) return false;
  url->OpenPage(DlgText(u"title"), sourceTag, 0, DlgText(u"app_web_base_url"));
  return true;
}
