// SPDX-License-Identifier: MIT
// The powers of ten of the decimal scaling, shared by the number reader
// and the fixed-notation writer. Internal to the calculation: front ends
// use ReadNumber and WriteFixed instead.
#pragma once

#include "Extended.h"

namespace eolica {

/// The largest |n| + 1 ScaleByPowerOfTen takes: from this magnitude on
/// the reader gives infinity or zero outright, without scaling.
inline constexpr int kScaleLimit = 5120;

/// 10^n for n in 0..31: the extended value nearest to the exact power.
/// Example: PowerOfTen(1) is {false, 0x4002, 0xA000000000000000}.
Extended PowerOfTen(int n);

/// 10^(32k) for k in 0..15 (k = 0 gives 1), the nearest extended value.
/// Example: PowerOfTenBy32(1) is {false, 0x4069, 0x9DC5ADA82B70B59E}.
Extended PowerOfTenBy32(int k);

/// 10^(512k) for k in 0..9 (k = 0 gives 1), the nearest extended value.
/// Example: PowerOfTenBy512(1) is {false, 0x46A3, 0xE319A0AEA60E91C7}.
Extended PowerOfTenBy512(int k);

/// x × 10^n (n >= 0) or x / 10^-n (n < 0), with up to three factors applied
/// in this order: 10^(|n| mod 32), then 10^(32 × ((|n| div 32) mod 16)) when
/// not 1, then 10^(512 × (|n| div 512)) when not 1. Needs |n| < 5120
/// (asserted). Throws EOverflow as Multiply does.
/// Example: ScaleByPowerOfTen(15, -1) is the extended value nearest to 1.5.
Extended ScaleByPowerOfTen(Extended x, int n);

}  // namespace eolica
