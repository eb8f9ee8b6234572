#include "platform/modules/node/EngineProcess.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "platform/core/LinuxHeadersEnd.h"
#include "platform/core/UnixSpawn.h"

extern char** environ;

namespace node {
namespace {

// What the Wine process carries for itself is no business of the browser.
bool KeptVariable(const char* entry) {
  static const char* const kDropped[] = {"WINE", "LD_PRELOAD", "LD_LIBRARY_PATH", "DISPLAY", "WAYLAND_DISPLAY"};
  for (const char* prefix : kDropped)
    if (strncmp(entry, prefix, strlen(prefix)) == 0) return false;
  return true;
}

void SleepMs(unsigned ms) {
  timespec t{time_t(ms / 1000), long(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

}  // namespace

EngineProcess::~EngineProcess() {
  Stop(0);
  CloseReadSide();
}

void EngineProcess::CloseReadSide() {
  if (from_engine_ >= 0) close(from_engine_);
  from_engine_ = -1;
}

bool EngineProcess::Start(const std::string& exe, const std::string& profile, const std::string& host_rules) {
  if (Running() || exe.empty() || access(exe.c_str(), X_OK) != 0) return false;
  int in[2], out[2];  // in: we write, the engine reads; out: the reverse
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return false;
  }
  std::vector<std::string> args = {exe,
                                   "--headless",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profile,
                                   "--disable-background-networking",
                                   "--disable-client-side-phishing-detection",
                                   "--disable-domain-reliability",
                                   "--disable-breakpad",
                                   "--no-pings",
                                   "--safebrowsing-disable-auto-update",
                                   // The address bar's pop-ups are pages of the browser's own that
                                   // it would render at start, though headless shows none.
                                   "--disable-features=OptimizationHints,Translate,MediaRouter,"
                                   "AutofillServerCommunication,CertificateTransparencyComponentUpdater,"
                                   "WebUIOmniboxPopup,WebUIOmniboxAimPopup,NetworkServiceSandbox",
                                   // Each process of its own loads and links the whole browser
                                   // again, which is most of what its start costs: the network
                                   // service and the (software) painting run in the browser's.
                                   "--enable-features=NetworkServiceInProcess2",
                                   "--in-process-gpu",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--disable-default-apps",
                                   "--disable-extensions",
                                   "--no-first-run",
                                   "--no-default-browser-check",
                                   "--disable-gpu",
                                   "--hide-scrollbars",
                                   "--mute-audio",
                                   "--host-resolver-rules=" + host_rules,
                                   // No first tab: the views make their own pages.
                                   "--no-startup-window"};
  // The sandbox cannot run as root; any other user keeps it.
  if (geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; e && *e; ++e)
    if (KeptVariable(*e)) env.push_back(*e);
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, in[0], 3);
  posix_spawn_file_actions_adddup2(&actions, out[1], 4);
  // Nothing else of the Wine process reaches the browser.
  posix_spawn_file_actions_addclosefrom_np(&actions, 5);
  posix_spawnattr_t attr;
  InitUnixSpawnAttributes(attr);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, exe.c_str(), &actions, &attr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(in[0]);
  close(out[1]);
  if (failed) {
    close(in[1]);
    close(out[0]);
    return false;
  }
  // Only the dynamic loader has run yet: the browser's helpers come later.
  kill(pid, SIGSTOP);
  pid_ = pid;
  to_engine_ = in[1];
  from_engine_ = out[0];
  return true;
}

void EngineProcess::Release() {
  if (pid_ > 0) kill(-pid_, SIGCONT);
}

bool EngineProcess::Write(const std::string& bytes) {
  size_t done = 0;
  while (to_engine_ >= 0 && done < bytes.size()) {
    ssize_t n = write(to_engine_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return to_engine_ >= 0;
}

long EngineProcess::Read(char* buffer, unsigned long size) {
  while (from_engine_ >= 0) {
    ssize_t n = read(from_engine_, buffer, size);
    if (n < 0 && errno == EINTR) continue;
    return n < 0 ? 0 : long(n);
  }
  return 0;
}

void EngineProcess::CloseWriteSide() {
  if (to_engine_ >= 0) close(to_engine_);
  to_engine_ = -1;
}

void EngineProcess::Stop(unsigned wait_ms) {
  CloseWriteSide();
  if (pid_ > 0) {
    int status = 0;
    bool ended = false;
    for (unsigned waited = 0; waited <= wait_ms && !ended; waited += 20) {
      pid_t r = waitpid(pid_, &status, WNOHANG);
      ended = r == pid_ || (r < 0 && errno == ECHILD);
      if (!ended && wait_ms) SleepMs(20);
    }
    if (!ended) {
      kill(-pid_, SIGKILL);  // its whole group: the browser's helpers too
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = 0;
  }
  // The reading thread sees the end once the write side is gone.
}

}  // namespace node
