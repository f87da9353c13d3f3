#include "editor/Cast256.h"

#include "editor/DescriptionKey.h"

#include <cstring>
#include <istream>
#include <ostream>

// Copies kCast256KeySize bytes, so a key that is passed in must have that many; null selects the
// built-in key.
Cast256Key::Cast256Key(const unsigned char* key) {
    std::memcpy(m_aBytes, key != nullptr ? key : kDescriptionKey, kCast256KeySize);
}

void decipherStream(const Cast256Key& key, std::istream& in, std::ostream& out) {
    std::uint32_t schedule[kCast256ScheduleWords];
    cast256SetKey(key.m_aBytes, 128, schedule);
    for (;;) {
        // Cleared on each pass, so a short last block is filled up with zeros. Output comes in
        // whole blocks: 20 bytes of input give 32 bytes of output.
        char block[kCast256BlockSize] = {};
        in.read(block, kCast256BlockSize);
        const std::streamsize n = in.gcount();
        // Ends an empty input, or one that stops on a block boundary, without writing an extra
        // block.
        if (n <= 0) return;
        auto* bytes = reinterpret_cast<unsigned char*>(block);
        cast256DecryptBlock(bytes, bytes, schedule);
        out.write(block, kCast256BlockSize);
        if (n != kCast256BlockSize) return;
    }
}
