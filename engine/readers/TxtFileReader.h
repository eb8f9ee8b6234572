// The .txt reader of the TXT-to-vCard page: the file decoded whole into
// wide text, its charset found (a UTF-8 file straight, anything else through
// UTF-16LE); it is cut into cells only at conversion (TxtTableReader.h).
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "engine/readers/LoadResult.h"

// kCannotOpen for a file that cannot be read, kEmpty for one of no bytes,
// kCharsetFailed when its bytes decode to no text, kCancelled on the cancel
// flag; text unchanged but on kOk. step is called as each of the three
// stages after the check ends: read, decode, widen.
LoadResult ReadTxtFile(const std::u16string& path, const std::atomic<bool>& cancel, const std::function<void()>& step,
                    std::u16string& text);
