// The result code of an output file that could not be saved, the same in
// the table writers' and the vCard jobs' vocabularies: the user is told
// why when the reason is one they can mend.
#pragma once

#include <cstdint>

#include "foundation/files/FileHelpers.h"

namespace savecode {

constexpr int32_t kSaveFailed = 10;  // any other reason
constexpr int32_t kNoRoom = 21;      // the disk is full
constexpr int32_t kDenied = 22;      // the folder may not be written

inline int32_t CodeOf(WriteFailure failure) {
  return failure == WriteFailure::kNoRoom ? kNoRoom : failure == WriteFailure::kDenied ? kDenied : kSaveFailed;
}

}  // namespace savecode
