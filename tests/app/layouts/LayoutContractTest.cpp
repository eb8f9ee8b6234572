// The layout contract: every layout in the program's resources is in the
// resource-name table, loads through the kit, uses only element classes the
// program registers and names its elements only with widget-table names.
#include <set>
#include <string>
#include <vector>

#include "app/startup/ProgramClasses.h"
#include "controls/helpers/ProgramNamedIds.h"
#include "controls/widgets/Registration.h"
#include "names/ResourceNames.h"
#include "names/WidgetNames.h"
#include "platform/kit/SHostWnd.h"
#include "tests/support/GTest.h"
#include "tests/support/kit/KitTestEnv.h"

namespace {

kit::SApplication& App() {
  static kit::SApplication* app = [] {
    kit::SApplication& a = kittest::App();
    InitProgramNamedIds(a);
    RegisterProgramControls(a);
    // What start-up registers beyond the controls (the tray element's place),
    // without the web engine.
    RegisterProgramClasses(a, {});
    return &a;
  }();
  return *app;
}

bool IsLayoutType(const std::u16string& type) { return type == u"LAYOUT" || type == u"LAYOUTGLOBAL"; }

// "TYPE:name" of every layout the resource-name table lists.
std::set<std::u16string> TableLayouts() {
  std::set<std::u16string> out;
  auto* entries = reinterpret_cast<const char16_t* const*>(&names::ResourceNames);
  for (size_t i = 0; i < sizeof(names::ResourceNames) / sizeof(const char16_t*); ++i) {
    std::u16string id = entries[i];
    size_t colon = id.find(u':');
    if (colon != std::u16string::npos && IsLayoutType(id.substr(0, colon))) out.insert(id);
  }
  return out;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR type, LPWSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name)) return TRUE;
  auto* out = reinterpret_cast<std::vector<std::u16string>*>(param);
  out->push_back(std::u16string(type) + u":" + std::u16string(name));
  return TRUE;
}

// "TYPE:name" of every layout compiled into the program, as the resource
// index spells it.
std::vector<std::u16string> ModuleLayouts() {
  std::vector<std::u16string> out;
  for (const char16_t* type : {u"LAYOUT", u"LAYOUTGLOBAL"})
    EnumResourceNamesW(GetModuleHandleW(nullptr), type, &CollectName, reinterpret_cast<LONG_PTR>(&out));
  return out;
}

// The table entry that names the same resource (names are case-insensitive).
std::u16string InTable(const std::u16string& id) {
  for (const std::u16string& t : TableLayouts())
    if (kit::EqualsNoCase(t, id)) return t;
  return {};
}

bool IsStructureTag(std::string_view tag) {
  return tag == "SOUI" || tag == "root" || tag == "include" || tag == "template";
}

// Data a control reads from its own children (a combo's rows and list
// style, a header's columns): no elements inside.
bool IsControlData(std::string_view tag) { return tag == "items" || tag == "liststyle"; }

// Element names and classes of a layout, its themeStyle left out.
void Walk(pugi::xml_node node, std::vector<std::string>& problems) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    std::string tag = child.name();
    if (tag == "themeStyle" || IsControlData(tag)) continue;
    if (!IsStructureTag(tag)) {
      if (!App().HasClass(kit::FromUtf8(tag), kit::ObjType::kWindow)) problems.push_back("unknown class " + tag);
      std::string name = child.attribute("name").value();
      if (!name.empty() && App().Name2ID(kit::FromUtf8(name)) == 0) problems.push_back("unknown name " + name);
    }
    Walk(child, problems);
  }
}

TEST(LayoutContract, EveryLayoutIsInTheResourceTable) {
  App();
  std::vector<std::u16string> layouts = ModuleLayouts();
  ASSERT_FALSE(layouts.empty());
  for (const std::u16string& id : layouts)
    EXPECT_FALSE(InTable(id).empty()) << std::string(id.begin(), id.end()) << " is not in ResourceNames";
}

TEST(LayoutContract, EveryLayoutLoadsWithKnownClassesAndNames) {
  App();
  kittest::AddXml(u"LAYOUT", u"contract_part_host",
                  kittest::HostLayout("size='400,300'", "", "<part name='part_caption' size='-2,-2'/>"));
  for (const std::u16string& id : ModuleLayouts()) {
    std::string label(id.begin(), id.end());
    pugi::xml_document doc;
    ASSERT_TRUE(App().LoadXmlDoc(doc, InTable(id))) << label;
    std::vector<std::string> problems;
    Walk(doc, problems);
    for (const std::string& p : problems) ADD_FAILURE() << label << ": " << p;
    if (doc.child("SOUI")) {
      kit::SHostWnd host(id.c_str());
      EXPECT_NE(host.Create(), nullptr) << label;
      EXPECT_GT(host.GetRoot()->GetChildrenCount(), 0u) << label;
    } else {
      // A part layout: its include node becomes a part element's children.
      ASSERT_TRUE(doc.child("include")) << label << " has neither SOUI nor include";
      kit::SHostWnd host(u"LAYOUT:contract_part_host");
      ASSERT_NE(host.Create(), nullptr) << label;
      kit::SWindow* part = host.FindChildByName(names::WidgetNames.part_caption);
      ASSERT_NE(part, nullptr);
      part->SetAttribute(u"src", id, false);
      EXPECT_GT(part->GetChildrenCount(), 0u) << label;
    }
  }
}

}  // namespace
