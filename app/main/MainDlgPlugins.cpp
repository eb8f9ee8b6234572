/*
 * Holds the one set of plug-ins, made on first use and never destroyed, so it stays usable during
 * exit.
 */
#include "app/main/MainDlgPlugins.h"

namespace {
MainDlgPlugins& Plugins() {
  static auto* plugins = new MainDlgPlugins;
  return *plugins;
}
}  // namespace

MainDlgPlugins SetMainDlgPlugins(MainDlgPlugins plugins) {
  MainDlgPlugins old = std::move(Plugins());
  Plugins() = std::move(plugins);
  return old;
}

const MainDlgPlugins& GetMainDlgPlugins() { return Plugins(); }
