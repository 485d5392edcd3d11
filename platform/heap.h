#pragma once

namespace platform {

// Keeps the memory the program frees for its next use instead of handing it back to the
// system. The account window computes a large account anew on every edit, into arrays of
// megabytes; handed back each time, every edit would pay the system again for fresh pages, one
// fault per page, which on a large account costs many times the computation itself. Call it
// once, first thing in main.
void keepFreedMemory();

}  // namespace platform
