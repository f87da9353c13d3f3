// Build step: enciphers the user-interface description with CAST-256 in electronic
// codebook mode, the text completed with zero bytes to whole 16-byte blocks.
//   quarvel_encipher <32 hex digits of key> <input> <output>

#include "editor/Cast256Cipher.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = kCast256BlockSize;
constexpr std::size_t kKeyBytes = kCast256KeySize;

// Returns -1 for anything else, which cannot be confused with the digit 0.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parseKey(const std::string& text, unsigned char (&key)[kKeyBytes]) {
    // The exact length is checked first, which keeps the indexing below within the text.
    if (text.size() != 2 * kKeyBytes) return false;
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        const int high = hexDigit(text[2 * i]);
        const int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        // The first digit of a pair is the high half: "3f" gives 3 * 16 + 15 = 63. A bad digit
        // further on leaves the key partly filled, so the caller must not use it after a false
        // result.
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: quarvel_encipher <32 hex digits of key> <input> <output>\n";
        return 2;
    }
    unsigned char key[kKeyBytes];
    if (!parseKey(argv[1], key)) {
        std::cerr << "quarvel_encipher: the key must be 32 hexadecimal digits\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "quarvel_encipher: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::vector<unsigned char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The reader stops at the first zero byte: one inside the text would cut it short.
    if (std::memchr(text.data(), 0, text.size()) != nullptr) {
        std::cerr << "quarvel_encipher: " << argv[2] << " holds a zero byte\n";
        return 1;
    }
    text.resize((text.size() + kBlock - 1) / kBlock * kBlock, 0);

    std::uint32_t schedule[kCast256ScheduleWords];
    cast256SetKey(key, 8 * static_cast<int>(kKeyBytes), schedule);
    for (std::size_t offset = 0; offset < text.size(); offset += kBlock)
        cast256EncryptBlock(text.data() + offset, text.data() + offset, schedule);

    const std::string temporary = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
        if (!out) {
            std::cerr << "quarvel_encipher: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[3]) != 0) {
        std::remove(argv[3]);
        if (std::rename(temporary.c_str(), argv[3]) != 0) {
            std::cerr << "quarvel_encipher: cannot write " << argv[3] << "\n";
            return 1;
        }
    }
    return 0;
}
