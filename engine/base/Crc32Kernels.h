#pragma once
// The two ways the CRC-32 register is advanced: a portable slicing-by-8 table walk, and carry-less multiply
// folding where the processor has it. Internal to the base library; Crc32 chooses between them.

#include <cstddef>
#include <cstdint>

namespace Vorn::Crc32Kernels {

uint32_t UpdateTable(uint32_t state, const unsigned char* data, std::size_t length);
// True when UpdateFolded may be called on this processor.
bool HasFolding();
// Any length; below one 64-byte block it hands over to the table walk.
uint32_t UpdateFolded(uint32_t state, const unsigned char* data, std::size_t length);

} // namespace Vorn::Crc32Kernels
