#include "editor/expatpp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every event the wrapper hands on.
class Recorder : public expatpp {
public:
    bool feed(const std::string& text) {
        return XML_Parse(m_hParser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    }
    XML_Error error() const { return XML_GetErrorCode(m_hParser); }

    void startElement(const XML_Char* name, const XML_Char** attributes) override {
        std::string event = std::string("start ") + name;
        // Expat passes names and values alternately and ends the array with a null name, hence the
        // step of two.
        for (const XML_Char** a = attributes; *a != nullptr; a += 2) event += std::string(" ") + a[0] + "=" + a[1];
        m_events.push_back(event);
    }
    void endElement(const XML_Char* name) override { m_events.push_back(std::string("end ") + name); }
    void characterData(const XML_Char* text, int length) override {
        // The text is not null-terminated, so the length has to bound the copy. Expat may also
        // split one run of text over several calls.
        m_events.push_back("chars " + std::string(text, static_cast<std::size_t>(length)));
    }
    void processingInstruction(const XML_Char* target, const XML_Char* data) override {
        m_events.push_back(std::string("pi ") + target + " " + data);
    }
    void defaultData(const XML_Char* text, int length) override {
        m_events.push_back("default " + std::string(text, static_cast<std::size_t>(length)));
    }
    void unparsedEntityDecl(const XML_Char* entityName, const XML_Char*, const XML_Char* systemId, const XML_Char*,
                            const XML_Char* notationName) override {
        m_events.push_back(std::string("entity ") + entityName + " " + systemId + " " + notationName);
    }
    void notationDecl(const XML_Char* notationName, const XML_Char*, const XML_Char* systemId,
                      const XML_Char*) override {
        m_events.push_back(std::string("notation ") + notationName + " " + systemId);
    }
    void startNamespaceDecl(const XML_Char*, const XML_Char*) override { m_events.push_back("ns start"); }
    void endNamespaceDecl(const XML_Char*) override { m_events.push_back("ns end"); }

    // Compares whole events, so an element with attributes is found only when they are spelled out
    // as well.
    bool has(const std::string& event) const {
        for (const std::string& e : m_events) {
            if (e == event) return true;
        }
        return false;
    }

    std::vector<std::string> m_events;
};

// Keeps every default of the wrapper.
class Plain : public expatpp {
public:
    bool feed(const std::string& text) {
        return XML_Parse(m_hParser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    }
    XML_Error error() const { return XML_GetErrorCode(m_hParser); }
};

}  // namespace

TEST(Expatpp, ElementsReachTheOverridesInDocumentOrder) {
    Recorder recorder;
    ASSERT_TRUE(recorder.feed("<a x='1' y='2'><b/>hi</a>"));
    const std::vector<std::string> expected = {"start a x=1 y=2", "start b", "end b", "chars hi", "end a"};
    EXPECT_EQ(recorder.m_events, expected);
}

TEST(Expatpp, ThePassiveEventsReachTheirOverrides) {
    Recorder recorder;
    ASSERT_TRUE(recorder.feed("<?xml version='1.0'?><r><?go now?><!-- note --></r>"));
    EXPECT_TRUE(recorder.has("pi go now"));
    // Comments and the XML declaration have no override of their own in the recorder and arrive as
    // default data, markup included.
    EXPECT_TRUE(recorder.has("default <!-- note -->"));
    EXPECT_TRUE(recorder.has("default <?xml version='1.0'?>"));
}

TEST(Expatpp, DeclarationsReachTheirOverrides) {
    Recorder recorder;
    ASSERT_TRUE(
        recorder.feed("<!DOCTYPE r [<!NOTATION gif SYSTEM 'viewer'><!ENTITY pic SYSTEM 'p.gif' NDATA gif>]>"
                      "<r/>"));
    EXPECT_TRUE(recorder.has("notation gif viewer"));
    EXPECT_TRUE(recorder.has("entity pic p.gif gif"));
}

TEST(Expatpp, InternalEntitiesInContentAreNotExpanded) {
    Recorder recorder;
    ASSERT_TRUE(recorder.feed("<!DOCTYPE r [<!ENTITY e 'expanded'>]><r>&e;</r>"));
    // Expat stops expanding internal entities while a plain default handler is set and passes the
    // reference to that handler as written.
    EXPECT_TRUE(recorder.has("default &e;"));
    EXPECT_FALSE(recorder.has("chars expanded"));
}

TEST(Expatpp, ParserIsNotNamespaceAware) {
    Recorder recorder;
    ASSERT_TRUE(recorder.feed("<q:a xmlns:q='urn:x'><q:b/></q:a>"));
    EXPECT_FALSE(recorder.has("ns start"));
    EXPECT_FALSE(recorder.has("ns end"));
    // Without namespace processing the prefix stays part of the name and xmlns:q is reported as an
    // ordinary attribute.
    EXPECT_TRUE(recorder.has("start q:a xmlns:q=urn:x"));
    EXPECT_TRUE(recorder.has("start q:b"));
}

TEST(Expatpp, NotStandaloneAnswersZeroSoSuchDocumentsFail) {
    Plain plain;
    // The external DTD subset makes expat ask its not-standalone handler, and an answer of zero
    // aborts the parse. The second document has no DTD, so the question does not arise.
    EXPECT_FALSE(plain.feed("<?xml version='1.0' standalone='no'?><!DOCTYPE r SYSTEM 'r.dtd'><r/>"));
    EXPECT_EQ(plain.error(), XML_ERROR_NOT_STANDALONE);

    Plain standalone;
    EXPECT_TRUE(standalone.feed("<r><s/></r>"));
}

TEST(Expatpp, DetectsTheDocumentsEncoding) {
    Recorder recorder;
    // The length is explicit because the literal contains null bytes: two bytes of little-endian
    // byte order mark and four characters of two bytes make 10. The names still reach the handlers
    // as UTF-8.
    const std::string utf16 = std::string("\xFF\xFE<\0r\0/\0>\0", 10);
    ASSERT_TRUE(recorder.feed(utf16));
    EXPECT_TRUE(recorder.has("start r"));
}
