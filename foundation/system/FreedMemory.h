// Memory the program freed goes back to the system: the C heap keeps what
// was freed below its top and in the worker threads' own heaps for later
// allocations, so after a big table is let go the program would still hold
// most of it.
#pragma once

// Hands every free page of every heap back to the system.
void ReturnFreedMemory();
