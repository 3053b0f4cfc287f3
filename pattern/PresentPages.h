#pragma once

#include <cstddef>

// Makes the whole pages inside the block present and writable in one request to the kernel.
// Touched one by one, the 330 pages of a 737 × 457 surface fault one by one on its first fill,
// milliseconds on a virtual machine. Where the kernel cannot (before Linux 5.14), the pages fault
// in when first written, as they would have.
void MakePagesPresent(void* block, std::size_t bytes);
