/*
 * Sets up the one application object on first use, with the linked resources and the in-memory
 * provider registered on it.
 */
#include "tests/support/kit/KitTestEnv.h"

namespace kittest {

namespace {
struct Env {
  kit::SRenderFactoryGdi factory;
  kit::SResProviderPE pe;
  kit::SResProviderMem mem;
  kit::SApplication* app = nullptr;
};

Env& TheEnv() {
  // Kept on the heap and never freed, so no destructor runs at exit while other code may still use
  // it.
  static Env* env = [] {
    auto* e = new Env();
    e->app = new kit::SApplication(&e->factory, GetModuleHandleW(nullptr), u"KitTestHost");
    e->pe.Init(GetModuleHandleW(nullptr));
    // The providers are handed over by address, so they sit in the same lasting Env as the
    // application.
    e->app->AddResProvider(&e->pe, u"uidef:xml_init");
    e->app->AddResProvider(&e->mem, nullptr);
    return e;
  }();
  return *env;
}
}  // namespace

kit::SApplication& App() { return *TheEnv().app; }
kit::SResProviderMem& Mem() { return TheEnv().mem; }

void AddXml(const std::u16string& type, const std::u16string& name, const std::string& xml) {
  App();
  Mem().Add(type, name, xml);
}

std::string HostLayout(const std::string& hostAttrs, const std::string& rootAttrs, const std::string& body) {
  return "<SOUI " + hostAttrs + "><root " + rootAttrs + ">" + body + "</root></SOUI>";
}

}  // namespace kittest
