// The engine's browser process: Debian's chromium, started headless with the
// DevTools protocol on two anonymous pipes (its descriptors 3 and 4). It is
// spawned straight from this Winelib module as a Unix process, so the pipe
// is private to the two processes: no port is opened that another local
// program could reach, and no helper program is needed.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace node {

class EngineProcess {
 public:
  EngineProcess() = default;
  ~EngineProcess();  // kills the process if it still runs
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // exe: a Unix path; profile: the Unix path of the profile folder;
  // host_rules: the browser's host-resolver rules. False when the program is
  // missing or could not be spawned. The process is made held (stopped):
  // its start, heavy on the whole machine, waits for Release. Should this
  // process end first, the held group is orphaned, and the system sends it
  // SIGHUP and SIGCONT, which end it.
  bool Start(const std::string& exe, const std::string& profile, const std::string& host_rules);
  // Lets a held process run.
  void Release();
  bool Running() const { return pid_ > 0; }

  // Blocking pipe I/O on the protocol pipes; false once a pipe is closed.
  bool Write(const std::string& bytes);
  // Reads what is there (waiting for at least one byte); 0 at end.
  long Read(char* buffer, unsigned long size);
  // Closes the write side: the browser ends when it sees it. Writes fail
  // from then on.
  void CloseWriteSide();
  // Closes the write side, waits up to wait_ms for the process to end by
  // itself, then kills it.
  void Stop(unsigned wait_ms);
  // Closes the read side; only once no thread reads any more.
  void CloseReadSide();

 private:
  std::atomic<int> pid_{0};  // Release runs on the engine's thread
  int to_engine_ = -1;
  int from_engine_ = -1;
};

}  // namespace node
