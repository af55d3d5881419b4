// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/xml_check.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <memory>

namespace kelf {

namespace {

// Nothing is ever loaded: not the DTD, not an external entity.
xmlParserInputPtr loadNothing(const char *, const char *, xmlParserCtxtPtr) { return nullptr; }

// The library's reports without a parser (a failed conversion of bytes)
// would go to the terminal; the parser's own error says it all.
void silent(void *, const char *, ...) {}

struct FirstError {
    std::optional<qint64> line;
};

void keepFirstError(void *data, xmlErrorPtr error)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(data);
    auto *first = static_cast<FirstError *>(ctxt->_private);
    if (error && error->level == XML_ERR_FATAL && !first->line)
        first->line = error->line > 0 ? error->line : 1;
}

} // namespace

std::optional<qint64> wellFormednessError(const QByteArray &bytes, bool *xml10)
{
    static const bool loaderSet = [] {
        xmlSetExternalEntityLoader(loadNothing);
        xmlSetGenericErrorFunc(nullptr, silent);
        return true;
    }();
    Q_UNUSED(loaderSet);

    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(
        xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())), xmlFreeParserCtxt);
    if (!ctxt)
        return 1;
    // Entities stay references (nothing is expanded or loaded); the report
    // goes to the handler only, never to the terminal.
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    FirstError first;
    ctxt->_private = &first;
    ctxt->sax->serror = keepFirstError;
    xmlParseDocument(ctxt.get());
    const bool wellFormed = ctxt->wellFormed;
    if (xml10)
        *xml10 = !ctxt->version || qstrcmp(reinterpret_cast<const char *>(ctxt->version), "1.0") == 0;
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    if (wellFormed)
        return std::nullopt;
    return first.line.value_or(1);
}

} // namespace kelf
