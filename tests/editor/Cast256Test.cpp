#include "editor/Cast256.h"
#include "editor/Cast256SBoxes.h"
#include "editor/DescriptionKey.h"

#include "tests/editor/HexBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lays the words out with the high byte first, so the checksum is the same on hosts of either byte
// order.
std::uint32_t boxChecksum(const std::uint32_t* box) {
    unsigned char bytes[256 * 4];
    for (int i = 0; i < 256; ++i) {
        bytes[4 * i] = static_cast<unsigned char>(box[i] >> 24);
        bytes[4 * i + 1] = static_cast<unsigned char>(box[i] >> 16);
        bytes[4 * i + 2] = static_cast<unsigned char>(box[i] >> 8);
        bytes[4 * i + 3] = static_cast<unsigned char>(box[i]);
    }
    return static_cast<std::uint32_t>(crc32(0L, bytes, sizeof bytes));
}

std::string decipher(const Cast256Key& key, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    decipherStream(key, in, out);
    return out.str();
}

// A stream buffer that counts the reads made of it.
class CountingBuffer : public std::stringbuf {
public:
    explicit CountingBuffer(const std::string& text) : std::stringbuf(text, std::ios::in) {}
    int m_nReads = 0;

protected:
    // istream::read arrives here, so one call is one block read by decipherStream. The base class
    // does the actual reading, which leaves the data unchanged.
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        ++m_nReads;
        return std::stringbuf::xsgetn(s, n);
    }
};

}  // namespace

TEST(Cast256SBoxes, MatchThePublishedTables) {
    struct Box {
        const char* name;
        const std::uint32_t* table;
        std::uint32_t first, last, crc;
    };
    const Box boxes[] = {
        {"S1", kCast256S1, 0x30FB40D4u, 0x5C8165BFu, 0xE76C05FCu},
        {"S2", kCast256S2, 0x1F201094u, 0x4523ECF1u, 0xCBDD8B2Eu},
        {"S3", kCast256S3, 0x8DEFC240u, 0xEE353783u, 0x1A7699EAu},
        {"S4", kCast256S4, 0x9DB30420u, 0x0AEF7ED2u, 0x1AABEAFBu},
    };
    // The first and last entries reveal a shifted or cut table directly; the checksum covers the
    // 254 entries between them.
    for (const Box& box : boxes) {
        EXPECT_EQ(box.table[0], box.first) << box.name;
        EXPECT_EQ(box.table[255], box.last) << box.name;
        EXPECT_EQ(boxChecksum(box.table), box.crc) << box.name;
    }
}

TEST(Cast256, PublishedVectorsDecipherToZeroBlocks) {
    struct Vector {
        int bits;
        const char* key;
        const char* cipher;
    };
    const Vector vectors[] = {
        {128, "2342bb9efa38542c0af75647f29f615d", "c842a08972b43d20836c91d1b7530f6b"},
        {192, "2342bb9efa38542cbed0ac83940ac298bac77a7717942863", "1b386c0210dcadcbdd0e41aa08a7a7e8"},
        {256, "2342bb9efa38542cbed0ac83940ac2988d7c47ce264908461cc1b5137ae6b604", "4f6a2038286897b9c9870136553317fa"},
    };
    for (const Vector& v : vectors) {
        const auto key = hexBytes(v.key);
        const auto cipher = hexBytes(v.cipher);
        std::uint32_t schedule[kCast256ScheduleWords];
        ASSERT_TRUE(cast256SetKey(key.data(), v.bits, schedule)) << v.bits;

        unsigned char out[16];
        std::memset(out, 0xAA, sizeof out);
        cast256DecryptBlock(cipher.data(), out, schedule);
        EXPECT_EQ(std::vector<unsigned char>(out, out + 16), std::vector<unsigned char>(16, 0)) << v.bits;

        unsigned char inPlace[16];
        std::memcpy(inPlace, cipher.data(), 16);
        cast256DecryptBlock(inPlace, inPlace, schedule);
        EXPECT_EQ(std::vector<unsigned char>(inPlace, inPlace + 16), std::vector<unsigned char>(16, 0)) << v.bits;
    }
}

TEST(Cast256, RejectsKeyLengthsOutsideTheCipher) {
    const unsigned char key[32] = {};
    // Accepted lengths run from 128 to 256 bits in steps of 32. 136 is whole bytes but not whole
    // words, 96 and 288 lie just outside the range, and a negative length must not slip through.
    for (int bits : {0, 96, 127, 136, 288, -128}) {
        std::uint32_t schedule[kCast256ScheduleWords];
        // A marker value, to show that a refused key leaves the start of the schedule as it was.
        std::fill(schedule, schedule + kCast256ScheduleWords, 0x5A5A5A5Au);
        EXPECT_FALSE(cast256SetKey(key, bits, schedule)) << bits;
        EXPECT_EQ(schedule[0], 0x5A5A5A5Au) << bits;
    }
    std::uint32_t schedule[kCast256ScheduleWords];
    EXPECT_FALSE(cast256SetKey(nullptr, 128, schedule));
    for (int bits : {128, 160, 192, 224, 256}) EXPECT_TRUE(cast256SetKey(key, bits, schedule)) << bits;
}

TEST(Cast256, ShortKeysAreCompletedWithZeroWords) {
    const auto key128 = hexBytes("2342bb9efa38542c0af75647f29f615d");
    std::vector<unsigned char> key256 = key128;
    // Adds 16 zero bytes to the 128-bit key. Both schedules must agree in full, so the key length
    // itself has no influence on the schedule beyond that filling.
    key256.resize(32, 0);
    std::uint32_t a[kCast256ScheduleWords];
    std::uint32_t b[kCast256ScheduleWords];
    ASSERT_TRUE(cast256SetKey(key128.data(), 128, a));
    ASSERT_TRUE(cast256SetKey(key256.data(), 256, b));
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
}

TEST(Cast256Key, TakesTheCallersBytesOrTheDescriptionKey) {
    const auto bytes = hexBytes("000102030405060708090a0b0c0d0e0f");
    const Cast256Key given(bytes.data());
    EXPECT_EQ(std::vector<unsigned char>(given.m_aBytes, given.m_aBytes + 16), bytes);
    const Cast256Key fallback;
    // A null pointer and the default constructor must lead to the same key.
    const Cast256Key fallbackAgain(nullptr);
    EXPECT_EQ(std::memcmp(fallback.m_aBytes, kDescriptionKey, 16), 0);
    EXPECT_EQ(std::memcmp(fallbackAgain.m_aBytes, kDescriptionKey, 16), 0);
    EXPECT_NE(std::memcmp(fallback.m_aBytes, bytes.data(), 16), 0);
}

TEST(DecipherStream, OutputIsTheInputRoundedUpToWholeBlocks) {
    const auto keyBytes = hexBytes("2342bb9efa38542c0af75647f29f615d");
    const Cast256Key key(keyBytes.data());
    // The explicit length keeps a zero byte in the block from ending the string. The temporary
    // vector lives until the end of this statement, long enough for the bytes to be copied.
    const std::string vector(reinterpret_cast<const char*>(hexBytes("c842a08972b43d20836c91d1b7530f6b").data()), 16);

    // Empty input gives empty output, not a block of padding.
    EXPECT_EQ(decipher(key, ""), "");
    for (std::size_t length : {1u, 15u, 16u, 17u, 20u, 31u, 32u, 33u, 512u, 513u}) {
        const std::string input(length, 'x');
        // A length of 16 stays 16, while 17 becomes 32.
        EXPECT_EQ(decipher(key, input).size(), (length + 15) / 16 * 16) << length;
    }
    // Every block stands alone: the same block deciphers the same anywhere in the stream.
    const std::string twice = decipher(key, vector + "0123456789abcdef" + vector);
    ASSERT_EQ(twice.size(), 48u);
    EXPECT_EQ(twice.substr(0, 16), std::string(16, '\0'));
    // The third block equals the first but follows different data. With chaining its result would
    // depend on the block before it.
    EXPECT_EQ(twice.substr(32, 16), std::string(16, '\0'));
}

TEST(DecipherStream, ShortLastBlockIsCompletedWithZerosBeforeDeciphering) {
    const auto keyBytes = hexBytes("2342bb9efa38542c0af75647f29f615d");
    const Cast256Key key(keyBytes.data());
    // Exactly one block, so the tail begins a new one.
    const std::string head = "sixteen bytes!!!";
    const std::string tail = "abcd";
    const std::string whole = decipher(key, head + tail);
    ASSERT_EQ(whole.size(), 32u);
    EXPECT_EQ(whole.substr(0, 16), decipher(key, head));
    // Four bytes and twelve zeros make the block that the short tail must have been turned into.
    EXPECT_EQ(whole.substr(16), decipher(key, tail + std::string(12, '\0')));
}

TEST(DecipherStream, StopsAfterTheFirstShortOrEmptyRead) {
    const Cast256Key key;
    struct Case {
        std::size_t length;
        int reads;
    };
    // Twenty bytes take a full read and one of 4 bytes. Thirty-two bytes take two full reads, and
    // a third, empty one is needed to notice the end. Empty input ends with its first read.
    for (const Case& c : {Case{0, 1}, Case{20, 2}, Case{32, 3}}) {
        CountingBuffer buffer(std::string(c.length, 'q'));
        std::istream in(&buffer);
        std::ostringstream out;
        decipherStream(key, in, out);
        EXPECT_EQ(buffer.m_nReads, c.reads) << c.length;
        EXPECT_EQ(out.str().size(), (c.length + 15) / 16 * 16) << c.length;
    }
}
