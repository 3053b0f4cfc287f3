#include "PresentPages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

void MakePagesPresent(void* block, std::size_t bytes) {
    const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Only the pages wholly inside the block: the ones it shares belong to other blocks too.
    const std::uintptr_t first = (start + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t end = (start + bytes) / pageSize * pageSize;
    if (first < end)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}
