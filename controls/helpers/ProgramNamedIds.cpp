#include "controls/helpers/ProgramNamedIds.h"

#include <vector>

#include "names/WidgetNames.h"
#include "platform/kit/SApplication.h"

void InitProgramNamedIds(kit::SApplication& app) {
  // The kit keeps names in fixed slots; the name tables' test checks that
  // every name fits, so the bounded copy never cuts one.
  std::vector<kit::SNamedID> ids(names::NamedIdCount());
  for (size_t i = 0; i < ids.size(); ++i) {
    const names::NamedId& from = names::NamedIdTable()[i];
    size_t n = 0;
    for (; from.name[n] && n + 1 < std::size(ids[i].name); ++n) ids[i].name[n] = from.name[n];
    ids[i].name[n] = u'\0';
    ids[i].id = from.id;
  }
  app.InitXmlNamedID(ids.data(), int(ids.size()), true);
}
