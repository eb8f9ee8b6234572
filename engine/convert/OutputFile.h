// Writes a job's output file so that no half-written file is ever left: the
// bytes go to a temporary file beside the target, which is renamed into
// place only when complete.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

enum class OutputWrite { kWritten, kFailed, kCancelled };

// Replaces path with bytes. On failure, or when cancel (may be null) is set
// before the rename, the temporary file is removed and an existing target
// stays as it was.
OutputWrite WriteOutputFile(const std::u16string& path, std::string_view bytes, const std::atomic<bool>* cancel);
