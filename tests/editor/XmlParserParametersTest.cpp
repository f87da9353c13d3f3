#include "editor/XmlParser.h"

#include "tests/editor/ParseText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Names = std::vector<std::string>;

// The default attribute sets both the current value and the default. A track count of 1 makes no
// copies, and the unknown attribute is skipped.
TEST(XmlParserParameters, AttributesFillTheirFields) {
    XmlParser parser;
    parseText(parser,
              "<parameters>"
              "<p name='Gain' friendlyName='Output gain' label='dB' min='-24.5' max='6' step='0.5' default='-3'"
              " size='12' nTracks='1' style='controlable' unknown='7'/>"
              "</parameters>");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 1u);
    const ParameterRecord& r = records[0];
    EXPECT_STREQ(r.m_szName, "Gain");
    EXPECT_STREQ(r.m_szFriendlyName, "Output gain");
    EXPECT_STREQ(r.m_szLabel, "dB");
    EXPECT_FLOAT_EQ(r.m_fMin, -24.5f);
    EXPECT_FLOAT_EQ(r.m_fMax, 6.0f);
    EXPECT_FLOAT_EQ(r.m_fStep, 0.5f);
    EXPECT_FLOAT_EQ(r.m_fValue, -3.0f);
    EXPECT_FLOAT_EQ(r.m_fDefault, -3.0f);
    EXPECT_EQ(r.m_nSize, 12);
    EXPECT_EQ(r.m_nTracks, 1);
    EXPECT_EQ(r.m_nStyle, 1);
    EXPECT_EQ(r.m_nIndex, 0);
    // Left as the default record has them.
    EXPECT_EQ(r.m_bActive, 1);
    EXPECT_EQ(r.m_bChanged, 1);
    // Neither this nor the step count is derived from the attributes: a range of 30.5 in steps of
    // 0.5 would give other numbers.
    EXPECT_FLOAT_EQ(r.m_fInvRange, 1.0f);
    EXPECT_FLOAT_EQ(r.m_fSteps, 100.0f);
    EXPECT_EQ(r.m_nControl, -1);
    EXPECT_STREQ(r.m_szLocale, "Ansi");
    EXPECT_FALSE(r.m_bUTF8);
}

TEST(XmlParserParameters, NumbersAreReadAsTheRuntimeReadsThem) {
    struct Case {
        const char* text;
        float decimal;
        int integer;
    };
    const Case cases[] = {
        {"12abc", 12.0f, 12},
        {"abc", 0.0f, 0},
        {"", 0.0f, 0},
        {" 7", 7.0f, 7},
        {"-0.25", -0.25f, 0},
        {"1e3", 1000.0f, 1},
        {"+5", 5.0f, 5},
        {"99999999999", 1e11f, 2147483647},
        {"-99999999999", -1e11f, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        parseText(parser,
                  std::string("<parameters><p name='x' max='") + c.text + "' size='" + c.text + "'/></parameters>");
        const auto records = parametersOf(parser);
        ASSERT_EQ(records.size(), 1u) << c.text;
        EXPECT_FLOAT_EQ(records[0].m_fMax, c.decimal) << c.text;
        // A size beyond any value block's (2^31 - 1 here) is not read: the record keeps one
        // float, instead of asking the table for gigabytes.
        EXPECT_EQ(records[0].m_nSize, c.integer <= XmlParser::kMaxParameterBytes ? c.integer : 4) << c.text;
    }
}

// The style number is the sort key: none is -1, automatable 0, controlable 1, external 2, and
// other text 3. The comparison is exact, so the capitalised Automatable lands in the last group.
// Equal styles keep their order in the XML, as auto1 and auto2 show, and the index is the position
// after sorting.
TEST(XmlParserParameters, StylesAreNumberedAndSortedStably) {
    XmlParser parser;
    parseText(parser,
              "<parameters>"
              "<p name='other' style='Automatable'/>"
              "<p name='ext' style='external'/>"
              "<p name='auto1' style='automatable'/>"
              "<p name='none'/>"
              "<p name='ctl' style='controlable'/>"
              "<p name='auto2' style='automatable'/>"
              "</parameters>");
    EXPECT_EQ(parameterNames(parser), (Names{"none", "auto1", "auto2", "ctl", "ext", "other"}));
    const auto records = parametersOf(parser);
    const int styles[] = {-1, 0, 0, 1, 2, 3};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].m_nStyle, styles[i]) << i;
        EXPECT_EQ(records[i].m_nIndex, static_cast<int>(i));
    }
}

// An empty friendly name counts as missing, so a parameter with a name also has a text to show.
TEST(XmlParserParameters, MissingFriendlyNameTakesTheName) {
    XmlParser parser;
    parseText(parser, "<parameters><p name='Mix'/><p name='Dry' friendlyName=''/></parameters>");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].m_szFriendlyName, "Mix");
    EXPECT_STREQ(records[1].m_szFriendlyName, "Dry");
}

// The later record starts from the defaults and inherits nothing: max is back at 1 and the label
// is empty. It takes the old position, and equal styles keep the sort from hiding that.
TEST(XmlParserParameters, RepeatedNameReplacesTheWholeRecordInPlace) {
    XmlParser parser;
    parseText(parser,
              "<parameters>"
              "<p name='A' label='Hz' max='20' style='automatable'/>"
              "<p name='B' style='automatable'/>"
              "<p name='A' min='-1' style='automatable'/>"
              "</parameters>");
    EXPECT_EQ(parameterNames(parser), (Names{"A", "B"}));
    const ParameterRecord a = parametersOf(parser)[0];
    EXPECT_FLOAT_EQ(a.m_fMin, -1.0f);
    EXPECT_FLOAT_EQ(a.m_fMax, 1.0f);
    EXPECT_STREQ(a.m_szLabel, "");
}

// The first element leaves B, A, since external sorts after automatable. The second replaces A in
// its slot and appends C, giving B, A, C. Sorting then moves C, without a style, to the front, and
// B stays before A because both now have style 0.
TEST(XmlParserParameters, SecondParametersElementExtendsAndRenumbersOneList) {
    XmlParser parser;
    parseText(parser,
              "<parameters><p name='A' style='external'/><p name='B' style='automatable'/></parameters>"
              "<x/>"
              "<parameters><p name='C'/><p name='A' style='automatable' label='new'/></parameters>");
    EXPECT_EQ(parameterNames(parser), (Names{"C", "B", "A"}));
    const auto records = parametersOf(parser);
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].m_nIndex, static_cast<int>(i));
    EXPECT_STREQ(records[2].m_szLabel, "new");
}

// The text ends with the element still open, which lets the test look at the record before the
// closing tag arrives in the next one.
TEST(XmlParserParameters, ListIsNumberedOnlyAtTheEndOfParameters) {
    XmlParser parser;
    parseText(parser, "<parameters><p name='A'/>");
    ASSERT_EQ(parser.getNumParameters(), 1);
    EXPECT_EQ(parametersOf(parser)[0].m_nIndex, -1);
    parseText(parser, "</parameters>");
    EXPECT_EQ(parametersOf(parser)[0].m_nIndex, 0);
}

// The first track keeps the plain name and the copies count from 1, so three tracks are Vol, Vol1
// and Vol2. Copies share all other checked fields, including the track count of 3 and the friendly
// name without a number. Counts of 0 and 1 both give a single record. The group sorts last because
// the others have no style.
TEST(XmlParserParameters, TracksMakeNumberedCopies) {
    XmlParser parser;
    parseText(parser,
              "<parameters>"
              "<p name='Vol' friendlyName='Volume' nTracks='3' style='controlable' max='10'/>"
              "<p name='Pan' nTracks='1'/>"
              "<p name='Mute' nTracks='0'/>"
              "</parameters>");
    EXPECT_EQ(parameterNames(parser), (Names{"Pan", "Mute", "Vol", "Vol1", "Vol2"}));
    const auto records = parametersOf(parser);
    for (std::size_t i = 2; i < 5; ++i) {
        EXPECT_STREQ(records[i].m_szFriendlyName, "Volume");
        EXPECT_EQ(records[i].m_nTracks, 3);
        EXPECT_EQ(records[i].m_nStyle, 1);
        EXPECT_FLOAT_EQ(records[i].m_fMax, 10.0f);
    }
}

// The name already fills its 63 characters, so the number replaces the end instead of being cut
// off: copy 1 keeps 62 letters and copy 11 keeps 61. Equal names would be a problem, since a
// repeated name stands for the same parameter.
TEST(XmlParserParameters, TrackCopiesOfALongNameStayDistinct) {
    const std::string base(63, 'n');
    XmlParser parser;
    parseText(parser, "<parameters><p name='" + base + "' nTracks='12'/></parameters>");
    const auto names = parameterNames(parser);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], base);
    EXPECT_EQ(names[1], base.substr(0, 62) + "1");
    EXPECT_EQ(names[11], base.substr(0, 61) + "11");
}

// The limit applies to the records made, the first included, and not to the stored m_nTracks. That
// field can therefore exceed the number of tracks in the list and is no bound for walking it.
TEST(XmlParserParameters, HugeTrackCountMakesABoundedNumberOfCopies) {
    XmlParser parser;
    parseText(parser, "<parameters><p name='T' nTracks='2000000000'/></parameters>");
    EXPECT_EQ(parser.getNumParameters(), XmlParser::kMaxTracks);
    EXPECT_EQ(parametersOf(parser)[0].m_nTracks, 2000000000);
}

// Encoding is state of the parser that is copied into each record as it is read, so earlier
// records keep what they had. The locale is replaced each time, but the UTF-8 flag stays on once
// set, even after a format of Ansi.
TEST(XmlParserParameters, EncodingAppliesToParametersReadAfterIt) {
    XmlParser parser;
    parseText(parser,
              "<parameters><p name='before'/></parameters>"
              "<encoding format='UTF8' locale='de_DE'/>"
              "<parameters><p name='after'/></parameters>"
              "<encoding format='Ansi' locale='fr'/>"
              "<parameters><p name='last'/></parameters>");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_FALSE(records[0].m_bUTF8);
    EXPECT_STREQ(records[0].m_szLocale, "Ansi");
    EXPECT_TRUE(records[1].m_bUTF8);
    EXPECT_STREQ(records[1].m_szLocale, "de_DE");
    EXPECT_TRUE(records[2].m_bUTF8) << "nothing clears the flag again";
    EXPECT_STREQ(records[2].m_szLocale, "fr");
}

TEST(XmlParserParameters, OverlongTextsAreCutToTheirFields) {
    const std::string longName(100, 'a');
    const std::string longLocale(40, 'l');
    // Two-byte characters: a cut never leaves half of one.
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "\xC3\xA9";
    XmlParser parser;
    parseText(parser,
              "<encoding locale='" + longLocale + "'/><parameters><p name='" + longName + "' label='" + accented +
                  "'/></parameters>");
    const auto records = parametersOf(parser);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::string(records[0].m_szName), longName.substr(0, 63));
    EXPECT_EQ(std::string(records[0].m_szFriendlyName), longName.substr(0, 63));
    EXPECT_EQ(std::string(records[0].m_szLocale), longLocale.substr(0, 31));
    EXPECT_EQ(std::string(records[0].m_szLabel), accented.substr(0, 62));
}

// The element's own name does not matter: group is a direct child and becomes the parameter g,
// while the p inside it is skipped.
TEST(XmlParserParameters, OnlyDirectChildrenOfParametersAreParameters) {
    XmlParser parser;
    parseText(parser,
              "<p name='outside'/>"
              "<parameters><group name='g'><p name='nested'/></group><p name='direct'/></parameters>");
    EXPECT_EQ(parameterNames(parser), (Names{"g", "direct"}));
}
