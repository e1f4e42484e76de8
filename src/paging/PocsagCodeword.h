#pragma once
// The 32-bit codewords of a transmission, sent from the top bit down. Bit 31 tells an address
// (0) from a message (1), the next 20 bits carry it, the next 10 are the BCH(31,21) check bits of
// those 21 and the last makes the number of ones even.

#include <cstdint>

namespace pager {

inline constexpr std::uint32_t kFrameSyncCodeword = 0x7CD215D8;
inline constexpr std::uint32_t kIdleCodeword = 0x7A89C197;
// x^10 + x^9 + x^8 + x^6 + x^5 + x^3 + 1
inline constexpr std::uint32_t kBchGenerator = 0x769;

// The remainder of `data21` (the top 21 bits of a codeword, as a number) times x^10 divided by
// the generator.
std::uint32_t bchCheckBits(std::uint32_t data21);

// The whole codeword of `data21`: its check bits and its parity bit appended.
std::uint32_t codewordOf(std::uint32_t data21);

// The address codeword of `address` (its upper 18 bits; the lower 3 are its frame) with the
// function bits `function` (0-3).
std::uint32_t addressCodeword(std::uint32_t address, int function);

// A message codeword carrying the 20 bits `data20`, the first sent in its top bit.
std::uint32_t messageCodeword(std::uint32_t data20);

}  // namespace pager
