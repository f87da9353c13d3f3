// Ours against a peer implementation: the build's encipher step and the editor's
// decipherer must each do exactly what the peer does.
#ifdef QUARVEL_HAVE_CRYPTOPP

#include "editor/Cast256.h"
#include "editor/Cast256SBoxes.h"

#include <crypto++/cast.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The peer keeps its S-boxes as a protected member, which a derived type may read.
struct PeerTables : CryptoPP::CAST {
    static const CryptoPP::word32 (&boxes())[8][256] { return S; }
};

// Takes the generator by reference, so successive calls continue one sequence. With the fixed
// seeds below, a failing trial comes back the same on each run.
std::vector<unsigned char> randomBytes(std::mt19937& random, std::size_t n) {
    std::vector<unsigned char> bytes(n);
    for (auto& b : bytes) b = static_cast<unsigned char>(random() & 0xFF);
    return bytes;
}

}  // namespace

TEST(Cast256Oracle, SBoxesEqualThePeers) {
    // The peer's array holds eight boxes; the four compared here are its first four, in the same
    // order.
    const std::uint32_t* ours[] = {kCast256S1, kCast256S2, kCast256S3, kCast256S4};
    for (int box = 0; box < 4; ++box) {
        for (int i = 0; i < 256; ++i) ASSERT_EQ(ours[box][i], PeerTables::boxes()[box][i]) << box << ":" << i;
    }
}

TEST(Cast256Oracle, BlocksUnderEveryKeyLengthDecipherAsThePeersDo) {
    std::mt19937 random(2612);
    for (int bits : {128, 160, 192, 224, 256}) {
        for (int trial = 0; trial < 50; ++trial) {
            // Key lengths are given in bits, so 128 to 256 bits become 16 to 32 bytes.
            const auto key = randomBytes(random, static_cast<std::size_t>(bits / 8));
            const auto plain = randomBytes(random, 16);
            unsigned char cipher[16];
            CryptoPP::CAST256::Encryption(key.data(), key.size()).ProcessBlock(plain.data(), cipher);

            std::uint32_t schedule[kCast256ScheduleWords];
            ASSERT_TRUE(cast256SetKey(key.data(), bits, schedule));
            unsigned char out[16];
            cast256DecryptBlock(cipher, out, schedule);
            ASSERT_EQ(std::vector<unsigned char>(out, out + 16), plain) << bits << " bits, trial " << trial;
        }
    }
}

TEST(Cast256Oracle, BlocksUnderEveryKeyLengthEncipherAsThePeersDo) {
    std::mt19937 random(1998);
    for (int bits : {128, 160, 192, 224, 256}) {
        for (int trial = 0; trial < 50; ++trial) {
            const auto key = randomBytes(random, static_cast<std::size_t>(bits / 8));
            const auto plain = randomBytes(random, 16);
            unsigned char expected[16];
            CryptoPP::CAST256::Encryption(key.data(), key.size()).ProcessBlock(plain.data(), expected);

            std::uint32_t schedule[kCast256ScheduleWords];
            ASSERT_TRUE(cast256SetKey(key.data(), bits, schedule));
            unsigned char out[16];
            cast256EncryptBlock(plain.data(), out, schedule);
            ASSERT_EQ(std::vector<unsigned char>(out, out + 16), std::vector<unsigned char>(expected, expected + 16))
                << bits << " bits, trial " << trial;
        }
    }
}

TEST(Cast256Oracle, StreamsOfEveryLengthClassComeBackWithZeroFill) {
    std::mt19937 random(144);
    // The lengths sit on and beside multiples of 16, where rounding and the last block could go
    // wrong.
    for (std::size_t length : {1u, 7u, 15u, 16u, 17u, 31u, 32u, 33u, 255u, 256u, 257u, 1000u, 4096u}) {
        const auto keyBytes = randomBytes(random, 16);
        std::vector<unsigned char> text = randomBytes(random, length);
        std::vector<unsigned char> padded = text;
        // Rounds up to whole blocks: 17 bytes become (17 + 15) / 16 * 16 = 32, and the added bytes
        // are zero.
        padded.resize((length + 15) / 16 * 16, 0);

        std::vector<unsigned char> cipher = padded;
        CryptoPP::CAST256::Encryption encryption(keyBytes.data(), 16);
        // Each block is enciphered in place and by itself, without chaining, because
        // decipherStream treats blocks as independent.
        for (std::size_t offset = 0; offset < cipher.size(); offset += 16) encryption.ProcessBlock(&cipher[offset]);

        std::istringstream in(std::string(cipher.begin(), cipher.end()));
        std::ostringstream out;
        decipherStream(Cast256Key(keyBytes.data()), in, out);
        const std::string result = out.str();
        // The padding was enciphered along with the text, so it must come back too.
        ASSERT_EQ(std::vector<unsigned char>(result.begin(), result.end()), padded) << length;
    }
}

#endif
