// The product's description as the plug-in carries it: enciphered at build time from
// resources/ui.xml, deciphered with the description key and read by the reader.

#include "editor/CBitmapTable.h"
#include "editor/Cast256.h"
#include "editor/DescriptionKey.h"
#include "editor/XmlParser.h"

#include "platform/os/Resources.h"
#include "tests/editor/ParseText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Gives the whole "BINARY" resource as a string, or an empty one when the id is not found. The
// text is built from pointer and size, so zero bytes inside it survive, and the copy is made
// before the block is freed.
std::string resourceText(int id) {
    os::ResourceBlock block;
    if (!os::findResource(id, "BINARY", block)) return std::string();
    std::string text(static_cast<const char*>(block.data), block.size);
    os::freeResource(block);
    return text;
}

// Runs resource 2001 through the cipher in memory with the given key. The result keeps the length
// of whole cipher blocks, so the zero fill behind the text is still there.
std::string decipheredDescription(const Cast256Key& key) {
    std::istringstream in(resourceText(2001));
    std::ostringstream out;
    decipherStream(key, in, out);
    return out.str();
}

// Deciphers and parses the description afresh for each test. The list m_controls stays empty until
// a test assigns controlsOf(m_parser) to it, and control() searches only that list, so the
// assignment has to come first.
class ProductDescription : public testing::Test {
protected:
    void SetUp() override {
        m_text = decipheredDescription(Cast256Key(kDescriptionKey));
        std::istringstream in(m_text);
        m_parser.parse(in);
    }

    // Linear search by name. The reference points into m_controls and is good only until that
    // vector is assigned again. A missing name throws, which ends the test with the name in the
    // message, so callers need no check of their own.
    const ControlRecord& control(const std::string& name) {
        for (const ControlRecord& c : m_controls) {
            if (name == c.m_szName) return c;
        }
        throw std::runtime_error("no control " + name);
    }

    std::string m_text;
    XmlParser m_parser;
    std::vector<ControlRecord> m_controls;
};

// Plain value of a normalised host value, snapped to the parameter's steps.
float plainOf(const ParameterRecord& r, float normalised) {
    // Number of steps in the range: Pitch has (12 - -12) / 1 = 24, FineTune has 100.
    const float steps = (r.m_fMax - r.m_fMin) / r.m_fStep;
    // Adding 0.5 before floor picks the nearest step, which absorbs the rounding of a stored
    // float. For Pitch, 0.41666669 * 24 is about 10.000001, so step 10 is taken and the result is
    // -12 + 10 = -2.
    return r.m_fMin + std::floor(normalised * steps + 0.5f) * r.m_fStep;
}

}  // namespace

TEST(DescriptionResource, DeciphersToTheSourceTextAndZeroFill) {
    const std::string source = resourceText(2999);
    ASSERT_FALSE(source.empty());
    const std::string cipher = resourceText(2001);
    ASSERT_EQ(cipher.size() % 16, 0u);
    // The source length rounded up to whole 16-byte blocks: 33 bytes would need (33 + 15) / 16 *
    // 16 = 48, while 32 bytes stay 32.
    ASSERT_EQ(cipher.size(), (source.size() + 15) / 16 * 16);
    // Guards against the plain text having been stored unenciphered, which the size checks alone
    // would let pass.
    EXPECT_NE(cipher.substr(0, source.size()), source);

    const std::string text = decipheredDescription(Cast256Key(kDescriptionKey));
    EXPECT_EQ(text.substr(0, source.size()), source);
    // Whatever follows the source must be zero bytes, at most 15 of them. When the source fills
    // its last block exactly, both sides are empty strings.
    EXPECT_EQ(text.substr(source.size()), std::string(text.size() - source.size(), '\0'));
}

TEST(DescriptionResource, AnyOtherKeyGivesAnUnreadableText) {
    // The description key with its last bit flipped.
    unsigned char other[kCast256KeySize];
    // Works on a copy, so the shared key stays intact for the other tests.
    std::memcpy(other, kDescriptionKey, sizeof other);
    other[kCast256KeySize - 1] ^= 0x01;
    XmlParser parser;
    std::istringstream in(decipheredDescription(Cast256Key(other)));
    // A single wrong bit must make the reader throw; a parse that quietly returned an empty or
    // partial description would fail here.
    EXPECT_THROW(parser.parse(in), std::runtime_error);
}

TEST_F(ProductDescription, ThreeParametersInTheirOrder) {
    struct Expected {
        const char* name;
        // The fallback is checked twice below, against the record's default and against its
        // current value, since a freshly read record starts at its default.
        float min, max, step, fallback;
    };
    const Expected expected[] = {
        {"Pitch", -12.0f, 12.0f, 1.0f, 0.0f},
        {"FineTune", -50.0f, 50.0f, 1.0f, 0.0f},
        {"Formants", 0.0f, 1.0f, 1.0f, 1.0f},
    };
    const auto parameters = parametersOf(m_parser);
    // Stops the test here if the count is off, because the loop indexes both lists up to 2.
    ASSERT_EQ(parameters.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ParameterRecord& r = parameters[static_cast<std::size_t>(i)];
        const Expected& e = expected[i];
        EXPECT_STREQ(r.m_szName, e.name);
        // A parameter's index is its position in the description, so reordering the entries there
        // would renumber what the host automates.
        EXPECT_EQ(r.m_nIndex, i);
        EXPECT_EQ(r.m_nStyle, 0) << "automated by the host";
        EXPECT_EQ(r.m_nSize, 4);
        EXPECT_EQ(r.m_nTracks, 0);
        EXPECT_FLOAT_EQ(r.m_fMin, e.min) << e.name;
        EXPECT_FLOAT_EQ(r.m_fMax, e.max) << e.name;
        EXPECT_FLOAT_EQ(r.m_fStep, e.step) << e.name;
        EXPECT_FLOAT_EQ(r.m_fDefault, e.fallback) << e.name;
        EXPECT_FLOAT_EQ(r.m_fValue, e.fallback) << e.name;
        EXPECT_NE(r.m_szFriendlyName[0], '\0');
        EXPECT_LE(std::strlen(r.m_szFriendlyName), 8u) << "fits the host's parameter name field";
        EXPECT_TRUE(r.m_bUTF8);
    }
}

TEST_F(ProductDescription, FactoryProgramsMeanWhatTheirNamesSay) {
    const auto parameters = parametersOf(m_parser);
    ASSERT_EQ(parameters.size(), 3u);
    const ParameterRecord& pitch = parameters[0];
    const ParameterRecord& fine = parameters[1];
    struct Program {
        const char* name;
        // Normalised values from 0 to 1 as a program holds them; the next two fields are the plain
        // values they must snap to.
        float pitch, fine;
        float semitones, cents;
    };
    const Program programs[] = {
        {"Default", 0.5f, 0.5f, 0.0f, 0.0f},
        {"Female becomes secret agent", 0.41666669f, 0.0f, -2.0f, -50.0f},
        {"Cartoon Mouse", 1.0f, 0.5f, 12.0f, 0.0f},
        {"Booo !", 0.0f, 0.5f, -12.0f, 0.0f},
        {"A third higher", 0.66666669f, 0.5f, 4.0f, 0.0f},
        {"Slightly detuned", 0.5f, 0.81999999f, 0.0f, 32.0f},
        {"A quint up", 0.79166669f, 0.5f, 7.0f, 0.0f},
        {"A quint down", 0.20833334f, 0.5f, -7.0f, 0.0f},
    };
    for (const Program& p : programs) {
        EXPECT_FLOAT_EQ(plainOf(pitch, p.pitch), p.semitones) << p.name;
        // "Slightly detuned" shows the path: 0.81999999 * 100 rounds to step 82, and -50 + 82
        // gives 32 cents.
        EXPECT_FLOAT_EQ(plainOf(fine, p.fine), p.cents) << p.name;
    }
}

TEST_F(ProductDescription, TemplateHoldsEveryControlBoundAndPlaced) {
    m_controls = controlsOf(m_parser);
    struct Expected {
        const char* name;
        const char* type;
        int parameter;
        int background;
    };
    const Expected expected[] = {
        {"KnobPitch", "AnimKnob", 0, 1002},      {"DspPitch", "edit", 0, -1},
        {"KnobFineTune", "AnimKnob", 1, 1003},   {"DspFineTune", "edit", 1, -1},
        {"FormantSwitch", "WinCheckBox", 2, -1}, {"ResetBut", "WinKickButton", -1, -1},
        {"About", "AboutBox", -1, 1004},
    };
    ASSERT_EQ(m_controls.size(), std::size(expected));
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const ControlRecord& c = m_controls[i];
        EXPECT_STREQ(c.m_szName, expected[i].name);
        EXPECT_STREQ(c.m_szType, expected[i].type) << c.m_szName;
        EXPECT_EQ(c.m_nTag, static_cast<int>(i)) << c.m_szName;
        EXPECT_EQ(c.m_nParameter, expected[i].parameter) << c.m_szName;
        EXPECT_EQ(c.m_nBackground, expected[i].background) << c.m_szName;
        EXPECT_EQ(c.m_nContainer, -1) << c.m_szName;
        EXPECT_TRUE(c.m_bHasToolTip) << c.m_szName;
        EXPECT_GT(c.m_nWidth, 0) << c.m_szName;
        EXPECT_GT(c.m_nHeight, 0) << c.m_szName;
        EXPECT_GE(c.m_nX, 0) << c.m_szName;
        EXPECT_GE(c.m_nY, 0) << c.m_szName;
        EXPECT_LE(c.m_nX + c.m_nWidth, 320) << c.m_szName;
        EXPECT_LE(c.m_nY + c.m_nHeight, 250) << c.m_szName;
    }
    EXPECT_STREQ(control("FormantSwitch").m_szButtonText, "Preserve formants");
    EXPECT_STREQ(control("ResetBut").m_szButtonText, "Reset");
    EXPECT_NE(control("DspPitch").m_szFgColor[0], '\0');
    EXPECT_NE(control("DspPitch").m_szBgColor[0], '\0');
}

TEST_F(ProductDescription, EveryBitmapLoadsAndFitsItsControls) {
    // Needed for the control() lookups further down, as the fixture leaves the list empty.
    m_controls = controlsOf(m_parser);
    EXPECT_EQ(m_parser.getBackgroundId(), 1001);
    const auto ids = resourceIdsOf(m_parser);
    // The background comes first, then the controls' bitmaps in order; controls with a background
    // of -1 add nothing.
    EXPECT_EQ(ids, (std::vector<int>{1001, 1002, 1003, 1004}));

    CBitmapTable table;
    table.build(ids.data(), static_cast<int>(ids.size()), m_parser.getBackgroundId(), true);
    for (int id : ids) {
        // Fatal on null, because the next line dereferences the entry.
        ASSERT_NE(table.getBitmap(id), nullptr) << id;
        EXPECT_TRUE(table.getBitmap(id)->isLoaded()) << id;
    }
    const VSTGUI::CBitmap* background = table.getDefaultBitmap();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getWidth(), 320);
    EXPECT_EQ(background->getHeight(), 250);

    // Film strips of whole frames of the control's size: two per semitone, one per two cents.
    const std::map<std::string, int> frames = {{"KnobPitch", 49}, {"KnobFineTune", 51}};
    // Both counts include the two ends of the range: 24 semitones * 2 + 1 = 49 frames, and 100
    // cents / 2 + 1 = 51.
    for (const auto& [name, count] : frames) {
        const ControlRecord& knob = control(name);
        const VSTGUI::CBitmap* strip = table.getBitmap(knob.m_nBackground);
        ASSERT_NE(strip, nullptr) << name;
        EXPECT_EQ(strip->getWidth(), knob.m_nWidth) << name;
        // Frames are stacked vertically, so the strip is as wide as the knob and exactly count
        // times as high. A remainder would mean a cut frame.
        EXPECT_EQ(strip->getHeight(), knob.m_nHeight * count) << name;
    }
    const VSTGUI::CBitmap* splash = table.getBitmap(control("About").m_nBackground);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getWidth(), background->getWidth()) << "the splash covers the editor";
    EXPECT_EQ(splash->getHeight(), background->getHeight());
}
