// Starting a Unix program from a Wine process: Wine blocks and catches
// signals the program needs, so it gets an empty mask, default handlers and
// a process group of its own (to end it with all its children).
#pragma once

#include "platform/core/LinuxHeadersBegin.h"
#include <signal.h>
#include <spawn.h>
#include "platform/core/LinuxHeadersEnd.h"

inline void InitUnixSpawnAttributes(posix_spawnattr_t& attr) {
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
}
