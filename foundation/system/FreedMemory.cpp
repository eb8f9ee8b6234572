/*
 * Trims the C heap through malloc_trim, keeping no padding at its top.
 */
#include "foundation/system/FreedMemory.h"

#include "platform/core/LinuxHeadersBegin.h"
#include <malloc.h>
#include "platform/core/LinuxHeadersEnd.h"

void ReturnFreedMemory() { malloc_trim(0); }
