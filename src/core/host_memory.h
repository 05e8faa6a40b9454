// What the host can do for the machine's largest blocks of memory; defined by the host, and absent (null) in
// a program without it.
#pragma once

#include <cstddef>

// Called on a fresh block before it is first touched. A host may back it with large pages: filling a ROM
// region of tens of megabytes then takes a few hundred page faults instead of tens of thousands.
void host_large_block_hint(void* base, size_t length);
