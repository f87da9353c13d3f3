#pragma once
// CAST-256 (RFC 2612) on single 16-byte blocks: the key schedule and both directions.

#include <cstdint>

constexpr int kCast256BlockSize = 16;
constexpr int kCast256KeySize = 16;
constexpr int kCast256ScheduleWords = 96;

// Eight words per quad-round: the four rotation subkeys (only their low five bits count),
// then the four masking subkeys.
// Valid key lengths are 128, 160, 192, 224 and 256 bits; any other leaves the schedule
// untouched and answers false.
bool cast256SetKey(const unsigned char* key, int keyBits, std::uint32_t schedule[kCast256ScheduleWords]);

// In and out may be the same block.
void cast256EncryptBlock(const unsigned char* in, unsigned char* out,
                         const std::uint32_t schedule[kCast256ScheduleWords]);
void cast256DecryptBlock(const unsigned char* in, unsigned char* out,
                         const std::uint32_t schedule[kCast256ScheduleWords]);
