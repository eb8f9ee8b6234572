// Work that must not come over an open question: a job's result that ends
// while the close question or a busy tip is up waits until the dialog stack
// is empty, and then runs on the user-interface thread.
#pragma once

#include <functional>

// Runs task now when no modal dialog is open; otherwise once the last one has
// closed (tasks keep their order). User-interface thread only.
void RunAfterOpenDialogs(std::function<void()> task);
