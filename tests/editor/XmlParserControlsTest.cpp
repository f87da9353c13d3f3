#include "editor/XmlParser.h"

#include "tests/editor/ParseText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Explicit ids let a test tell which name a field resolved to: 1001 for bg, 1002 for knob, 1005
// for over.
const char kResources[] =
    "<resources>"
    "<png name='bg' id='1001'/><png name='knob' id='1002'/><bitmap name='over' id='1005'/>"
    "</resources>";

}  // namespace

// -1 marks an index or id as unset, because 0 is a valid one. The tag is 0 here for another
// reason: it is the length of the still empty control list.
TEST(XmlParserControls, StartValuesOfARecordWithoutAttributes) {
    XmlParser parser;
    parseText(parser, "<template><knob/></template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    const ControlRecord& c = controls[0];
    EXPECT_STREQ(c.m_szType, "knob");
    EXPECT_STREQ(c.m_szName, "");
    EXPECT_EQ(c.m_nTag, 0);
    EXPECT_EQ(c.m_nParameter, -1);
    EXPECT_EQ(c.m_nBackground, -1);
    EXPECT_EQ(c.m_nHandle, -1);
    EXPECT_EQ(c.m_nHandleOver, -1);
    EXPECT_EQ(c.m_nBackgroundOver, -1);
    EXPECT_EQ(c.m_nGroupIndex, -1);
    EXPECT_EQ(c.m_nFontSize, -1);
    EXPECT_EQ(c.m_nContainer, -1);
    EXPECT_EQ(c.m_nToolTipWidth, 0);
    EXPECT_EQ(c.m_nToolTipHeight, 0);
    EXPECT_FLOAT_EQ(c.m_fBase, 2.0f);
    EXPECT_FALSE(c.m_bHasToolTip);
    EXPECT_STREQ(c.m_szToolTip, "");
}

TEST(XmlParserControls, AttributesFillTheirFields) {
    XmlParser parser;
    parseText(parser,
              std::string(kResources) +
                  "<template background='bg'>"
                  "<AnimKnob name='K' style='noMouse' size='10,-20,30,40' fontsize='9' fgColor='1,2,3,4'"
                  " bgColor='SystemColorBack' background='knob' handle='bg' backgroundOver='over'"
                  " handleOver='knob' ButtonText='Go' base='10' drawMode='-2.7' alpha='0.5' extra='x'/>"
                  "</template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    const ControlRecord& c = controls[0];
    EXPECT_STREQ(c.m_szType, "AnimKnob");
    EXPECT_STREQ(c.m_szName, "K");
    EXPECT_STREQ(c.m_szStyle, "noMouse");
    EXPECT_EQ(c.m_nX, 10);
    EXPECT_EQ(c.m_nY, -20);
    EXPECT_EQ(c.m_nWidth, 30);
    EXPECT_EQ(c.m_nHeight, 40);
    EXPECT_EQ(c.m_nFontSize, 9);
    EXPECT_STREQ(c.m_szFgColor, "1,2,3,4");
    EXPECT_STREQ(c.m_szBgColor, "SystemColorBack");
    EXPECT_EQ(c.m_nBackground, 1002);
    EXPECT_EQ(c.m_nHandle, 1001);
    EXPECT_EQ(c.m_nBackgroundOver, 1005);
    EXPECT_EQ(c.m_nHandleOver, 1002);
    EXPECT_STREQ(c.m_szButtonText, "Go");
    EXPECT_FLOAT_EQ(c.m_fBase, 10.0f);
    EXPECT_EQ(c.m_nDrawMode, -2);
    EXPECT_FLOAT_EQ(c.m_fAlpha, 0.5f);
}

TEST(XmlParserControls, EmptyValuesCountAsMissingWhereTheyName) {
    XmlParser parser;
    parseText(parser,
              std::string(kResources) +
                  "<template><knob background='' handle='' backgroundOver='' handleOver='' group=''"
                  " ButtonText='' ToolTip=''/><knob name='unknown' background='nothing'/></template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].m_nBackground, -1);
    EXPECT_EQ(controls[0].m_nHandle, -1);
    EXPECT_EQ(controls[0].m_nGroupIndex, -1);
    EXPECT_FALSE(controls[0].m_bHasToolTip);
    EXPECT_EQ(controls[1].m_nBackground, -1);
}

TEST(XmlParserControls, PartialSizeKeepsTheFieldsItDoesNotGive) {
    struct Case {
        const char* size;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"1,2,3,4", 1, 2, 3, 4}, {"5,6", 5, 6, 0, 0},        {"7;8,9,10", 7, 0, 0, 0},
        {"", 0, 0, 0, 0},        {" 3, 4,5 ,6", 3, 4, 5, 0},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        parseText(parser, std::string("<template><knob size='") + c.size + "'/></template>");
        const ControlRecord r = controlsOf(parser).at(0);
        EXPECT_EQ(r.m_nX, c.x) << c.size;
        EXPECT_EQ(r.m_nY, c.y) << c.size;
        EXPECT_EQ(r.m_nWidth, c.width) << c.size;
        EXPECT_EQ(r.m_nHeight, c.height) << c.size;
    }
}

// The first A gets tag 0 and B gets tag 1. The second A is read while the list holds two records,
// so it gets tag 2, then takes over slot 0 with its new type and style. Tags therefore need not
// match positions once a name repeats.
TEST(XmlParserControls, TagsFollowTheListAndARepeatedNameReplaces) {
    XmlParser parser;
    parseText(parser, "<template><knob name='A'/><knob name='B'/><display name='A' style='new'/></template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].m_nTag, 2) << "the tag is the list's length, not the position";
    EXPECT_STREQ(controls[0].m_szType, "display");
    EXPECT_STREQ(controls[0].m_szStyle, "new");
    EXPECT_EQ(controls[1].m_nTag, 1);
}

// Two missing names compare equal as empty texts, so the display overwrites the knob. Its tag is 1
// because the knob was still in the list when it was read.
TEST(XmlParserControls, NamelessControlsReplaceEachOther) {
    XmlParser parser;
    parseText(parser, "<template><knob/><display/></template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_STREQ(controls[0].m_szType, "display");
    EXPECT_EQ(controls[0].m_nTag, 1);
}

// The index is the number of controls already listed with the same group text: 0, 1 and 2 for the
// three in mode, whatever stands between them. Case counts, so Mode starts again at 0.
TEST(XmlParserControls, GroupIndexCountsEarlierMembers) {
    XmlParser parser;
    parseText(parser,
              "<template><b name='a' group='mode'/><b name='x' group='other'/><b name='b' group='mode'/>"
              "<b name='c' group='mode'/><b name='d' group='Mode'/></template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 5u);
    EXPECT_EQ(controls[0].m_nGroupIndex, 0);
    EXPECT_EQ(controls[1].m_nGroupIndex, 0);
    EXPECT_EQ(controls[2].m_nGroupIndex, 1);
    EXPECT_EQ(controls[3].m_nGroupIndex, 2);
    EXPECT_EQ(controls[4].m_nGroupIndex, 0);
    EXPECT_STREQ(controls[3].m_szGroup, "mode");
}

// The track copies take up positions: A is 0, Vol with its two copies is 1 to 3, and Z is 4. All
// share one style, so sorting leaves them in this order.
TEST(XmlParserControls, ParameterBindsBothWays) {
    XmlParser parser;
    parseText(parser,
              "<parameters><p name='A' style='automatable'/><p name='Vol' nTracks='3' style='automatable'/>"
              "<p name='Z' style='automatable'/></parameters>"
              "<template><knob name='k0'/><knob name='k1' parameter='Vol'/><knob name='k2' parameter='A'/>"
              "</template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 3u);
    EXPECT_EQ(controls[1].m_nParameter, 1);
    EXPECT_EQ(controls[2].m_nParameter, 0);
    const auto parameters = parametersOf(parser);
    ASSERT_EQ(parameters.size(), 5u);
    EXPECT_EQ(parameters[0].m_nControl, 2);
    // One knob on Vol is recorded in each of its track copies, while the knob itself keeps the
    // index of the first.
    for (std::size_t i = 1; i <= 3; ++i) EXPECT_EQ(parameters[i].m_nControl, 1) << parameters[i].m_szName;
    EXPECT_EQ(parameters[4].m_nControl, -1);
}

// The parameter is looked up while the control is being read, so a parameters element further down
// comes too late and neither side is bound afterwards. The parse goes on after the warning.
TEST(XmlParserControls, UnknownOrLaterParameterWarnsAndStaysUnbound) {
    XmlParser parser;
    testing::internal::CaptureStdout();
    parseText(parser,
              "<template><knob name='early' parameter='Gain'/></template>"
              "<parameters><p name='Gain'/></parameters>");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "\nWarning: Parameter \"Gain\" not found!\n");
    EXPECT_EQ(controlsOf(parser).at(0).m_nParameter, -1);
    EXPECT_EQ(parametersOf(parser).at(0).m_nControl, -1);
}

// Parameters get their index when their element closes. Here the template sits inside it, so A is
// found but still has index -1, which the knob copies. The other direction uses the control's
// position and is already right.
TEST(XmlParserControls, ParameterBoundBeforeNumberingGivesItsUnsetIndex) {
    XmlParser parser;
    parseText(parser, "<parameters><p name='A'/><template><knob parameter='A'/></template></parameters>");
    EXPECT_EQ(controlsOf(parser).at(0).m_nParameter, -1);
    EXPECT_EQ(parametersOf(parser).at(0).m_nControl, 0);
}

// What counts is the direct parent. The knob inBox and the template U have the container as parent
// and are not listed, but inner is a child of U and is. It still carries the number 1 of the
// enclosing box, while after follows the closed box and gets -1.
TEST(XmlParserControls, OnlyChildrenOfATemplateAreControls) {
    XmlParser parser;
    parseText(parser,
              "<knob name='outside'/>"
              "<template name='T'>"
              "<container name='box'><knob name='inBox'/><template name='U'><knob name='inner'/></template>"
              "</container><knob name='after'/></template>");
    std::vector<std::string> names;
    std::vector<int> containers;
    for (const ControlRecord& c : controlsOf(parser)) {
        names.emplace_back(c.m_szName);
        containers.push_back(c.m_nContainer);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"box", "inner", "after"}));
    EXPECT_EQ(containers, (std::vector<int>{1, 1, -1}));
}

// The inner template plays both parts: it is a child of A and so gets a record, with its element
// name as the type.
TEST(XmlParserControls, TemplateInsideTemplateIsAlsoAControl) {
    XmlParser parser;
    parseText(parser, "<template name='A'><template name='B'/></template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_STREQ(controls[0].m_szType, "template");
    EXPECT_STREQ(controls[0].m_szName, "B");
}

// The container counter is not reset by a parse, unlike the control list. The second reading of
// the same text therefore gives 3 and 4 instead of 1 and 2, and containers from different texts
// cannot share a number.
TEST(XmlParserControls, ContainersAreNumberedOverTheReadersLife) {
    const std::string text =
        "<template><container name='c1'/><knob name='k'/><container name='c2'><x/></container></template>";
    XmlParser parser;
    auto containerNumbers = [&parser] {
        std::vector<int> numbers;
        for (const ControlRecord& c : controlsOf(parser)) numbers.push_back(c.m_nContainer);
        return numbers;
    };
    parseText(parser, text);
    EXPECT_EQ(containerNumbers(), (std::vector<int>{1, -1, 2}));
    parseText(parser, text);
    EXPECT_EQ(containerNumbers(), (std::vector<int>{3, -1, 4}));
}

// Tags restart at 0 together with the list, since they are taken from its length.
TEST(XmlParserControls, EveryParseStartsANewControlList) {
    XmlParser parser;
    parseText(parser, "<template><knob name='a'/><knob name='b'/></template>");
    parseText(parser, "<template><knob name='c'/></template>");
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_STREQ(controls[0].m_szName, "c");
    EXPECT_EQ(controls[0].m_nTag, 0);
}

TEST(XmlParserControls, OverlongTextsAreCutToTheirFields) {
    const std::string long100(100, 'w');
    XmlParser parser;
    parseText(parser,
              "<template><" + long100 + " name='" + long100 + "' fgColor='" + long100 + "' ToolTip='" +
                  std::string(300, 't') + "'/></template>");
    const ControlRecord c = controlsOf(parser).at(0);
    EXPECT_EQ(std::string(c.m_szType), long100.substr(0, 63));
    EXPECT_EQ(std::string(c.m_szName), long100.substr(0, 63));
    EXPECT_EQ(std::string(c.m_szFgColor), long100.substr(0, 31));
    EXPECT_EQ(std::string(c.m_szToolTip), std::string(254, 't'));
}

// The width is 2 plus the widest line, the height 2 plus 12 for each line: "Caf/e" is 7+5+3+6,
// giving 23, and two lines give 26. The accent a mark stands for depends on the letter: /e gives
// E9 but /o gives F4, a circumflex. A pair that is no escape stays as it is. A real line break, as
// in the last case, starts a new line for the width but adds no height.
TEST(XmlParserToolTip, EscapesAndSizeEstimate) {
    struct Case {
        const char* raw;
        const char* decoded;
        int width;
        int height;
    };
    const Case cases[] = {
        {"Caf/e\\nLine", "Caf\xE9\nLine", 23, 26},
        {"W", "W", 12, 14},
        {"\\", "\\", 6, 14},
        {"\\n", "\n", 2, 26},
        {"a\\n\\nb", "a\n\nb", 8, 38},
        {"\\x\\q", "\\x\\q", 21, 14},
        {"\\\\e", "\\\xE8", 12, 14},
        {"\\e\\E/e/E!e!E%e%E", "\xE8\xC8\xE9\xC9\xEA\xCA\xEB\xCB", 50, 14},
        {"\\a\\A/a/A%a%A%i%I", "\xE0\xC0\xE1\xC1\xE4\xC4\xEF\xCF", 50, 14},
        {"/o/O%o%O\\u\\U/u/U%u%U/c/C", "\xF4\xD4\xF6\xD6\xF9\xD9\xFB\xDB\xFC\xDC\xE7\xC7", 74, 14},
        {"ll\nWW", "ll\nWW", 22, 14},
    };
    XmlParser parser;
    for (const Case& c : cases) {
        ControlRecord record;
        std::snprintf(record.m_szToolTip, sizeof record.m_szToolTip, "%s", c.raw);
        // Decodes the text in the record itself, so the raw form is gone afterwards and messages
        // must use c.raw.
        parser.measureToolTip(record);
        EXPECT_STREQ(record.m_szToolTip, c.decoded) << c.raw;
        EXPECT_EQ(record.m_nToolTipWidth, c.width) << c.raw;
        EXPECT_EQ(record.m_nToolTipHeight, c.height) << c.raw;
    }
}

TEST(XmlParserToolTip, GlyphWidthsOfTheEstimate) {
    struct Case {
        int width;
        const char* characters;
    };
    const Case cases[] = {
        {2, "!il"},   {3, " .:;fjt|"}, {4, "(),-/1IJ[]rsz"}, {5, "023456789?L_acex{}"}, {7, "ACDGHNU"},
        {8, "MOQmw"}, {10, "W"},       {6, "bdBEK#~\xE9"},
    };
    XmlParser parser;
    for (const Case& c : cases) {
        for (const char* p = c.characters; *p != '\0'; ++p) {
            ControlRecord record;
            record.m_szToolTip[0] = *p;
            parser.measureToolTip(record);
            EXPECT_EQ(record.m_nToolTipWidth, 2 + c.width) << *p;
        }
    }
}

// XML gives backslash and slash no special meaning, so the escapes reach the decoder intact and
// the result equals the first case of the table above.
TEST(XmlParserToolTip, ReadFromTheAttribute) {
    XmlParser parser;
    parseText(parser, "<template><knob ToolTip='Caf/e\\nLine'/></template>");
    const ControlRecord c = controlsOf(parser).at(0);
    EXPECT_TRUE(c.m_bHasToolTip);
    EXPECT_STREQ(c.m_szToolTip, "Caf\xE9\nLine");
    EXPECT_EQ(c.m_nToolTipWidth, 23);
    EXPECT_EQ(c.m_nToolTipHeight, 26);
}
