// CAST-256 (RFC 2612) on single 16-byte blocks: the key schedule and both directions. It
// needs nothing beyond the S-boxes, so the build-time encipher tool compiles it too.

#include "editor/Cast256Cipher.h"

#include "editor/Cast256SBoxes.h"

namespace {

inline std::uint32_t rotl(std::uint32_t x, std::uint32_t r) {
    r &= 31u;
    return r == 0 ? x : (x << r) | (x >> (32u - r));
}

inline std::uint32_t sboxes1(std::uint32_t i) {
    return ((kCast256S1[i >> 24] ^ kCast256S2[(i >> 16) & 0xFF]) - kCast256S3[(i >> 8) & 0xFF]) + kCast256S4[i & 0xFF];
}
inline std::uint32_t sboxes2(std::uint32_t i) {
    return ((kCast256S1[i >> 24] - kCast256S2[(i >> 16) & 0xFF]) + kCast256S3[(i >> 8) & 0xFF]) ^ kCast256S4[i & 0xFF];
}
inline std::uint32_t sboxes3(std::uint32_t i) {
    return ((kCast256S1[i >> 24] + kCast256S2[(i >> 16) & 0xFF]) ^ kCast256S3[(i >> 8) & 0xFF]) - kCast256S4[i & 0xFF];
}

inline std::uint32_t f1(std::uint32_t d, std::uint32_t kr, std::uint32_t km) { return sboxes1(rotl(km + d, kr)); }
inline std::uint32_t f2(std::uint32_t d, std::uint32_t kr, std::uint32_t km) { return sboxes2(rotl(km ^ d, kr)); }
inline std::uint32_t f3(std::uint32_t d, std::uint32_t kr, std::uint32_t km) { return sboxes3(rotl(km - d, kr)); }

inline std::uint32_t loadBigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
inline void storeBigEndian(std::uint32_t w, unsigned char* p) {
    p[0] = static_cast<unsigned char>(w >> 24);
    p[1] = static_cast<unsigned char>(w >> 16);
    p[2] = static_cast<unsigned char>(w >> 8);
    p[3] = static_cast<unsigned char>(w);
}

}  // namespace

bool cast256SetKey(const unsigned char* key, int keyBits, std::uint32_t schedule[kCast256ScheduleWords]) {
    if (key == nullptr || keyBits < 128 || keyBits > 256 || keyBits % 32 != 0) return false;
    std::uint32_t k[8] = {};
    for (int i = 0; i < keyBits / 32; ++i) k[i] = loadBigEndian(key + 4 * i);
    std::uint32_t& a = k[0];
    std::uint32_t& b = k[1];
    std::uint32_t& c = k[2];
    std::uint32_t& d = k[3];
    std::uint32_t& e = k[4];
    std::uint32_t& f = k[5];
    std::uint32_t& g = k[6];
    std::uint32_t& h = k[7];

    std::uint32_t cm = 0x5A827999u;
    std::uint32_t cr = 19;
    std::uint32_t tm[8];
    std::uint32_t tr[8];
    for (int i = 0; i < 12; ++i) {
        for (int octave = 0; octave < 2; ++octave) {
            for (int j = 0; j < 8; ++j) {
                tm[j] = cm;
                cm += 0x6ED9EBA1u;
                tr[j] = cr;
                cr = (cr + 17u) & 31u;
            }
            g ^= f1(h, tr[0], tm[0]);
            f ^= f2(g, tr[1], tm[1]);
            e ^= f3(f, tr[2], tm[2]);
            d ^= f1(e, tr[3], tm[3]);
            c ^= f2(d, tr[4], tm[4]);
            b ^= f3(c, tr[5], tm[5]);
            a ^= f1(b, tr[6], tm[6]);
            h ^= f2(a, tr[7], tm[7]);
        }
        std::uint32_t* round = schedule + 8 * i;
        round[0] = a;
        round[1] = c;
        round[2] = e;
        round[3] = g;
        round[4] = h;
        round[5] = f;
        round[6] = d;
        round[7] = b;
    }
    return true;
}

namespace {

// A block as four big-endian words, and the two kinds of quad-round on it with the
// subkeys of quad-round i: Q, and QBAR (Q's steps in reverse order), each its own inverse
// when run backwards.
struct Block {
    std::uint32_t a, b, c, d;
};

Block loadBlock(const unsigned char* in) {
    return {loadBigEndian(in), loadBigEndian(in + 4), loadBigEndian(in + 8), loadBigEndian(in + 12)};
}

void storeBlock(const Block& x, unsigned char* out) {
    storeBigEndian(x.a, out);
    storeBigEndian(x.b, out + 4);
    storeBigEndian(x.c, out + 8);
    storeBigEndian(x.d, out + 12);
}

void quadRound(Block& x, const std::uint32_t schedule[kCast256ScheduleWords], int i) {
    const std::uint32_t* kr = schedule + 8 * i;
    const std::uint32_t* km = kr + 4;
    x.c ^= f1(x.d, kr[0], km[0]);
    x.b ^= f2(x.c, kr[1], km[1]);
    x.a ^= f3(x.b, kr[2], km[2]);
    x.d ^= f1(x.a, kr[3], km[3]);
}

void inverseQuadRound(Block& x, const std::uint32_t schedule[kCast256ScheduleWords], int i) {
    const std::uint32_t* kr = schedule + 8 * i;
    const std::uint32_t* km = kr + 4;
    x.d ^= f1(x.a, kr[3], km[3]);
    x.a ^= f3(x.b, kr[2], km[2]);
    x.b ^= f2(x.c, kr[1], km[1]);
    x.c ^= f1(x.d, kr[0], km[0]);
}

}  // namespace

void cast256EncryptBlock(const unsigned char* in, unsigned char* out,
                         const std::uint32_t schedule[kCast256ScheduleWords]) {
    Block x = loadBlock(in);
    for (int i = 0; i < 6; ++i) quadRound(x, schedule, i);
    for (int i = 6; i < 12; ++i) inverseQuadRound(x, schedule, i);
    storeBlock(x, out);
}

void cast256DecryptBlock(const unsigned char* in, unsigned char* out,
                         const std::uint32_t schedule[kCast256ScheduleWords]) {
    // Undoes the encryption: its rounds backwards, each kind run in reverse.
    Block x = loadBlock(in);
    for (int i = 11; i >= 6; --i) quadRound(x, schedule, i);
    for (int i = 5; i >= 0; --i) inverseQuadRound(x, schedule, i);
    storeBlock(x, out);
}
