// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/page_reader.h"

#include "wml/wml_vocabulary.h"

#include <QList>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace kelf {

namespace {

// What KELF writes into every page; a page that says otherwise would change
// when it is written back.
const QString kCardId = QString::fromLatin1(wml::kCardId);
const QString kCardTitle = QString::fromLatin1(wml::kCardTitle);
const QString kWmlPublicId = QString::fromLatin1(wml::kPublicId);

QString lineReason(const char *pattern, int index)
{
    return QString::fromUtf8(pattern).arg(index + 1);
}

QString tooLong(int index) { return lineReason("Zeile %1 hat mehr als 10 Zeichen.", index); }
QString partlyFormatted(int index)
{
    return lineReason("In Zeile %1 gilt eine Formatierung nur für einen Teil des Textes.", index);
}
QString tooManyLines() { return QStringLiteral("Sie hat mehr als %1 Zeilen.").arg(kLines); }

// ---------------------------------------------------------------------------
// Pages of the earlier version: KELF's own lines, the text raw.

QList<QByteArray> documentLines(const QByteArray &bytes)
{
    if (!bytes.endsWith("\r\n"))
        return {};
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // after the last CR LF
    for (QByteArray &line : lines) {
        if (!line.endsWith('\r'))
            return {};
        line.chop(1);
    }
    return lines;
}

std::optional<PageReading> readEarlierVersion(const QByteArray &bytes)
{
    const QList<QByteArray> lines = documentLines(bytes);
    qsizetype at = 0;
    auto take = [&](const QByteArray &expected) {
        if (at < lines.size() && lines.at(at) == expected) {
            ++at;
            return true;
        }
        return false;
    };
    for (const QByteArray &line : wml::kHeader)
        if (!take(line))
            return std::nullopt;

    Page page;
    std::optional<QString> firstProblem;
    for (int i = 0; i < kLines; ++i) {
        LineFormat &line = page[size_t(i)];
        line.bold = take("<b>");
        line.italic = take("<i>");
        line.underline = take("<u>");
        if (at >= lines.size())
            return std::nullopt;
        const QByteArray &paragraph = lines.at(at++);
        bool matched = false;
        for (const Alignment alignment : wml::kAlignments) {
            const QByteArray open = wml::paragraphOpen(alignment);
            const QByteArray &close = wml::kParagraphClose;
            if (paragraph.startsWith(open) && paragraph.endsWith(close) &&
                paragraph.size() >= open.size() + close.size()) {
                line.alignment = alignment;
                line.text = fromWindows1252(
                    paragraph.mid(open.size(), paragraph.size() - open.size() - close.size()));
                matched = true;
                break;
            }
        }
        if (!matched)
            return std::nullopt;
        if ((line.underline && !take("</u>")) || (line.italic && !take("</i>")) || (line.bold && !take("</b>")))
            return std::nullopt;
        if (line.text.size() > kLineLimit && !firstProblem)
            firstProblem = tooLong(i);
    }
    if (!take(wml::kClose) || at != lines.size())
        return std::nullopt;
    if (firstProblem)
        return PageReading{std::nullopt, *firstProblem};
    return PageReading{page, {}};
}

// ---------------------------------------------------------------------------
// Well-formed decks.

// Thrown through the reading functions with the first problem met.
struct Refusal {
    QString reason;
};

QString elementName(QStringView name) { return QLatin1Char('<') + name.toString() + QLatin1Char('>'); }

bool isFormat(QStringView name)
{
    return name == QLatin1String("b") || name == QLatin1String("i") || name == QLatin1String("u");
}

void applyFormat(LineFormat &line, QStringView name)
{
    if (name == QLatin1String("b"))
        line.bold = true;
    else if (name == QLatin1String("i"))
        line.italic = true;
    else
        line.underline = true;
}

// Indentation between tags: blanks that hold a line break.
bool isLayout(const QString &text) { return text.trimmed().isEmpty() && text.contains(QLatin1Char('\n')); }

// Formats nest by recursion; a limit keeps a file of nothing but opening
// tags from running the stack out.
constexpr int kFormatDepthLimit = 16;

class Deeper {
public:
    explicit Deeper(int &depth) : depth_(depth)
    {
        if (++depth_ > kFormatDepthLimit)
            throw Refusal{QStringLiteral("Sie enthält Formatierungen, die tiefer als %1 Ebenen verschachtelt sind.")
                              .arg(kFormatDepthLimit)};
    }
    ~Deeper() { --depth_; }
    Deeper(const Deeper &) = delete;
    Deeper &operator=(const Deeper &) = delete;

private:
    int &depth_;
};

class DeckReader {
public:
    explicit DeckReader(const QByteArray &bytes) : xml_(bytes) {}

    Page read()
    {
        while (!xml_.atEnd()) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::DTD:
                if (xml_.dtdName() != QLatin1String("wml"))
                    throw Refusal{QStringLiteral("Sie ist keine WML-Seite.")};
                if (xml_.dtdPublicId() != kWmlPublicId)
                    throw Refusal{QStringLiteral("Sie ist keine WML-1.1-Seite.")};
                break;
            case QXmlStreamReader::StartElement:
                if (xml_.qualifiedName() != QLatin1String("wml"))
                    throw Refusal{QStringLiteral("Sie ist keine WML-Seite.")};
                checkAttributes({});
                readDeck();
                break;
            case QXmlStreamReader::ProcessingInstruction:
                throw processingInstruction();
            default:
                break; // the declaration, comments, blanks around the root
            }
        }
        return page_;
    }

private:
    static Refusal processingInstruction()
    {
        return {QStringLiteral("Sie enthält eine Verarbeitungsanweisung, die KELF nicht übernehmen kann.")};
    }

    Refusal unsupported() const
    {
        const QString name = elementName(xml_.qualifiedName());
        if (line_ >= 0)
            return {QStringLiteral("Zeile %1 enthält %2, das KELF nicht anzeigen kann.").arg(line_ + 1).arg(name)};
        return {QStringLiteral("Sie enthält %1, das KELF nicht anzeigen kann.").arg(name)};
    }

    // Every attribute beyond the allowed ones would be lost on writing back.
    void checkAttributes(std::initializer_list<const char *> allowed) const
    {
        const QString element = elementName(xml_.qualifiedName());
        if (!xml_.namespaceDeclarations().isEmpty())
            throw Refusal{QStringLiteral("Das Element %1 hat das Attribut xmlns, das KELF nicht übernehmen kann.")
                              .arg(element)};
        for (const QXmlStreamAttribute &attribute : xml_.attributes()) {
            const QStringView name = attribute.qualifiedName();
            bool known = false;
            for (const char *a : allowed)
                known = known || name == QLatin1String(a);
            if (!known)
                throw Refusal{QStringLiteral("Das Element %1 hat das Attribut %2, das KELF nicht übernehmen kann.")
                                  .arg(element, name.toString())};
        }
    }

    // Characters between elements outside a paragraph.
    void blanksOnly() const
    {
        if (!xml_.isWhitespace())
            throw Refusal{QStringLiteral("Sie enthält Text außerhalb eines Absatzes.")};
    }

    // Reads up to the end of the current element; elements come to take.
    template <typename Take>
    void readChildren(Take takeElement)
    {
        for (;;) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::EndElement:
                return;
            case QXmlStreamReader::StartElement:
                takeElement();
                break;
            case QXmlStreamReader::Characters:
                blanksOnly();
                break;
            case QXmlStreamReader::EntityReference:
                throw Refusal{QStringLiteral("Sie enthält Text außerhalb eines Absatzes.")};
            case QXmlStreamReader::ProcessingInstruction:
                throw processingInstruction();
            default:
                break; // comments
            }
        }
    }

    void readDeck()
    {
        readChildren([this] {
            if (xml_.qualifiedName() != QLatin1String("card"))
                throw unsupported();
            if (cardSeen_)
                throw Refusal{QStringLiteral("Sie enthält mehr als eine Karte.")};
            cardSeen_ = true;
            readCard();
        });
        if (!cardSeen_)
            throw Refusal{QStringLiteral("Sie enthält keine Karte.")};
    }

    void readCard()
    {
        checkAttributes({"id", "title"});
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (attributes.hasAttribute(QLatin1String("id")) && attributes.value(QLatin1String("id")) != kCardId)
            throw Refusal{QStringLiteral("Ihre Karte hat die Kennung „%1“ statt „%2“.")
                              .arg(attributes.value(QLatin1String("id")).toString(), kCardId)};
        if (attributes.hasAttribute(QLatin1String("title")) &&
            attributes.value(QLatin1String("title")) != kCardTitle)
            throw Refusal{QStringLiteral("Ihre Karte hat den Titel „%1“ statt „%2“.")
                              .arg(attributes.value(QLatin1String("title")).toString(), kCardTitle)};
        readCardContent(LineFormat{});
    }

    // The card, or a format around whole paragraphs as KELF writes them.
    void readCardContent(const LineFormat &around)
    {
        readChildren([this, &around] {
            const QStringView name = xml_.qualifiedName();
            if (name == QLatin1String("p")) {
                readParagraph(around);
            } else if (isFormat(name)) {
                checkAttributes({});
                LineFormat inner = around;
                applyFormat(inner, name);
                const Deeper deeper(depth_);
                readCardContent(inner);
            } else {
                throw unsupported();
            }
        });
    }

    void readParagraph(LineFormat line)
    {
        if (lines_ == kLines)
            throw Refusal{tooManyLines()};
        line_ = lines_++;
        checkAttributes({"align"});
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (attributes.hasAttribute(QLatin1String("align"))) {
            const QStringView align = attributes.value(QLatin1String("align"));
            if (const std::optional<Alignment> known = wml::alignmentOf(align))
                line.alignment = *known;
            else
                throw Refusal{QStringLiteral("Zeile %1 hat die Ausrichtung „%2“, die KELF nicht kennt.")
                                  .arg(line_ + 1)
                                  .arg(align.toString())};
        }
        readLineContent(line);
        line.text = withoutVariables(line.text);
        if (line.text.size() > kLineLimit)
            throw Refusal{tooLong(line_)};
        page_[size_t(line_)] = line;
        line_ = -1;
    }

    // Text only, or one format around all of it (the form the WML DTD
    // allows), the same again inside that format.
    void readLineContent(LineFormat &line)
    {
        QString text;
        bool formatSeen = false;
        for (;;) {
            switch (xml_.readNext()) {
            case QXmlStreamReader::EndElement:
                if (!formatSeen)
                    line.text = text;
                else if (!text.isEmpty() && !isLayout(text))
                    throw Refusal{partlyFormatted(line_)};
                return;
            case QXmlStreamReader::StartElement: {
                const QStringView name = xml_.qualifiedName();
                if (!isFormat(name))
                    throw unsupported();
                if (formatSeen)
                    throw Refusal{partlyFormatted(line_)};
                formatSeen = true;
                checkAttributes({});
                applyFormat(line, name);
                const Deeper deeper(depth_);
                readLineContent(line);
                break;
            }
            case QXmlStreamReader::Characters:
                text += xml_.text();
                break;
            case QXmlStreamReader::EntityReference:
                text += namedCharacter(xml_.name());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                throw processingInstruction();
            default:
                break; // comments
            }
        }
    }

    // The two named characters the WML 1.1 DTD declares; the reader does not
    // load the DTD itself.
    QChar namedCharacter(QStringView name) const
    {
        if (name == QLatin1String("nbsp"))
            return QChar(0x00A0);
        if (name == QLatin1String("shy"))
            return QChar(0x00AD);
        throw Refusal{QStringLiteral("Zeile %1 enthält das unbekannte Zeichen &%2;.").arg(line_ + 1).arg(name)};
    }

    // "$$" stands for "$"; any other "$" starts a variable, whose value only
    // a phone knows.
    QString withoutVariables(const QString &text) const
    {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) == QLatin1Char('$')) {
                if (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('$'))
                    throw Refusal{lineReason("Zeile %1 enthält eine WML-Variable.", line_)};
                ++i;
            }
            out += text.at(i);
        }
        return out;
    }

    QXmlStreamReader xml_;
    Page page_;
    bool cardSeen_ = false;
    int lines_ = 0;  // paragraphs read so far
    int line_ = -1;  // the paragraph being read
    int depth_ = 0;  // formats inside formats

};

// The first line that is not UTF-8. A sequence never spans a line break,
// so each line can be checked on its own.
std::optional<qint64> firstLineNotUtf8(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8.decode(lines.at(i));
        if (utf8.hasError())
            return i + 1;
    }
    return std::nullopt;
}

// The line of the first error, when the bytes are not well-formed XML.
std::optional<qint64> xmlError(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    QString encoding;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartDocument)
            encoding = xml.documentEncoding().toString();
    }
    if (!xml.hasError())
        return std::nullopt;
    // The reader meets wrongly encoded bytes when it decodes a whole block,
    // so its line number points before them; the bytes tell the line.
    const bool unicode = bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE");
    if (!unicode && (encoding.isEmpty() || encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)) {
        if (const std::optional<qint64> line = firstLineNotUtf8(bytes))
            return line;
    }
    return xml.lineNumber();
}

} // namespace

QString fromWindows1252(const QByteArray &bytes)
{
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = uchar(c);
        out += (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

PageReading readPage(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {std::nullopt, QStringLiteral("Sie ist leer.")};
    const std::optional<qint64> errorLine = xmlError(bytes);
    if (!errorLine) {
        std::optional<QString> refused;
        try {
            return {DeckReader(bytes).read(), {}};
        } catch (const Refusal &refusal) {
            refused = refusal.reason;
        }
        // A well-formed page of the earlier version, such as one with a
        // single "$", is still that version's page.
        if (auto earlier = readEarlierVersion(bytes))
            return *earlier;
        return {std::nullopt, *refused};
    }
    if (auto earlier = readEarlierVersion(bytes))
        return *earlier;
    return {std::nullopt,
            QStringLiteral("Sie ist kein wohlgeformtes XML (Fehler in Zeile %1 der Datei).").arg(*errorLine)};
}

} // namespace kelf
