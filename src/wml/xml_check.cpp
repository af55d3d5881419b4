// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/xml_check.h"

#include <libxml/SAX2.h>
#include <libxml/encoding.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>

#include <algorithm>
#include <cstdlib>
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
    // The file is converted to UTF-8 before the parser reads it (see
    // convertedFirst), and the first report was about bytes the conversion
    // could not take.
    bool convertedFirst = false;
    bool unconvertible = false;
    xmlParserCtxtPtr document = nullptr; // the parser of the document itself
};

// An entity reference in the document's own text needs no node in the
// tree, which is thrown away anyway: 16,000 of them made 2 MB of it, which
// no longer fit the cache. Inside an entity's replacement text (a parser
// of its own in libxml2 2.9, an input of its own later) the node is made
// as always: it is the entity's content, which later references take
// instead of parsing the text again, as xmllint's parser does.
void referenceInEntitiesOnly(void *data, const xmlChar *name)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(data);
    auto *first = static_cast<FirstError *>(ctxt->_private);
    if (ctxt != first->document || ctxt->inputNr > 1)
        xmlSAX2Reference(data, name);
}

// The first fatal error decides: the document is not well-formed, and
// nothing after it can change that, so the parser stops there instead of
// reporting every later error too (a file of 64 KiB of "&" has 65,000).
#if LIBXML_VERSION >= 21200
void keepFirstError(void *data, const xmlError *error)
#else
void keepFirstError(void *data, xmlErrorPtr error)
#endif
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(data);
    auto *first = static_cast<FirstError *>(ctxt->_private);
    if (!error || error->level != XML_ERR_FATAL)
        return;
    if (!first->line) {
        first->line = error->line > 0 ? error->line : 1;
        // Newer libxml2 (2.15) converts all of a small file at once, ahead
        // of its parser, and reports bytes it cannot convert at the line the
        // parser has reached then: the declaration's. The parser goes on
        // through what was converted and stops where those bytes are; the
        // line is taken there.
        if (error->code == XML_ERR_INVALID_ENCODING && first->convertedFirst) {
            first->unconvertible = true;
            return;
        }
    }
    // What xmlStopParser does first, without freeing the input that the
    // parser's functions on the stack may still point into: their loops end
    // at this state, and later errors are not even put into words. Set at
    // every error, since the parser sets its state anew between steps.
    // From libxml2 2.12 on a disableSAX of 2 is what stops the parser, and
    // its state must be left alone: set to the end there, a deeply nested
    // file makes the parser loop for ever (seen with 2.15). The libxml2
    // that runs decides.
    static const bool stoppedByState = std::atoi(xmlParserVersion) < 21200;
    if (stoppedByState)
        ctxt->instate = XML_PARSER_EOF;
    ctxt->disableSAX = 2;
    // Not every step asks disableSAX: an undeclared entity would still add
    // a node to the tree that is thrown away.
    ctxt->sax->reference = nullptr;
}

// Windows-1252 for a libxml2 that knows no such encoding: built without
// iconv, as for Windows, it knows UTF-8, UTF-16, ASCII and the ISO 8859
// sets only. Its bytes 0x80-0x9F, but for five that it leaves unused, are
// characters of their own; as iconv, the five are refused.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

int windows1252ToUtf8(unsigned char *out, int *outlen, const unsigned char *in, int *inlen)
{
    int read = 0, written = 0;
    int status = 0;
    for (; read < *inlen; ++read) {
        const unsigned char byte = in[read];
        const char16_t c = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
        if (c == 0) {
            status = -2;
            break;
        }
        const int length = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (written + length > *outlen)
            break;
        if (length == 1) {
            out[written++] = (unsigned char)(c);
        } else if (length == 2) {
            out[written++] = (unsigned char)(0xC0 | c >> 6);
            out[written++] = (unsigned char)(0x80 | (c & 0x3F));
        } else {
            out[written++] = (unsigned char)(0xE0 | c >> 12);
            out[written++] = (unsigned char)(0x80 | (c >> 6 & 0x3F));
            out[written++] = (unsigned char)(0x80 | (c & 0x3F));
        }
    }
    *inlen = read;
    *outlen = written;
    return status < 0 ? status : written;
}

// Registered once, and only where libxml2 has no Windows-1252 of its own
// (with iconv it has, and keeps its own).
void knowWindows1252()
{
    if (xmlCharEncodingHandlerPtr own = xmlFindCharEncodingHandler("WINDOWS-1252")) {
        xmlCharEncCloseFunc(own);
        return;
    }
    xmlNewCharEncodingHandler("WINDOWS-1252", windows1252ToUtf8, nullptr);
    for (const char *alias : {"CP1252", "MS-ANSI", "X-CP1252"})
        xmlAddEncodingAlias("WINDOWS-1252", alias);
}

// What every use of libxml2 here needs first, done once.
void setUpLibxml()
{
    static const bool done = [] {
        xmlSetExternalEntityLoader(loadNothing);
        xmlSetGenericErrorFunc(nullptr, silent);
        knowWindows1252();
        return true;
    }();
    Q_UNUSED(done);
}

// The encoding that the XML declaration names, or nothing.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    static const QRegularExpression declared(
        QStringLiteral(R"(^<\?xml\s[^>]*\bencoding\s*=\s*["']([A-Za-z][A-Za-z0-9._-]*)["'])"));
    const QRegularExpressionMatch match = declared.match(QString::fromLatin1(bytes.left(200)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// Whether libxml2 converts the bytes before its parser reads them: a UTF-16
// byte-order mark, or an XML declaration that names an encoding other than
// UTF-8. UTF-8 the parser reads itself.
bool convertedFirst(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    const QByteArray name = declaredEncoding(bytes).toUpper();
    return !name.isEmpty() && name != "UTF-8" && name != "UTF8";
}

// The file's characters as code units of one, two or four bytes, for the
// look at its markup; only ASCII matters there.
class CodeUnits {
public:
    explicit CodeUnits(const QByteArray &bytes) : bytes_(bytes)
    {
        const auto startsWith = [&](const char *prefix, int length) {
            return bytes.size() >= length && std::equal(prefix, prefix + length, bytes.constData());
        };
        if (startsWith("\x00\x00\xFE\xFF", 4) || startsWith("\x00\x00\x00<", 4)) {
            width_ = 4;
        } else if (startsWith("\xFF\xFE\x00\x00", 4) || startsWith("<\x00\x00\x00", 4)) {
            width_ = 4;
            littleEndian_ = true;
        } else if (startsWith("\xFE\xFF", 2) || startsWith("\x00<\x00?", 4)) {
            width_ = 2;
        } else if (startsWith("\xFF\xFE", 2) || startsWith("<\x00?\x00", 4)) {
            width_ = 2;
            littleEndian_ = true;
        }
        size_ = bytes.size() / width_;
    }
    qsizetype size() const { return size_; }
    char32_t at(qsizetype i) const
    {
        if (i >= size_)
            return 0;
        if (width_ == 1)
            return uchar(bytes_.constData()[i]);
        char32_t unit = 0;
        for (int k = 0; k < width_; ++k) {
            const int byte = littleEndian_ ? width_ - 1 - k : k;
            unit = (unit << 8) | uchar(bytes_[i * width_ + byte]);
        }
        return unit;
    }
    bool has(qsizetype i, const char *ascii) const
    {
        for (; *ascii; ++ascii, ++i) {
            if (at(i) != char32_t(uchar(*ascii)))
                return false;
        }
        return true;
    }
    // The index just past the next end, or the size.
    qsizetype past(qsizetype i, const char *end) const
    {
        const char32_t first = uchar(*end);
        for (; i < size_; ++i) {
            if (at(i) == first && has(i, end))
                return i + qsizetype(qstrlen(end));
        }
        return size_;
    }
    qint64 lineAt(qsizetype end) const
    {
        qint64 line = 1;
        for (qsizetype i = 0; i < end; ++i)
            line += at(i) == '\n';
        return line;
    }

private:
    const QByteArray &bytes_;
    int width_ = 1;
    bool littleEndian_ = false;
    qsizetype size_ = 0;
};

bool isQuote(char32_t c) { return c == '"' || c == '\''; }

// Whether a character reference at i ("&#61;", "&#x3D;") stands for "=".
bool isEqualsReference(const CodeUnits &units, qsizetype i)
{
    if (!units.has(i, "&#"))
        return false;
    i += 2;
    const bool hex = units.at(i) == 'x';
    i += hex;
    uint value = 0;
    for (;; ++i) {
        const char32_t c = units.at(i);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = int(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = int(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = int(c - 'A' + 10);
        if (digit < 0)
            return c == ';' && value == '=';
        value = value * (hex ? 16 : 10) + uint(digit);
        if (value > 0x10FFFF)
            return false;
    }
}

// Past the end of a markup declaration at i, or of the whole document type
// declaration with its internal subset (only the outermost has one);
// attribute definitions counts those of attribute lists, and the "=" of an
// entity's text (each attribute of its tags has one, written or by
// reference), which the parser reads as markup where the entity is used.
// An attribute definition ends in one default: #REQUIRED, #IMPLIED, or a
// value (after #FIXED or alone).
qsizetype pastDeclaration(const CodeUnits &units, qsizetype i, qsizetype *attributeDefinitions, bool outermost = true)
{
    const bool attributeList = units.has(i, "<!ATTLIST");
    const bool entity = units.has(i, "<!ENTITY");
    char32_t quote = 0;
    int depth = 0;
    for (i += 2; i < units.size(); ++i) {
        const char32_t c = units.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
            else if (entity && (c == '=' || (c == '&' && isEqualsReference(units, i))))
                ++*attributeDefinitions;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
            if (attributeList)
                ++*attributeDefinitions;
        } else if (c == '#' && attributeList && units.at(i + 1) != 'F') {
            ++*attributeDefinitions;
        } else if (c == '[' && outermost) {
            ++depth;
        } else if (c == ']' && outermost) {
            --depth;
        } else if (c == '<' && depth > 0) {
            // The internal subset's own declarations, comments and
            // instructions, whose quotes and brackets are their own.
            if (units.has(i, "<!--"))
                i = units.past(i + 4, "-->") - 1;
            else if (units.has(i, "<?"))
                i = units.past(i + 2, "?>") - 1;
            else if (units.has(i, "<!"))
                i = pastDeclaration(units, i, attributeDefinitions, false) - 1;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return i;
}

} // namespace

namespace {

bool isBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// XML's name characters, as far as ASCII tells them; every other character
// is taken as one, so that no name is cut short.
bool isNameStart(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}
bool isNameChar(char32_t c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A tag read as XML reads it. Where it stops being one, the parser stops
// too (at its first fatal error): nothing after that point is ever parsed,
// and nothing after it is looked at here. Raw text of the earlier version,
// "<========\"" say, is no tag and counts no attribute.
struct Tag {
    qsizetype end = 0; // just past the tag, or where it stopped being one
    bool wellFormed = false;
    int attributes = 0;
    bool crowded = false; // more attributes than kMostAttributes
    bool declaresPrefix = false;
};

Tag startTag(const CodeUnits &units, qsizetype i)
{
    Tag tag;
    const auto stop = [&](qsizetype at) {
        tag.end = at;
        return tag;
    };
    ++i; // "<"
    if (!isNameStart(units.at(i)))
        return stop(i);
    while (i < units.size() && isNameChar(units.at(i)))
        ++i;
    for (;;) {
        const qsizetype before = i;
        while (i < units.size() && isBlank(units.at(i)))
            ++i;
        if (units.at(i) == '>' || units.has(i, "/>")) {
            tag.wellFormed = i < units.size();
            return stop(i + (units.at(i) == '>' ? 1 : 2));
        }
        if (i == before || !isNameStart(units.at(i)))
            return stop(i);
        const bool declaration = units.has(i, "xmlns:");
        while (i < units.size() && isNameChar(units.at(i)))
            ++i;
        while (i < units.size() && isBlank(units.at(i)))
            ++i;
        if (units.at(i) != '=')
            return stop(i);
        if (++tag.attributes > kMostAttributes) {
            tag.crowded = true;
            return stop(i);
        }
        tag.declaresPrefix = tag.declaresPrefix || declaration;
        for (++i; i < units.size() && isBlank(units.at(i));)
            ++i;
        const char32_t quote = units.at(i);
        if (!isQuote(quote))
            return stop(i);
        for (++i; i < units.size() && units.at(i) != quote; ++i) {
            if (units.at(i) == '<')
                return stop(i); // not allowed in a value
        }
        if (i >= units.size())
            return stop(i);
        ++i;
    }
}

} // namespace

std::optional<RefusedMarkup> refusedMarkup(const QByteArray &bytes)
{
    const CodeUnits units(bytes);
    bool rootSeen = false;
    for (qsizetype i = 0; i < units.size();) {
        if (units.at(i) != '<') {
            ++i;
            continue;
        }
        if (units.has(i, "<!--")) {
            i = units.past(i + 4, "-->");
        } else if (units.has(i, "<![CDATA[")) {
            i = units.past(i + 9, "]]>");
        } else if (units.has(i, "<?")) {
            i = units.past(i + 2, "?>");
        } else if (units.has(i, "<!DOCTYPE") && !rootSeen) {
            qsizetype definitions = 0;
            const qsizetype end = pastDeclaration(units, i, &definitions);
            if (definitions > kMostAttributes)
                return RefusedMarkup{units.lineAt(i), RefusedMarkup::OwnDeclarations};
            i = end;
        } else if (units.has(i, "</")) {
            // An end tag holds its name and blanks, nothing else.
            i += 2;
            if (!isNameStart(units.at(i)))
                return std::nullopt;
            while (i < units.size() && isNameChar(units.at(i)))
                ++i;
            while (i < units.size() && isBlank(units.at(i)))
                ++i;
            if (units.at(i) != '>')
                return std::nullopt;
            ++i;
        } else {
            // "<!" anywhere else is no markup XML knows there.
            const Tag tag = startTag(units, i);
            if (tag.crowded)
                return RefusedMarkup{units.lineAt(i), RefusedMarkup::TooManyAttributes};
            if (!tag.wellFormed)
                return std::nullopt;
            // A parser looks each prefix up through every declaration in
            // scope: deep declarations and many prefixed names cost it
            // time that grows with their product. WML 1.1 knows none.
            if (tag.declaresPrefix)
                return RefusedMarkup{units.lineAt(i), RefusedMarkup::NamespacePrefix};
            rootSeen = true;
            i = tag.end;
        }
    }
    return std::nullopt;
}

std::optional<qint64> wellFormednessError(const QByteArray &bytes, bool *xml10)
{
    setUpLibxml();

    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> ctxt(
        xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size())), xmlFreeParserCtxt);
    if (!ctxt)
        return 1;
    // Entities stay references (nothing is expanded or loaded). The handler
    // alone takes the report, so none goes to the terminal; XML_PARSE_NOERROR
    // would keep it from the handler too from libxml2 2.13 on.
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_NOWARNING);
    FirstError first;
    first.convertedFirst = convertedFirst(bytes);
    first.document = ctxt.get();
    ctxt->_private = &first;
    ctxt->sax->serror = keepFirstError;
    ctxt->sax->reference = referenceInEntitiesOnly;
    xmlParseDocument(ctxt.get());
    if (first.unconvertible && ctxt->input)
        first.line = std::max<qint64>(first.line.value_or(1), ctxt->input->line);
    const bool wellFormed = ctxt->wellFormed;
    if (xml10)
        *xml10 = !ctxt->version || qstrcmp(reinterpret_cast<const char *>(ctxt->version), "1.0") == 0;
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    if (wellFormed)
        return std::nullopt;
    return first.line.value_or(1);
}

std::optional<QString> textWhereQtLacksTheEncoding(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    const QByteArray name = declaredEncoding(bytes);
    if (name.isEmpty() || QStringDecoder(name.constData()).isValid())
        return std::nullopt;
    setUpLibxml();
    xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name.constData());
    if (!handler)
        return std::nullopt;
    const auto closeIt = qScopeGuard([&] { xmlCharEncCloseFunc(handler); });
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> in(
        xmlBufferCreateStatic(const_cast<char *>(bytes.constData()), size_t(bytes.size())), xmlBufferFree);
    const std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> out(xmlBufferCreate(), xmlBufferFree);
    if (!in || !out)
        return std::nullopt;
    // All of it, or nothing: the parser has refused what does not convert.
    while (xmlBufferLength(in.get()) > 0) {
        const int before = xmlBufferLength(in.get());
        if (xmlCharEncInFunc(handler, out.get(), in.get()) < 0 || xmlBufferLength(in.get()) == before)
            return std::nullopt;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(out.get())), xmlBufferLength(out.get()));
#else
    Q_UNUSED(bytes);
    return std::nullopt;
#endif
}

} // namespace kelf
