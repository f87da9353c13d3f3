/*
 * Gives a derived class the parser to feed and methods to override for its events; the calls come
 * while XML_Parse runs.
 */
#pragma once
// Owns one Expat parser and turns its callbacks into virtual operations of the object.

#include <expat.h>

class expatpp {
public:
    // Throws std::bad_alloc when Expat cannot create a parser.
    expatpp();
    virtual ~expatpp();
    // A copy would free the same parser a second time, and the parser's user data would still
    // point at the first object.
    expatpp(const expatpp&) = delete;
    expatpp& operator=(const expatpp&) = delete;

    // The name and the attributes are valid only during the call, so an override copies what it
    // keeps.
    virtual void startElement(const XML_Char* name, const XML_Char** attributes);
    virtual void endElement(const XML_Char* name);
    virtual void characterData(const XML_Char* text, int length);
    virtual void processingInstruction(const XML_Char* target, const XML_Char* data);
    virtual void defaultData(const XML_Char* text, int length);
    virtual int notStandalone();
    virtual void unparsedEntityDecl(const XML_Char* entityName, const XML_Char* base, const XML_Char* systemId,
                                    const XML_Char* publicId, const XML_Char* notationName);
    virtual void notationDecl(const XML_Char* notationName, const XML_Char* base, const XML_Char* systemId,
                              const XML_Char* publicId);
    virtual void startNamespaceDecl(const XML_Char* prefix, const XML_Char* uri);
    virtual void endNamespaceDecl(const XML_Char* prefix);

protected:
    XML_Parser m_hParser = nullptr;
};
