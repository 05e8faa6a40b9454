// Large pages for the machine's largest blocks, where the system lends them on request.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "core/host_memory.h"

void host_large_block_hint(void* base, size_t length) {
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) return;
    const uintptr_t page = static_cast<uintptr_t>(page_size);
    const uintptr_t start = (reinterpret_cast<uintptr_t>(base) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(base) + length) & ~(page - 1);
    // Only advice: a system without large pages for anonymous memory refuses it, and nothing changes.
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}
