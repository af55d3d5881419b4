// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/deck_reader.h"

#include "wml/reasons.h"
#include "wml/wml_vocabulary.h"
#include "wml/xml_check.h"

#include <QList>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>

namespace kelf {

namespace {

// Formats nest; a limit keeps a file of nothing but opening tags from
// growing the reader's stack of them without end.
constexpr int kFormatDepthLimit = 16;

enum FormatBit { Bold = 1, Italic = 2, Underline = 4 };

int formatBit(QStringView name)
{
    if (name == QLatin1String("b"))
        return Bold;
    if (name == QLatin1String("i"))
        return Italic;
    if (name == QLatin1String("u"))
        return Underline;
    return 0;
}

// XML's blanks; a phone folds these, and only these.
bool isXmlBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// What a document type declaration's internal subset holds besides blanks
// and comments: declarations of its own, whose entities and attribute
// defaults would change what the page says and which KELF cannot write
// back; a processing instruction; or nothing, as in "[ ]", which changes
// nothing.
enum class Subset { Empty, Declarations, Instruction };

Subset internalSubset(QStringView doctype)
{
    QChar quote;
    qsizetype open = -1;
    for (qsizetype i = 0; i < doctype.size() && open < 0; ++i) {
        const QChar c = doctype[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'[') {
            open = i + 1;
        }
    }
    if (open < 0)
        return Subset::Empty;
    QStringView rest = doctype.mid(open);
    rest = rest.left(std::max<qsizetype>(0, rest.lastIndexOf(u']')));
    for (;;) {
        rest = rest.trimmed();
        if (rest.isEmpty())
            return Subset::Empty;
        if (!rest.startsWith(u"<!--"))
            return rest.startsWith(u"<?") ? Subset::Instruction : Subset::Declarations;
        const qsizetype end = rest.indexOf(u"-->", 4);
        if (end < 0)
            return Subset::Declarations;
        rest = rest.mid(end + 3);
    }
}

// The reader leaves an undeclared entity in an attribute's value as it
// stands; this hears of every one, so that none passes unseen.
class UndeclaredEntities : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString &name) override
    {
        pending.append(name);
        return {};
    }
    QStringList pending; // heard of, not yet met in the text
};

// A run of text in a paragraph and the formats around it.
struct Piece {
    QString text;
    int formats;
};

// The formats in force, and those outside each format element still open,
// innermost last.
struct Formats {
    int current = 0;
    QList<int> outer;
};

// As a phone shows the paragraph: each run of blanks one blank, none at
// either end.
void fold(QList<Piece> &pieces)
{
    bool afterBlank = true; // the paragraph's start counts as one
    for (Piece &piece : pieces) {
        QString folded;
        for (const QChar c : piece.text) {
            if (!isXmlBlank(c))
                folded += c;
            else if (!afterBlank)
                folded += u' ';
            afterBlank = isXmlBlank(c);
        }
        piece.text = folded;
    }
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        if (it->text.isEmpty())
            continue;
        if (it->text.endsWith(u' '))
            it->text.chop(1);
        break;
    }
}

// False when a run of blanks inside the line (text before it and after it)
// stands in more than one set of formats: whether its one blank is
// underlined, say, is then anyone's guess (browsers and gateways answer
// differently). The blanks at either end are dropped, whatever their formats.
bool blankRunsInOneFormat(const QList<Piece> &pieces)
{
    bool textBefore = false;
    QList<int> run; // the formats of each blank since the last text
    for (const Piece &piece : pieces) {
        for (const QChar c : piece.text) {
            if (isXmlBlank(c)) {
                if (textBefore)
                    run.append(piece.formats);
                continue;
            }
            if (std::adjacent_find(run.cbegin(), run.cend(), std::not_equal_to<>()) != run.cend())
                return false;
            run.clear();
            textBefore = true;
        }
    }
    return true;
}

// A default value of WML 1.1 means what leaving the attribute out means.
struct Allowed {
    const char *name;
    const char *onlyValue = nullptr;
};

class DeckReader {
public:
    DeckReader(const QByteArray &bytes, Blanks blanks) : blanks_(blanks)
    {
        if (const std::optional<QString> text = textWhereQtLacksTheEncoding(bytes))
            xml_.addData(*text);
        else
            xml_.addData(bytes);
        xml_.setEntityResolver(&undeclared_);
    }

    DeckReading read()
    {
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                return result();
            case QXmlStreamReader::DTD:
                readDoctype();
                break;
            case QXmlStreamReader::StartElement:
                rootSeen_ = true;
                if (xml_.qualifiedName() != QLatin1String("wml"))
                    fail(reasons::notWml());
                else if (checkAttributes({}))
                    readDeck();
                break;
            default:
                break; // the declaration, comments, blanks around the root
            }
        }
    }

private:
    void fail(const QString &reason)
    {
        if (!xml_.hasError())
            xml_.raiseError(reason);
    }

    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = xml_.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (!undeclared_.pending.isEmpty()) {
                fail(reasons::characterInAttribute(xml_.qualifiedName(), undeclared_.pending.first()));
                return QXmlStreamReader::Invalid;
            }
            break;
        case QXmlStreamReader::EntityReference:
            undeclared_.pending.removeOne(xml_.name().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            fail(reasons::processingInstruction());
            return QXmlStreamReader::Invalid;
        case QXmlStreamReader::DTD:
            // Qt lets a document type stand anywhere; XML only once, before
            // the root element.
            if (rootSeen_ || doctypeSeen_) {
                fail(reasons::notWellFormed(xml_.lineNumber()));
                return QXmlStreamReader::Invalid;
            }
            break;
        default:
            break;
        }
        return token;
    }

    DeckReading result() const
    {
        if (xml_.hasError()) {
            const QString reason = xml_.error() == QXmlStreamReader::CustomError
                                       ? xml_.errorString()
                                       : reasons::notWellFormed(xml_.lineNumber());
            return {{std::nullopt, reason}, false};
        }
        if (singleDollarLine_ >= 0)
            return {{std::nullopt, reasons::singleDollar(singleDollarLine_)}, true};
        return {{page_, {}}, false};
    }

    void readDoctype()
    {
        doctypeSeen_ = true;
        if (xml_.dtdName() != QLatin1String("wml"))
            return fail(reasons::notWml());
        switch (internalSubset(xml_.text())) {
        case Subset::Empty:
            break;
        case Subset::Declarations:
            return fail(reasons::ownDeclarations());
        case Subset::Instruction:
            return fail(reasons::processingInstruction());
        }
        // The public identifier names WML 1.1, compared as XML compares
        // them: each run of blanks and line ends as one blank, none at the
        // ends. Without one, the system identifier must be the standard's
        // own.
        const bool wml11 = xml_.dtdPublicId().isEmpty()
                               ? xml_.dtdSystemId() == QLatin1String(wml::kSystemId)
                               : xml_.dtdPublicId().toString().simplified() == QLatin1String(wml::kPublicId);
        if (!wml11)
            fail(reasons::notWml11());
    }

    // Every attribute beyond the allowed ones would be lost on writing back.
    bool checkAttributes(std::initializer_list<Allowed> allowed)
    {
        const QStringView element = xml_.qualifiedName();
        if (!xml_.namespaceDeclarations().isEmpty()) {
            fail(reasons::attribute(element, u"xmlns"));
            return false;
        }
        for (const QXmlStreamAttribute &attribute : xml_.attributes()) {
            bool known = false;
            for (const Allowed &a : allowed)
                known = known || (attribute.qualifiedName() == QLatin1String(a.name) &&
                                  (!a.onlyValue || attribute.value() == QLatin1String(a.onlyValue)));
            if (!known) {
                fail(reasons::attribute(element, attribute.qualifiedName()));
                return false;
            }
        }
        return true;
    }

    // Text, a reference or a comment between the deck's and the card's
    // elements: only blanks and comments may stand there.
    void outsideParagraph()
    {
        switch (xml_.tokenType()) {
        case QXmlStreamReader::Characters:
            if (!xml_.isWhitespace())
                fail(reasons::textOutsideParagraph());
            break;
        case QXmlStreamReader::EntityReference: {
            const QStringView name = xml_.name();
            if (name == QLatin1String("nbsp") || name == QLatin1String("shy"))
                fail(reasons::textOutsideParagraph());
            else
                fail(reasons::unknownCharacter(-1, name));
            break;
        }
        default:
            break; // comments
        }
    }

    void readDeck()
    {
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                return;
            case QXmlStreamReader::EndElement:
                if (!cardSeen_)
                    fail(reasons::noCard());
                return;
            case QXmlStreamReader::StartElement:
                if (xml_.qualifiedName() != QLatin1String("card"))
                    fail(reasons::unsupported(-1, xml_.qualifiedName()));
                else if (cardSeen_)
                    fail(reasons::secondCard());
                else
                    readCard();
                break;
            default:
                outsideParagraph();
                break;
            }
        }
    }

    void readCard()
    {
        cardSeen_ = true;
        if (!checkAttributes({{"id"}, {"title"}, {"newcontext", "false"}, {"ordered", "true"}}))
            return;
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (attributes.hasAttribute(QLatin1String("id")) &&
            attributes.value(QLatin1String("id")) != QLatin1String(wml::kCardId))
            return fail(reasons::cardId(attributes.value(QLatin1String("id"))));
        if (attributes.hasAttribute(QLatin1String("title")) &&
            attributes.value(QLatin1String("title")) != QLatin1String(wml::kCardTitle))
            return fail(reasons::cardTitle(attributes.value(QLatin1String("title"))));

        // The card's content: paragraphs, and formats around whole
        // paragraphs as KELF writes them.
        Formats formats;
        readContent(
            formats,
            [&] {
                if (xml_.qualifiedName() == QLatin1String("p"))
                    readParagraph(formats.current);
                else
                    fail(reasons::unsupported(-1, xml_.qualifiedName()));
            },
            [&] { outsideParagraph(); });
    }

    // Reads the content of the element just begun, up to its end, with the
    // format elements in it: an element that is no format goes to
    // otherElement, any other token to otherToken. False when the document
    // ends or fails first.
    template <typename OtherElement, typename OtherToken>
    bool readContent(Formats &formats, OtherElement otherElement, OtherToken otherToken)
    {
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                return false;
            case QXmlStreamReader::EndElement:
                if (!closeFormat(formats))
                    return true; // the element's own end
                break;
            case QXmlStreamReader::StartElement:
                if (const int bit = formatBit(xml_.qualifiedName()))
                    openFormat(formats, bit);
                else
                    otherElement();
                break;
            default:
                otherToken();
                break;
            }
        }
    }

    void openFormat(Formats &formats, int bit)
    {
        if (checkAttributes({}) && deeper()) {
            formats.outer.append(formats.current);
            formats.current |= bit;
        }
    }

    // False when no format element is open: the end is its container's.
    bool closeFormat(Formats &formats)
    {
        if (formats.outer.isEmpty())
            return false;
        formats.current = formats.outer.takeLast();
        --depth_;
        return true;
    }

    bool deeper()
    {
        if (++depth_ <= kFormatDepthLimit)
            return true;
        fail(reasons::nestedTooDeep(kFormatDepthLimit));
        return false;
    }

    void readParagraph(int outside)
    {
        if (lines_ == kLines)
            return fail(reasons::tooManyLines());
        line_ = lines_++;
        if (!checkAttributes({{"align"}, {"mode", "wrap"}}))
            return;
        LineFormat line;
        const QXmlStreamAttributes attributes = xml_.attributes();
        if (attributes.hasAttribute(QLatin1String("align"))) {
            const QStringView align = attributes.value(QLatin1String("align"));
            const std::optional<Alignment> known = wml::alignmentOf(align);
            if (!known)
                return fail(reasons::alignment(line_, align));
            line.alignment = *known;
        }

        QList<Piece> pieces;
        Formats formats{outside, {}};
        const bool ended = readContent(
            formats, [&] { fail(reasons::unsupported(line_, xml_.qualifiedName())); },
            [&] {
                switch (xml_.tokenType()) {
                case QXmlStreamReader::Characters:
                    pieces.append({xml_.text().toString(), formats.current});
                    break;
                case QXmlStreamReader::EntityReference:
                    // The two named characters the WML 1.1 DTD declares; the
                    // DTD itself is never loaded.
                    if (xml_.name() == QLatin1String("nbsp"))
                        pieces.append({QString(QChar(0x00A0)), formats.current});
                    else if (xml_.name() == QLatin1String("shy"))
                        pieces.append({QString(QChar(0x00AD)), formats.current});
                    else
                        fail(reasons::unknownCharacter(line_, xml_.name()));
                    break;
                default:
                    break; // comments
                }
            });
        if (ended)
            takeParagraph(line, pieces, outside);
    }

    void takeParagraph(LineFormat line, QList<Piece> &pieces, int outside)
    {
        if (blanks_ == Blanks::AsPhoneShows) {
            if (!blankRunsInOneFormat(pieces))
                return fail(reasons::partlyFormatted(line_));
            fold(pieces);
        }
        // One set of formats around all of the text; an empty line has the
        // formats around its paragraph.
        std::optional<int> formats;
        QString text;
        for (const Piece &piece : pieces) {
            if (piece.text.isEmpty())
                continue;
            if (formats && *formats != piece.formats)
                return fail(reasons::partlyFormatted(line_));
            formats = piece.formats;
            text += piece.text;
        }
        const int f = formats.value_or(outside);
        line.bold = f & Bold;
        line.italic = f & Italic;
        line.underline = f & Underline;
        if (!takeDollars(text))
            return;
        // A soft hyphen at the end shows only where the line breaks, and a
        // full line never breaks there.
        while (text.size() > kLineLimit && text.endsWith(QChar(0x00AD)))
            text.chop(1);
        if (text.size() > kLineLimit)
            return fail(reasons::tooLong(line_));
        line.text = text;
        page_[size_t(line_)] = line;
    }

    // "$$" stands for "$"; "$name" and "$(...)" are variables, whose value
    // only a phone knows. Any other "$" is a slip that WML does not allow,
    // but the earlier version wrote.
    bool takeDollars(QString &text)
    {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != u'$') {
                out += text.at(i);
                continue;
            }
            const QChar after = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (after == u'$') {
                ++i;
            } else if (after == u'(' || after == u'_' || (after.unicode() < 0x80 && after.isLetter())) {
                fail(reasons::variable(line_));
                return false;
            } else if (singleDollarLine_ < 0) {
                singleDollarLine_ = line_;
            }
            out += u'$';
        }
        text = out;
        return true;
    }

    QXmlStreamReader xml_;
    UndeclaredEntities undeclared_;
    const Blanks blanks_;
    Page page_;
    bool doctypeSeen_ = false;
    bool rootSeen_ = false;
    bool cardSeen_ = false;
    int lines_ = 0;             // paragraphs met so far
    int line_ = -1;             // the paragraph being read
    int depth_ = 0;             // formats inside formats
    int singleDollarLine_ = -1; // the first line with a "$" that starts no variable
};

} // namespace

DeckReading readDeck(const QByteArray &bytes, Blanks blanks) { return DeckReader(bytes, blanks).read(); }

} // namespace kelf
