// Element events. An event goes to the element's own subscribers first and,
// when none handled it and it bubbles, to the host's event hook. A command
// (10000) is raised when a press and the release that follows it are on the
// same element.
#pragma once

#include <functional>
#include <string>

namespace kit {

class SWindow;

enum EventId {
  EVT_CMD = 10000,
  EVT_STATECHANGED = 10001,
  EVT_VISIBLECHANGED = 10002,
  EVT_MOUSE_HOVER = 10003,
  EVT_MOUSE_LEAVE = 10004,
};

struct EventArgs {
  EventArgs(SWindow* sender, int id);
  virtual ~EventArgs() = default;
  int GetID() const { return id; }

  SWindow* sender;
  int idFrom = 0;
  std::u16string nameFrom;
  int id;
  int handled = 0;  // how many handlers took it
  bool bubbleUp = true;
};

struct EventCmd : EventArgs {
  explicit EventCmd(SWindow* sender) : EventArgs(sender, EVT_CMD) {}
};

struct EventStateChanged : EventArgs {
  EventStateChanged(SWindow* sender, unsigned oldState, unsigned newState)
      : EventArgs(sender, EVT_STATECHANGED), oldState(oldState), newState(newState) {}
  unsigned oldState, newState;
};

// A handler returns true when it handled the event.
using EventHandler = std::function<bool(EventArgs*)>;

}  // namespace kit
