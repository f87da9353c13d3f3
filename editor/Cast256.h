#pragma once
// CAST-256 deciphering of the user-interface description: block by block, no chaining.

#include <cstdint>
#include <iosfwd>

constexpr int kCast256BlockSize = 16;
constexpr int kCast256KeySize = 16;
constexpr int kCast256ScheduleWords = 96;

// The 16 key bytes; without caller bytes, the build's description key.
class Cast256Key {
public:
    explicit Cast256Key(const unsigned char* key = nullptr);

    unsigned char m_aBytes[kCast256KeySize];
};

// Eight words per quad-round: the four rotation subkeys (only their low five bits count),
// then the four masking subkeys.
// Valid key lengths are 128, 160, 192, 224 and 256 bits; any other leaves the schedule
// untouched and answers false.
bool cast256SetKey(const unsigned char* key, int keyBits, std::uint32_t schedule[kCast256ScheduleWords]);

// In and out may be the same block.
void cast256DecryptBlock(const unsigned char* in, unsigned char* out,
                         const std::uint32_t schedule[kCast256ScheduleWords]);

// Deciphers the whole input in 16-byte blocks; a final short block is completed with
// zero bytes first, so the output length is the input length rounded up to 16.
void decipherStream(const Cast256Key& key, std::istream& in, std::ostream& out);
