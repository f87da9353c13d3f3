/*
 * Parses small XML fragments through parseText and checks what the parser then answers: list
 * sizes, record copies, the background id and lookups by name. The lookups return a zero-based
 * index into the matching list, or -1 when no entry fits. The copy calls fill arrays owned by the
 * caller, who also says how many records to write.
 */
#include "editor/XmlParser.h"

#include "tests/editor/ParseText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Without a parse even the empty name finds nothing, unlike the later lookup where an unnamed
// control matches it.
TEST(XmlParserQueries, AFreshReaderHasEmptyLists) {
    XmlParser parser;
    EXPECT_EQ(parser.getNumParameters(), 0);
    EXPECT_EQ(parser.getNumControls(), 0);
    EXPECT_EQ(parser.getNumResources(), 0);
    EXPECT_EQ(parser.findParameter("x"), -1);
    EXPECT_EQ(parser.findResource(""), -1);
    EXPECT_EQ(parser.findTemplate(""), -1);
    EXPECT_EQ(parser.findControl(""), -1);
    EXPECT_EQ(parser.countGroup(""), 0);
}

TEST(XmlParserQueries, CopiesHandOutWholeRecordsAndOnlyWhatIsListed) {
    XmlParser parser;
    parseText(parser,
              "<resources><png name='a' id='1001'/><png name='b' id='1007'/></resources>"
              "<parameters><p name='A' label='x'/><p name='B'/></parameters>"
              "<template><knob name='k' ToolTip='tip'/><knob name='l'/></template>");

    // The -5 entries show where writing stops: four ids are asked for and two are listed, so the
    // last two slots keep -5.
    int ids[4] = {-5, -5, -5, -5};
    parser.getResourceIds(ids, 4);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{1001, 1007, -5, -5}));
    parser.getResourceIds(ids, 1);
    parser.getResourceIds(ids, 0);
    parser.getResourceIds(ids, -1);

    ParameterRecord parameters[3];
    // 0x7F in each byte makes an untouched m_nIndex read 0x7F7F7F7F, far from an index these few
    // records could have.
    std::memset(parameters, 0x7F, sizeof parameters);
    parser.getParameters(parameters, 1);
    EXPECT_STREQ(parameters[0].m_szName, "A");
    EXPECT_STREQ(parameters[0].m_szLabel, "x");
    EXPECT_EQ(parameters[1].m_nIndex, 0x7F7F7F7F) << "only the asked-for records are written";
    parser.getParameters(parameters, 3);
    EXPECT_STREQ(parameters[1].m_szName, "B");
    EXPECT_EQ(parameters[2].m_nIndex, 0x7F7F7F7F);

    ControlRecord controls[2];
    parser.getControls(controls, 2);
    EXPECT_STREQ(controls[0].m_szToolTip, "tip");
    EXPECT_STREQ(controls[1].m_szName, "l");
}

TEST(XmlParserQueries, BackgroundIdComesFromTheNamedResource) {
    struct Case {
        const char* resources;
        int id;
    };
    // The second case gives no ids, and its third resource answers 1003, a number that follows its
    // place in the list. An explicit id of 0 is kept, not taken as absent.
    const Case cases[] = {
        {"<png name='x' id='1001'/><png name='bg' id='1005'/>", 1005},
        {"<png name='x'/><png name='y'/><png name='bg'/>", 1003},
        {"<png name='bg' id='0'/>", 0},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        parseText(parser, std::string("<resources>") + c.resources + "</resources><template background='bg'/>");
        EXPECT_EQ(parser.getBackgroundId(), c.id) << c.resources;
    }
}

TEST(XmlParserQueries, LookupsMatchWholeNamesWithCase) {
    XmlParser parser;
    parseText(parser,
              "<resources><png name='Knob'/></resources>"
              "<parameters><p name='Gain'/><p name='Gain2'/></parameters>"
              "<template name='Main'><knob name='Dial' group='g'/><knob group='g'/><knob name='x' group='h'/>"
              "</template>");
    struct Case {
        const char* name;
        int parameter, resource, templ, control;
    };
    // The numbers are the expected parameter, resource, template and control index. "gain" fails
    // on case and "Gai" as a mere prefix; the empty name finds control 1 because the second knob
    // has no name.
    const Case cases[] = {
        {"Gain", 0, -1, -1, -1}, {"Gain2", 1, -1, -1, -1}, {"gain", -1, -1, -1, -1}, {"Gai", -1, -1, -1, -1},
        {"Knob", -1, 0, -1, -1}, {"Main", -1, -1, 0, -1},  {"Dial", -1, -1, -1, 0},  {"", -1, -1, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parser.findParameter(c.name), c.parameter) << c.name;
        EXPECT_EQ(parser.findResource(c.name), c.resource) << c.name;
        EXPECT_EQ(parser.findTemplate(c.name), c.templ) << c.name;
        EXPECT_EQ(parser.findControl(c.name), c.control) << c.name;
    }
    EXPECT_EQ(parser.countGroup("g"), 2);
    EXPECT_EQ(parser.countGroup("h"), 1);
    EXPECT_EQ(parser.countGroup("G"), 0);
    EXPECT_EQ(parser.countGroup(""), 0);
}
