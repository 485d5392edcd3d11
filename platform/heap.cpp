#include "platform/heap.h"

// Any C library header says which C library this is; without one, __GLIBC__ is not yet defined
// and the settings below would silently not be made.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks up to 32 MiB come from the heap rather than from a mapping of their own, and the
    // heap's free top is kept up to 256 MiB. What the program has once used it keeps; what it
    // never used it never takes.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace platform
