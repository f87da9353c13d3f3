#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "shell/FactoryBank.h"
#include "tests/shell/ShellTestHost.h"

namespace {

using shelltest::TestHost;
using shelltest::TestPlugIn;

std::vector<unsigned char> factoryBytes() {
    std::vector<unsigned char> bytes;
    // Two digits make one byte, so the digits 3F become 0x3F. The end is looked for at pair starts
    // only, so the text needs an even number of digits.
    for (int i = 0; kFactoryBank[2 * i] != '\0'; ++i) {
        const std::string pair(kFactoryBank + 2 * i, 2);
        bytes.push_back(static_cast<unsigned char>(std::stoul(pair, nullptr, 16)));
    }
    return bytes;
}

// One program record as a host writes it: big-endian normalised values, then the name.
std::vector<unsigned char> record(float pitch, float fine, float formant, const char* name) {
    std::vector<unsigned char> bytes(76, 0);
    const float values[] = {pitch, fine, formant};
    for (int k = 0; k < 3; ++k) {
        std::uint32_t word = 0;
        std::memcpy(&word, &values[k], 4);
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(4 * k + b)] = static_cast<unsigned char>(word >> (24 - 8 * b));
    }
    std::strncpy(reinterpret_cast<char*>(bytes.data() + 12), name, 63);
    return bytes;
}

class ProgramsTest : public shelltest::ProductTest {
protected:
    void expectValues(float pitch, float fine, float formant, const char* what) {
        EXPECT_EQ(table->getValue(0), pitch) << what;
        EXPECT_EQ(table->getValue(1), fine) << what;
        EXPECT_EQ(table->getValue(2), formant) << what;
    }
    // The size travels apart from the vector, so a test can announce fewer bytes than it holds, or
    // a negative count.
    VstIntPtr setChunk(const std::vector<unsigned char>& bytes, bool preset, VstIntPtr size) {
        return host.dispatch(effSetChunk, preset ? 1 : 0, size, const_cast<unsigned char*>(bytes.data()));
    }
};

TEST_F(ProgramsTest, AfterCreationProgramZeroIsCurrentAndLoaded) {
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_EQ(host.programName(), "Default");
    expectValues(0.0f, 0.0f, 1.0f, "Default");
    EXPECT_EQ(host.chunk(false), factoryBytes());
}

TEST_F(ProgramsTest, TheFactoryProgramsMeanWhatTheirNamesSay) {
    struct Program {
        const char* name;  // as the host's 24-byte buffer holds it
        float pitch, fine, formant;
    };
    const Program programs[] = {
        {"Default", 0, 0, 1},        {"Female becomes secret a", -2, -50, 0},
        {"Cartoon Mouse", 12, 0, 0}, {"Booo !", -12, 0, 0},
        {"Sore throat", -12, 0, 1},  {"A third higher", 4, 0, 1},
        {"Breathless", 12, 0, 1},    {"Slightly detuned", 0, 32, 1},
        {"A quint up", 7, 0, 1},     {"A quint down", -7, 0, 1},
    };
    for (int p = 0; p < 10; ++p) {
        host.dispatch(effSetProgram, 0, p);
        EXPECT_EQ(host.dispatch(effGetProgram), p);
        EXPECT_EQ(host.programName(), programs[p].name);
        expectValues(programs[p].pitch, programs[p].fine, programs[p].formant, programs[p].name);
        char indexed[256];
        EXPECT_EQ(host.dispatch(effGetProgramNameIndexed, p, -1, indexed), 0);  // not offered
    }
    // Moving between programs hands only big-endian records to the host.
    EXPECT_EQ(host.chunk(false), factoryBytes());
}

TEST_F(ProgramsTest, ChunkSizesAndByteOrder) {
    EXPECT_EQ(host.chunk(false).size(), 760u);
    const std::vector<unsigned char> preset = host.chunk(true);
    ASSERT_EQ(preset.size(), 76u);
    // Pitch 0 is the middle of -12 to 12, so it is stored as 0.5, whose bytes are 3F 00 00 00.
    EXPECT_EQ(preset[0], 0x3F);
    EXPECT_EQ(preset[1], 0x00);
    EXPECT_EQ(preset[2], 0x00);
    EXPECT_EQ(preset[3], 0x00);
    EXPECT_STREQ(reinterpret_cast<const char*>(preset.data() + 12), "Default");

    host.dispatch(effSetProgram, 0, 3);
    void* bank = nullptr;
    void* current = nullptr;
    host.dispatch(effGetChunk, 0, 0, &bank);
    host.dispatch(effGetChunk, 1, 0, &current);
    // A preset chunk is no copy but a pointer into the bank: record 3 starts 3 * 76 = 228 bytes
    // in.
    EXPECT_EQ(static_cast<unsigned char*>(current), static_cast<unsigned char*>(bank) + 3 * 76);  // in place
}

TEST_F(ProgramsTest, APresetChunkReplacesTheCurrentProgramOnly) {
    host.dispatch(effSetProgram, 0, 3);
    EXPECT_EQ(setChunk(record(1.0f, 0.75f, 0.0f, "Mine"), true, 76), 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 3);
    EXPECT_EQ(host.programName(), "Mine");
    // The fine value comes from 0.75 * 100 - 50 = 25.
    expectValues(12.0f, 25.0f, 0.0f, "preset chunk");
    const std::vector<unsigned char> bank = host.chunk(false);
    const std::vector<unsigned char> factory = factoryBytes();
    // The bytes before 228 and from 304 on belong to the other nine programs and must keep their
    // factory contents.
    EXPECT_TRUE(std::equal(bank.begin(), bank.begin() + 3 * 76, factory.begin()));
    EXPECT_TRUE(std::equal(bank.begin() + 4 * 76, bank.end(), factory.begin() + 4 * 76));
}

TEST_F(ProgramsTest, AShortChunkReplacesOnlyItsFirstBytes) {
    host.dispatch(effSetProgram, 0, 4);  // "Sore throat": -12, 0, on
    const std::vector<unsigned char> pitchOnly = record(1.0f, 0.0f, 0.0f, "");
    // Four bytes cover the pitch word alone. The fine value, the switch and the name keep what
    // record 4 held, although the array carries zeros for them.
    setChunk(pitchOnly, true, 4);
    expectValues(12.0f, 0.0f, 1.0f, "four bytes");
    EXPECT_EQ(host.programName(), "Sore throat");

    // A bank chunk of one record while program 4 is current leaves program 4 as it was.
    setChunk(record(0.0f, 0.0f, 0.0f, "First"), false, 76);
    expectValues(12.0f, 0.0f, 1.0f, "one record of a bank");
    host.dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(host.programName(), "First");
    // Three normalised zeros are the lower ends of the ranges: -12, -50 and off.
    expectValues(-12.0f, -50.0f, 0.0f, "program 0 replaced");
}

TEST_F(ProgramsTest, ChunksLongerThanTheirTargetAreCutToIt) {
    host.dispatch(effSetProgram, 0, 2);
    std::vector<unsigned char> longPreset = record(0.5f, 0.5f, 1.0f, "Long");
    // The 0xEE filler would show up in program 3 and later if the copy ran past 76 bytes.
    longPreset.resize(4096, 0xEE);
    setChunk(longPreset, true, static_cast<VstIntPtr>(longPreset.size()));
    EXPECT_EQ(host.programName(), "Long");
    const std::vector<unsigned char> bank = host.chunk(false);
    const std::vector<unsigned char> factory = factoryBytes();
    EXPECT_TRUE(std::equal(bank.begin() + 3 * 76, bank.end(), factory.begin() + 3 * 76));

    std::vector<unsigned char> longBank = factory;
    longBank.resize(100000, 0xEE);
    setChunk(longBank, false, static_cast<VstIntPtr>(longBank.size()));
    EXPECT_EQ(host.chunk(false), factory);
    // Program 2 is still current, so restoring the bank replaces the name Long with the factory
    // one.
    EXPECT_EQ(host.programName(), "Cartoon Mouse");
}

TEST_F(ProgramsTest, EmptyAndNegativeChunksReloadTheCurrentProgram) {
    host.dispatch(effSetProgram, 0, 8);
    const std::vector<unsigned char> junk(76, 0xAB);
    // A negative size read as an unsigned one would be huge, so each of these has to count as
    // nothing to copy, for preset and bank alike. Program 8 then supplies its 7, 0 and 1 again.
    for (VstIntPtr size : {VstIntPtr(0), VstIntPtr(-1), VstIntPtr(-76), std::numeric_limits<VstIntPtr>::min()}) {
        setChunk(junk, true, size);
        setChunk(junk, false, size);
        expectValues(7.0f, 0.0f, 1.0f, "nothing copied");
    }
    EXPECT_EQ(host.chunk(false), factoryBytes());
}

TEST_F(ProgramsTest, ChunkValuesThatAreNoNumbersLeaveTheParameters) {
    host.dispatch(effSetProgram, 0, 5);
    // The record is taken over as a whole, name included, and its values are judged one by one
    // while loading: the pitch keeps the 4 of program 5, and -3 ends at the lower limit.
    setChunk(record(std::nanf(""), std::numeric_limits<float>::infinity(), -3.0f, "Odd"), true, 76);
    EXPECT_EQ(table->getValue(0), 4.0f);   // NaN ignored
    EXPECT_EQ(table->getValue(1), 50.0f);  // clamped to the range
    EXPECT_EQ(table->getValue(2), 0.0f);
    EXPECT_EQ(host.programName(), "Odd");
}

TEST_F(ProgramsTest, ProgramNamesAreBoundedBothWays) {
    char shortName[] = "Mine";
    host.dispatch(effSetProgram, 0, 6);
    host.dispatch(effSetProgramName, 0, 0, shortName);
    EXPECT_EQ(host.programName(), "Mine");
    const std::vector<unsigned char> bank = host.chunk(false);
    // Renaming writes into the bank itself: record 6 starts at byte 456 and its name 12 bytes
    // later.
    EXPECT_STREQ(reinterpret_cast<const char*>(bank.data() + 6 * 76 + 12), "Mine");

    char longName[] = "A very long program name that no host buffer holds";
    host.dispatch(effSetProgramName, 0, 0, longName);
    EXPECT_EQ(host.programName(), "A very long program nam");
    EXPECT_STREQ(longName, "A very long program name that no host buffer holds");  // the host's text is left alone

    // A name field without a terminator, as a host's chunk may bring it.
    std::vector<unsigned char> unterminated = record(0.5f, 0.5f, 1.0f, "");
    // All 64 name bytes are filled, so a reader that waited for a terminator would run on into the
    // next record.
    std::fill(unterminated.begin() + 12, unterminated.end(), 'Z');
    setChunk(unterminated, true, 76);
    EXPECT_EQ(host.programName(), std::string(23, 'Z'));
    char name[256];
    plugin->getProgramNameAt(name, 6);
    EXPECT_EQ(std::string(name), std::string(23, 'Z'));
    // The buffer still holds the Z text, so an empty result shows that the call wrote a
    // terminator.
    plugin->getProgramNameAt(name, -1);
    EXPECT_STREQ(name, "");
    plugin->getProgramNameAt(name, 10);
    EXPECT_STREQ(name, "");
}

TEST_F(ProgramsTest, ProgramNumbersOutsideTheBankAreIgnored) {
    host.dispatch(effSetProgram, 0, 2);
    // Cut to 32 bits, 1 << 32 would become 0, a valid program, so the range has to be checked at
    // full width.
    for (VstIntPtr p : {VstIntPtr(-1), VstIntPtr(10), VstIntPtr(1) << 32, std::numeric_limits<VstIntPtr>::min(),
                        std::numeric_limits<VstIntPtr>::max()}) {
        host.dispatch(effSetProgram, 0, p);
        EXPECT_EQ(host.dispatch(effGetProgram), 2) << p;
    }
    for (VstInt32 p : {-1, 10, std::numeric_limits<VstInt32>::min()}) plugin->setProgram(p);
    EXPECT_EQ(host.dispatch(effGetProgram), 2);
    expectValues(12.0f, 0.0f, 0.0f, "Cartoon Mouse");
}

TEST_F(ProgramsTest, SelectingTheCurrentProgramAgainOnlySnapsTheValues) {
    char text[] = "1.5";
    host.dispatch(effString2Parameter, 1, 0, text);
    host.dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    // The typed 1.5 is not thrown away for the stored 0, only moved to a step. It lies halfway
    // between two of them, so both 1 and 2 are accepted.
    const float fine = table->getValue(1);
    EXPECT_EQ(fine, std::floor(fine));
    EXPECT_NEAR(fine, 1.5f, 0.51f);
    EXPECT_EQ(table->getValue(0), 0.0f);
    EXPECT_EQ(table->getValue(2), 1.0f);
}

TEST(ProgramSwaps, WordsAreReversedOnlyInWholeWords) {
    // Lives on the stack and is not attached to a host, so the end of the test destroys it without
    // effClose.
    TestPlugIn plugin;
    unsigned char six[6] = {1, 2, 3, 4, 5, 6};
    // Six bytes are no whole number of 4-byte words, so the call changes nothing, not even the
    // first word.
    plugin.swapValues(six, 6);
    EXPECT_EQ(std::vector<unsigned char>(six, six + 6), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));
    unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    plugin.swapValues(eight, 8);
    EXPECT_EQ(std::vector<unsigned char>(eight, eight + 8), (std::vector<unsigned char>{4, 3, 2, 1, 8, 7, 6, 5}));
    plugin.swapValues(eight, -4);
    plugin.swapValues(nullptr, 8);
    unsigned char word[4] = {0xA, 0xB, 0xC, 0xD};
    plugin.swapValue(word);
    EXPECT_EQ(word[0], 0xD);
    EXPECT_EQ(word[3], 0xA);
}

TEST(FactoryBank, AMismatchedLengthWordLeavesTheInitPrograms) {
    // The matching length is 1521: 760 bytes as 1520 digits plus the terminator. One less, one
    // more and 0 are refused, and the programs are then named by their number counted from 1.
    for (int length : {1520, 1522, 0}) {
        TestHost host;
        TestPlugIn* plugin = new TestPlugIn(3, 3, 10);
        // Text and length have to be set before initInstance, which fills the bank from them.
        plugin->factoryText = kFactoryBank;
        plugin->factoryLength = length;
        plugin->initInstance();
        host.attach(plugin->getAeffect());
        for (int p = 0; p < 10; ++p) {
            char name[64];
            plugin->getProgramNameAt(name, p);
            EXPECT_EQ(std::string(name), "Init " + std::to_string(p + 1)) << length;
        }
        // Every program holds the values that were current at creation: the defaults.
        host.dispatch(effSetProgram, 0, 7);
        EXPECT_EQ(plugin->getParameters()->getValue(1), 0.0f);
        EXPECT_EQ(plugin->getParameters()->getValue(2), 1.0f);
        host.dispatch(effClose);
    }
    TestHost host;
    TestPlugIn* plugin = new TestPlugIn(3, 3, 10);
    plugin->factoryText = kFactoryBank;
    plugin->factoryLength = 1521;
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    EXPECT_EQ(host.chunk(false), factoryBytes());
    host.dispatch(effClose);
}

TEST(FactoryBank, ATextShorterThanItsLengthWordIsNotRead) {
    TestHost host;
    TestPlugIn* plugin = new TestPlugIn(3, 3, 10);
    plugin->factoryText = "3F00";
    // The length word is the matching one, but the text has only 4 digits, so its real length has
    // to be checked before decoding.
    plugin->factoryLength = 1521;
    plugin->initInstance();
    host.attach(plugin->getAeffect());
    EXPECT_EQ(host.programName(), "Init 1");
    host.dispatch(effClose);
}

TEST(ProgramsBeforeTheBank, CallsBeforeTheBankExistsDoNothing) {
    TestHost host;
    TestPlugIn* plugin = new TestPlugIn();  // no initInstance: no table, no bank
    host.attach(plugin->getAeffect());
    host.dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(host.dispatch(effGetProgram), 0);
    EXPECT_EQ(host.programName(), "");
    char name[] = "x";
    host.dispatch(effSetProgramName, 0, 0, name);
    EXPECT_TRUE(host.chunk(false).empty());
    const unsigned char bytes[76] = {};
    // A chunk that is loaded is answered with 0 as well, so this answer does not tell the host
    // whether anything was copied.
    EXPECT_EQ(host.dispatch(effSetChunk, 0, 76, const_cast<unsigned char*>(bytes)), 0);
    host.setParameter(0, 0.5f);
    EXPECT_EQ(host.getParameter(0), 0.0f);
    EXPECT_EQ(host.parameterName(0), "");
    EXPECT_EQ(host.parameterDisplay(0), "0.00");
    char value[] = "1";
    EXPECT_EQ(host.dispatch(effString2Parameter, 0, 0, value), 0);
    host.dispatch(effClose);
}

}  // namespace
