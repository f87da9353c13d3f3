#include "editor/expatpp.h"

#include <new>

namespace {

// The constructor hands over an expatpp pointer, so the cast back has to name this same class and
// not a derived one.
expatpp* self(void* userData) { return static_cast<expatpp*>(userData); }

void XMLCALL forwardStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    self(userData)->startElement(name, attributes);
}
void XMLCALL forwardEndElement(void* userData, const XML_Char* name) { self(userData)->endElement(name); }
// The text has no terminator, only its length, and Expat may deliver one run of text in several
// calls.
void XMLCALL forwardCharacterData(void* userData, const XML_Char* text, int length) {
    self(userData)->characterData(text, length);
}
void XMLCALL forwardProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data) {
    self(userData)->processingInstruction(target, data);
}
void XMLCALL forwardDefault(void* userData, const XML_Char* text, int length) {
    self(userData)->defaultData(text, length);
}
void XMLCALL forwardUnparsedEntityDecl(void* userData, const XML_Char* entityName, const XML_Char* base,
                                       const XML_Char* systemId, const XML_Char* publicId,
                                       const XML_Char* notationName) {
    self(userData)->unparsedEntityDecl(entityName, base, systemId, publicId, notationName);
}
void XMLCALL forwardNotationDecl(void* userData, const XML_Char* notationName, const XML_Char* base,
                                 const XML_Char* systemId, const XML_Char* publicId) {
    self(userData)->notationDecl(notationName, base, systemId, publicId);
}
int XMLCALL forwardNotStandalone(void* userData) { return self(userData)->notStandalone(); }
void XMLCALL forwardStartNamespaceDecl(void* userData, const XML_Char* prefix, const XML_Char* uri) {
    self(userData)->startNamespaceDecl(prefix, uri);
}
void XMLCALL forwardEndNamespaceDecl(void* userData, const XML_Char* prefix) {
    self(userData)->endNamespaceDecl(prefix);
}

}  // namespace

// No namespace processing is asked for, so element names arrive as written, prefix included.
expatpp::expatpp() : m_hParser(XML_ParserCreate(nullptr)) {
    if (m_hParser == nullptr) throw std::bad_alloc();
    XML_SetUserData(m_hParser, this);
    XML_SetElementHandler(m_hParser, forwardStartElement, forwardEndElement);
    XML_SetCharacterDataHandler(m_hParser, forwardCharacterData);
    XML_SetProcessingInstructionHandler(m_hParser, forwardProcessingInstruction);
    // This handler receives what no other handler takes, such as comments, and setting it stops
    // Expat from expanding internal entities in content.
    XML_SetDefaultHandler(m_hParser, forwardDefault);
    XML_SetUnparsedEntityDeclHandler(m_hParser, forwardUnparsedEntityDecl);
    XML_SetNotationDeclHandler(m_hParser, forwardNotationDecl);
    XML_SetNotStandaloneHandler(m_hParser, forwardNotStandalone);
    XML_SetNamespaceDeclHandler(m_hParser, forwardStartNamespaceDecl, forwardEndNamespaceDecl);
}

expatpp::~expatpp() {
    if (m_hParser != nullptr) XML_ParserFree(m_hParser);
}

void expatpp::startElement(const XML_Char* /*name*/, const XML_Char** /*attributes*/) {}
void expatpp::endElement(const XML_Char* /*name*/) {}
void expatpp::characterData(const XML_Char* /*text*/, int /*length*/) {}
void expatpp::processingInstruction(const XML_Char* /*target*/, const XML_Char* /*data*/) {}
void expatpp::defaultData(const XML_Char* /*text*/, int /*length*/) {}
int expatpp::notStandalone() { return 0; }
void expatpp::unparsedEntityDecl(const XML_Char* /*entityName*/, const XML_Char* /*base*/, const XML_Char* /*systemId*/,
                                 const XML_Char* /*publicId*/, const XML_Char* /*notationName*/) {}
void expatpp::notationDecl(const XML_Char* /*notationName*/, const XML_Char* /*base*/, const XML_Char* /*systemId*/,
                           const XML_Char* /*publicId*/) {}
void expatpp::startNamespaceDecl(const XML_Char* /*prefix*/, const XML_Char* /*uri*/) {}
void expatpp::endNamespaceDecl(const XML_Char* /*prefix*/) {}
