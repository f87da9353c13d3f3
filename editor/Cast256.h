#pragma once
// CAST-256 deciphering of the user-interface description: block by block, no chaining.

#include <iosfwd>

#include "editor/Cast256Cipher.h"

// The 16 key bytes; without caller bytes, the build's description key.
class Cast256Key {
public:
    explicit Cast256Key(const unsigned char* key = nullptr);

    unsigned char m_aBytes[kCast256KeySize];
};

// Deciphers the whole input in 16-byte blocks; a final short block is completed with
// zero bytes first, so the output length is the input length rounded up to 16.
void decipherStream(const Cast256Key& key, std::istream& in, std::ostream& out);
