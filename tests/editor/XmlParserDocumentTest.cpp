#include "editor/XmlParser.h"

#include "tests/editor/ParseText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using Names = std::vector<std::string>;

namespace {

// Turns the exception into a value that can be compared. Just std::runtime_error is caught, so an
// exception of another type still fails the test.
std::string parseError(XmlParser& parser, const std::string& text) {
    try {
        parseText(parser, text);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

// A text of many parameters, long enough to cross several 512-byte pieces.
std::string manyParameters(int count) {
    std::string text = "<parameters>\n";
    for (int i = 0; i < count; ++i) {
        text += "  <parameter name='P" + std::to_string(i) + "' friendlyName='Parameter number " + std::to_string(i) +
            "' min='0' max='" + std::to_string(i) + "'/>\n";
    }
    return text + "</parameters>\n";
}

}  // namespace

TEST(XmlParserDocument, SyntaxErrorThrowsExpatsMessageWithTheLine) {
    XmlParser parser;
    const std::string message = parseError(parser, "<template>\n\n<knob></template>");
    EXPECT_EQ(message, std::string(XML_ErrorString(XML_ERROR_TAG_MISMATCH)) + " at line 3");
    EXPECT_NE(message.find(" at line "), std::string::npos);
}

// The first message comes back word for word, with its old line number, even for an empty or
// well-formed text. A new text needs a new parser after a failure.
TEST(XmlParserDocument, AFailedReaderFailsEveryLaterParse) {
    XmlParser parser;
    const std::string first = parseError(parser, "<a></b>");
    ASSERT_NE(first, "no error");
    for (const char* later : {"<fine/>", "", "<parameters><p name='x'/></parameters>"}) {
        EXPECT_EQ(parseError(parser, later), first) << later;
    }
}

// Records enter the lists as their elements are read and are not rolled back when a later part of
// the text fails.
TEST(XmlParserDocument, RecordsReadBeforeAnErrorStay) {
    XmlParser parser;
    EXPECT_NE(parseError(parser, "<parameters><p name='kept'/></parameters><template><knob name='k'/><</template>"),
              "no error");
    EXPECT_EQ(parameterNames(parser), (Names{"kept"}));
    EXPECT_EQ(parser.getNumControls(), 1);
}

// The parser accepts several top-level elements in a row, which XML allows just inside an
// enclosing root. At that point a declaration or a document type is a syntax error.
TEST(XmlParserDocument, NoDeclarationsCanFollowTheRoot) {
    for (const char* text : {"<?xml version='1.0'?><a/>", "<!DOCTYPE a><a/>"}) {
        XmlParser parser;
        EXPECT_NE(parseError(parser, text), "no error") << text;
    }
}

TEST(XmlParserDocument, LineNumbersCountOnAcrossTexts) {
    XmlParser parser;
    parseText(parser, "<a/>\n<b/>\n");
    parseText(parser, "\n<c/>\n");
    EXPECT_EQ(parseError(parser, "<d>\n</e>"), std::string(XML_ErrorString(XML_ERROR_TAG_MISMATCH)) + " at line 6");
}

// The parameters element opened in the first text takes in B from the second. The knob bound to B
// is gone at the end because the third text started a new control list, although the template
// itself stayed open.
TEST(XmlParserDocument, AnElementLeftOpenContinuesInTheNextText) {
    XmlParser parser;
    parseText(parser, "<parameters><p name='A'/>");
    parseText(parser, "<p name='B'/></parameters><template><knob parameter='B'/>");
    parseText(parser, "<knob name='x' parameter='A'/></template>");
    EXPECT_EQ(parameterNames(parser), (Names{"A", "B"}));
    const auto controls = controlsOf(parser);
    ASSERT_EQ(controls.size(), 1u) << "each parse starts a new control list";
    EXPECT_EQ(controls[0].m_nParameter, 0);
}

// Checking the last name as well as the count shows that nothing is lost or split where one piece
// ends and the next begins.
TEST(XmlParserDocument, TextsOfAnyLengthAreReadInPieces) {
    for (int count : {1, 7, 40, 200}) {
        const std::string text = manyParameters(count);
        XmlParser parser;
        parseText(parser, text);
        ASSERT_EQ(parser.getNumParameters(), count) << text.size() << " bytes";
        EXPECT_STREQ(parametersOf(parser).back().m_szName, ("P" + std::to_string(count - 1)).c_str());
    }
}

TEST(XmlParserDocument, TextsOfWholePiecesEndWithAnEmptyPiece) {
    for (std::size_t length : {511u, 512u, 513u, 1024u}) {
        std::string text = "<parameters><p name='Edge'/></parameters>";
        // The 7 is the length of the comment's own marks. The elements take 41 bytes, so a length
        // of 511 needs 463 filler characters.
        text += "<!--" + std::string(length - text.size() - 7, 'c') + "-->";
        ASSERT_EQ(text.size(), length);
        XmlParser parser;
        parseText(parser, text);
        EXPECT_EQ(parameterNames(parser), (Names{"Edge"})) << length;
    }
}

// The cases are std::string because a plain C string would already end at the zero byte. With 600
// spaces the zero lies at offset 638, in the second 512-byte piece, and the text after it must
// still be dropped. The garbage raises no error because it is not read.
TEST(XmlParserDocument, EverythingFromAZeroByteOnIsIgnored) {
    struct Case {
        std::string text;
        Names names;
    };
    const std::string head = "<parameters><p name='A'/></parameters>";
    const std::string tail = "<parameters><p name='B'/></parameters>";
    const Case cases[] = {
        {head + std::string(1, '\0') + tail, {"A"}},
        {head + std::string(600, ' ') + std::string(1, '\0') + tail, {"A"}},
        {head + std::string(2, '\0') + "garbage <<<", {"A"}},
        {std::string(1, '\0') + head, {}},
    };
    for (const Case& c : cases) {
        XmlParser parser;
        parseText(parser, c.text);
        EXPECT_EQ(parameterNames(parser), c.names) << c.text.size();
    }
}

// Markup inside a comment or a CDATA section is plain text and must not open a parameters element.
TEST(XmlParserDocument, ContentOtherThanElementsIsIgnored) {
    XmlParser parser;
    parseText(parser,
              "text <!-- comment <parameters> --> <?target data?> <![CDATA[<parameters>]]> &amp; &#65;"
              "<parameters>text<p name='A'/>more<!-- c --></parameters>");
    EXPECT_EQ(parameterNames(parser), (Names{"A"}));
}

// Case matters, and a namespace prefix stays part of the name, so x:parameters is not parameters.
TEST(XmlParserDocument, NamesCompareByteForByte) {
    XmlParser parser;
    parseText(parser,
              "<Parameters><p name='no'/></Parameters>"
              "<parameters><p name='yes'/></parameters>"
              "<x:parameters xmlns:x='urn:q'><p name='prefixed'/></x:parameters>"
              "<RESOURCES><png name='r'/></RESOURCES>"
              "<Template><knob/></Template>");
    EXPECT_EQ(parameterNames(parser), (Names{"yes"}));
    EXPECT_EQ(parser.getNumResources(), 0);
    EXPECT_EQ(parser.getNumControls(), 0);
}

// A character reference ends up as UTF-8 like text written directly: 2248 becomes the bytes E2 89
// 88.
TEST(XmlParserDocument, Utf8TextsArriveUnchanged) {
    XmlParser parser;
    parseText(parser, "<parameters><p name='Tonh\xC3\xB6he' label='&#x2248;'/></parameters>");
    const ParameterRecord r = parametersOf(parser).at(0);
    EXPECT_STREQ(r.m_szName, "Tonh\xC3\xB6he");
    EXPECT_STREQ(r.m_szLabel, "\xE2\x89\x88");
}

// A missing or negative id becomes 1001 plus the number of resources already listed: c is third
// and gets 1003, while 0 is kept. Nothing prevents doubles: f comes fifth and gets 1005, the id b
// already has. A repeated name keeps its first entry, unlike a repeated control, and a jpeg is not
// listed.
TEST(XmlParserDocument, ResourcesAreListedOnceByName) {
    XmlParser parser;
    parseText(parser,
              "<resources>"
              "<png name='a' path='a.png'/><bitmap name='b' id='1005'/><cursor name='c' id='-3'/>"
              "<icon name='d' id='0'/><jpeg name='e'/><png name='a' id='1200'/>"
              "<png name='f'/>"
              "</resources>"
              "<png name='outside' id='3000'/>");
    parseText(parser, "<resources><png name='b' id='1300'/><png name='g'/></resources>");
    EXPECT_EQ(resourceIdsOf(parser), (std::vector<int>{1001, 1005, 1003, 0, 1005, 1006}));
    EXPECT_EQ(parser.findResource("a"), 0);
    EXPECT_EQ(parser.findResource("e"), -1);
    EXPECT_EQ(parser.findResource("outside"), -1);
}

// A template without a background leaves the previous one in force, so C does not clear the 1002
// set by B.
TEST(XmlParserDocument, TheLastTemplateBackgroundWins) {
    XmlParser parser;
    parseText(parser,
              "<resources><png name='one' id='1001'/><png name='two' id='1002'/></resources>"
              "<template name='A' background='one'/>");
    EXPECT_EQ(parser.getBackgroundId(), 1001);
    parseText(parser, "<template name='B' background='two'/><template name='C'/>");
    EXPECT_EQ(parser.getBackgroundId(), 1002);
    EXPECT_EQ(parser.findTemplate("A"), 0);
    EXPECT_EQ(parser.findTemplate("B"), 1);
    EXPECT_EQ(parser.findTemplate("C"), 2);
    parseText(parser, "<template name='A'/>");
    EXPECT_EQ(parser.findTemplate("A"), 0) << "a known name is listed once";
    EXPECT_EQ(parser.findTemplate("D"), -1);
}

// -1 is the answer both before a parse and when the name is not among the resources.
TEST(XmlParserDocument, BackgroundNamingNoResourceGivesNoBitmap) {
    XmlParser parser;
    EXPECT_EQ(parser.getBackgroundId(), -1);
    parseText(parser, "<resources><png name='bg'/></resources><template background='missing'/>");
    EXPECT_EQ(parser.getBackgroundId(), -1);
}
