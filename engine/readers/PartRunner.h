// How a reader hands the parts of a big text to several threads: the runner
// runs task(0) ... task(count - 1), each once, in any order, possibly at the
// same time, and returns when all have ended.
#pragma once

#include <cstddef>
#include <functional>

using PartRunner = std::function<void(size_t count, const std::function<void(size_t)>& task)>;
