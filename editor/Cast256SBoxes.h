/*
 * Declares four constant tables of 256 words, one entry for each byte value.
 */
#pragma once

#include <cstdint>

extern const std::uint32_t kCast256S1[256];
extern const std::uint32_t kCast256S2[256];
extern const std::uint32_t kCast256S3[256];
extern const std::uint32_t kCast256S4[256];
