#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// What the readers of XML files, ISDOC invoices and bank statements, share: the elements of
// one document's namespace found by walking an element's children (a lookup stays inside the
// element it is asked about, and an element of another namespace is not the one named), their
// texts, libxml2's faults in Czech, and the owners of what libxml2 allocates.
namespace korvato::xml {

// libxml2's text as a view; empty for none.
inline std::string_view text(const xmlChar *s) {
    return s == nullptr ? std::string_view() : std::string_view(reinterpret_cast<const char *>(s));
}

// The text with its white space collapsed, as the schemas' token types read it: a name broken
// over two lines is one name, and blanks around it are none.
inline std::string collapsed(std::string_view s) {
    std::string out;
    bool space = false;
    for (const char c : s) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

class Elements {
public:
    explicit Elements(std::string_view ns) : m_ns(ns) {}

    bool is(const xmlNode *n, std::string_view name) const {
        return n != nullptr && n->type == XML_ELEMENT_NODE && text(n->name) == name &&
               n->ns != nullptr && text(n->ns->href) == m_ns;
    }

    // The first child of that name, or null; null for a null parent.
    const xmlNode *child(const xmlNode *parent, std::string_view name) const {
        if (parent == nullptr) return nullptr;
        for (const xmlNode *n = parent->children; n != nullptr; n = n->next) {
            if (is(n, name)) return n;
        }
        return nullptr;
    }

    std::vector<const xmlNode *> children(const xmlNode *parent, std::string_view name) const {
        std::vector<const xmlNode *> out;
        if (parent == nullptr) return out;
        for (const xmlNode *n = parent->children; n != nullptr; n = n->next) {
            if (is(n, name)) out.push_back(n);
        }
        return out;
    }

    // The element at the end of `names`, each a child of the one before; null where one is
    // missing.
    const xmlNode *path(const xmlNode *from, std::initializer_list<std::string_view> names) const {
        for (const std::string_view name : names) from = child(from, name);
        return from;
    }

private:
    std::string_view m_ns;
};

// Czech words for the faults a hand-edited or cut-off file has most often; libxml2's own
// messages are English.
inline std::string faultText(int code) {
    switch (code) {
        case XML_ERR_DOCUMENT_EMPTY: return "soubor je prázdný";
        case XML_ERR_DOCUMENT_END:
        case XML_ERR_EXTRA_CONTENT: return "za koncem dokumentu následuje další obsah";
        case XML_ERR_TAG_NAME_MISMATCH: return "koncová značka neodpovídá počáteční";
        case XML_ERR_TAG_NOT_FINISHED: return "soubor končí uprostřed prvku";
        case XML_ERR_GT_REQUIRED: return "chybí znak „>“";
        case XML_ERR_NAME_REQUIRED: return "chybí jméno prvku";
        case XML_ERR_INVALID_CHAR:
        case XML_ERR_INVALID_ENCODING: return "neplatný znak nebo kódování";
        case XML_ERR_UNSUPPORTED_ENCODING: return "nepodporované kódování";
        case XML_ERR_UNDECLARED_ENTITY:
        case XML_WAR_UNDECLARED_ENTITY: return "neznámá entita";
        case XML_ERR_ENTITYREF_SEMICOL_MISSING:
            return "entita bez středníku (znak & zapište &amp;)";
        case XML_ERR_LT_IN_ATTRIBUTE: return "znak „<“ v hodnotě atributu";
        case XML_ERR_ATTRIBUTE_NOT_STARTED:
        case XML_ERR_ATTRIBUTE_WITHOUT_VALUE: return "atribut bez hodnoty v uvozovkách";
        case XML_ERR_ATTRIBUTE_REDEFINED: return "atribut uvedený dvakrát";
        case XML_ERR_STRING_NOT_CLOSED:
        case XML_ERR_LITERAL_NOT_FINISHED: return "neukončené uvozovky";
        case XML_NS_ERR_UNDEFINED_NAMESPACE: return "nedeklarovaný prefix jmenného prostoru";
        default: return "chybná struktura";
    }
}

struct DocFree {
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct ParserFree {
    void operator()(xmlParserCtxt *ctxt) const { xmlFreeParserCtxt(ctxt); }
};

}  // namespace korvato::xml
