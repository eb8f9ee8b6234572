/*
 * Starts a Unix program without a shell, polls until it ends or its time is up, and reduces the
 * outcome to a UnixRun. The two shorter helpers build on that and count only exit status 0 as
 * success.
 */
#include "tests/support/UnixCommand.h"

#include "platform/core/UnixPath.h"
#include "platform/core/UnixSpawn.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include "platform/core/LinuxHeadersEnd.h"

extern char** environ;

namespace testsupport {

UnixRun RunUnixProgram(std::vector<std::string> args, const std::string& log_path, int timeout_s) {
  std::vector<char*> argv;
  // The pointers lead into args, which must stay unchanged until the spawn. posix_spawn does not
  // search PATH, so the first argument has to be a path.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (log_path.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  // Comes after descriptor 1 is opened, so that errors go to the same place as output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attr;
  InitUnixSpawnAttributes(attr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (failed) return UnixRun::kNotStarted;
  int status = 0;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    // One poll takes about 10 ms, so 30 seconds are 3000 polls.
    if (waited >= timeout_s * 100) {
      // The negative number signals the whole process group; the waitpid after it reaps the child.
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      return UnixRun::kFailed;
    }
    usleep(10 * 1000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? UnixRun::kDone : UnixRun::kFailed;
}

bool RunUnixCommand(std::vector<std::string> args) {
  return RunUnixProgram(std::move(args), "", 30) == UnixRun::kDone;
}

bool ResizeFromUnix(const std::u16string& path, unsigned long long size) {
  return RunUnixCommand({"/usr/bin/truncate", "-s", std::to_string(size), ToUnixPath(path)});
}

}  // namespace testsupport
