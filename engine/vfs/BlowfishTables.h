#pragma once
// The published Blowfish start tables (hexadecimal digits of pi).

#include <cstdint>

namespace Vorn {

extern const std::uint32_t kBlowfishInitialP[18];
extern const std::uint32_t kBlowfishInitialS[4][256];

} // namespace Vorn
