// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Pages go through what a WAP gateway does with them: compiled to WBXML by
// xml2wbxml (and Kannel's wml_tester, where installed) and decompiled again
// by wbxml2xml; the text and the formats must come back unchanged, and a
// deck KELF did not write must open as the gateway sees it.
#include "support/kelf_test.h"
#include "wml/page_document.h"
#include "wml/page_reader.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace kelf;

Q_DECLARE_METATYPE(kelf::Page)

namespace {

// The align value WML gives an alignment, written here apart from the
// writer's own table.
const char *alignWord(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left:
        return "left";
    case Alignment::Center:
        return "center";
    case Alignment::Right:
        return "right";
    }
    return "";
}

const char kNoXmllint[] = "xmllint is not installed (Debian package libxml2-utils)";

// Runs xmllint on a file as the differential reads it: no output but the
// errors, no network; false when it did not finish in time.
bool runXmllint(QProcess &p, const QString &xmllint, const QString &path)
{
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    return p.waitForFinished(20000);
}

// A compiler a gateway uses: the deck's WBXML, or why there is none.
struct Peer {
    const char *name;
    const char *package;
    QString program;
    // libwbxml keeps "$$" in its strings; Kannel compiles it to "$".
    bool keepsDoubledDollar;
};

QList<Peer> installedPeers(QStringList *missing)
{
    QList<Peer> peers;
    if (const QByteArray why = test::missingTool("xml2wbxml", "libwbxml2-utils"); why.isEmpty())
        peers.append({"xml2wbxml", "libwbxml2-utils", QStringLiteral("xml2wbxml"), true});
    else
        missing->append(QString::fromLatin1(why));
    const QString kannel = QStringLiteral("/usr/lib/kannel/test/wml_tester");
    if (QFile::exists(kannel))
        peers.append({"wml_tester", "kannel-extras", kannel, false});
    else
        missing->append(QStringLiteral("wml_tester is not installed (Debian package kannel-extras)"));
    return peers;
}

QString compile(const Peer &peer, const QByteArray &deck, QByteArray *wbxml)
{
    if (QByteArray(peer.name) == "xml2wbxml")
        return test::compileWithGateway(deck, wbxml);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.wml"));
    const QString out = dir.filePath(QStringLiteral("out.wbxml"));
    test::writeFile(in, deck);
    QProcess p;
    p.start(peer.program, {QStringLiteral("-b"), QStringLiteral("-f"), out, in});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFile::exists(out))
        return QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    *wbxml = test::readFile(out);
    return {};
}

// What a phone shows of the paragraphs of a decompiled deck: per paragraph
// its text with the formats of every character, runs of XML blanks one
// blank, none at the ends, a soft hyphen at the very end not shown.
struct ShownLine {
    QString text;
    bool bold = false, italic = false, underline = false;
    bool mixed = false; // not one set of formats for all of the text
    QString align = QStringLiteral("left");
};

QList<ShownLine> shownLines(const QByteArray &xml, bool doubledDollar, QString *error)
{
    QList<ShownLine> lines;
    QXmlStreamReader reader(xml);
    int bold = 0, italic = 0, underline = 0;
    bool inParagraph = false;
    QString text;
    QList<int> masks; // one per character of text
    ShownLine line;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.name();
        if (reader.isStartElement()) {
            bold += name == u"b";
            italic += name == u"i";
            underline += name == u"u";
            if (name == u"p") {
                inParagraph = true;
                text.clear();
                masks.clear();
                line = ShownLine();
                if (reader.attributes().hasAttribute(QLatin1String("align")))
                    line.align = reader.attributes().value(QLatin1String("align")).toString();
            }
        } else if (reader.isEndElement()) {
            bold -= name == u"b";
            italic -= name == u"i";
            underline -= name == u"u";
            if (name == u"p") {
                inParagraph = false;
                QString shown;
                QList<int> shownMasks;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    const bool blank = QStringLiteral(" \t\r\n").contains(text.at(i));
                    if (blank && (shown.isEmpty() || shown.endsWith(u' ')))
                        continue;
                    shown += blank ? QChar(u' ') : text.at(i);
                    shownMasks << masks.at(i);
                }
                while (shown.endsWith(u' ') || shown.endsWith(QChar(0x00AD))) {
                    shown.chop(1);
                    shownMasks.removeLast();
                }
                for (int m : shownMasks)
                    line.mixed = line.mixed || m != shownMasks.first();
                const int m = shownMasks.isEmpty() ? 0 : shownMasks.first();
                line.bold = m & 1;
                line.italic = m & 2;
                line.underline = m & 4;
                line.text = doubledDollar ? shown.replace(QLatin1String("$$"), QLatin1String("$")) : shown;
                lines << line;
            }
        } else if (reader.isCharacters() && inParagraph) {
            const int mask = (bold > 0) | (italic > 0) << 1 | (underline > 0) << 2;
            text += reader.text();
            for (qsizetype i = 0; i < reader.text().size(); ++i)
                masks << mask;
        }
    }
    if (reader.hasError())
        *error = reader.errorString();
    return lines;
}

const QByteArray kDoctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                            "\"http://www.wapforum.org/DTD/wml_1.1.xml\">\n";

QByteArray deck(const QByteArray &content)
{
    return kDoctype + "<wml>\n  <card>\n" + content + "\n  </card>\n</wml>\n";
}

} // namespace

class GatewayPeersTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void foreignDecksAsTheGatewaySeesThem_data();
    void foreignDecksAsTheGatewaySeesThem();
    void wellFormedAsXmllintSees_data();
    void wellFormedAsXmllintSees();
    void entityDecksAsXmllintSees();
    void nulAfterTheRootIsRefusedThoughXmllintLetsItPass();
};

void GatewayPeersTest::roundTrip_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("texts"); // as they come back
    Page plain;
    plain[0].text = QStringLiteral("Handy");
    plain[1].text = QStringLiteral("Info");
    QTest::newRow("plain") << plain << QStringList{"Handy", "Info", "", "", ""};

    Page formatted;
    formatted[0] = {QStringLiteral("fett"), true, false, false, Alignment::Left};
    formatted[1] = {QStringLiteral("kursiv"), false, true, false, Alignment::Center};
    formatted[2] = {QStringLiteral("alles"), true, true, true, Alignment::Right};
    formatted[4] = {QStringLiteral("unten"), false, false, true, Alignment::Center};
    QTest::newRow("formats and alignments") << formatted << QStringList{"fett", "kursiv", "alles", "", "unten"};

    Page escaped;
    escaped[0].text = QStringLiteral("Q&A <3");
    escaped[1].text = QStringLiteral("\"5$\" > 4$");
    escaped[2].text = QStringLiteral("Käse für €");
    escaped[3].text = QString::fromUcs4(U"\U0001F600 ok \U0001F44D");
    escaped[4].text = QStringLiteral("a") + QChar(0xD83D) + QChar(0x01) + QStringLiteral("b");
    escaped[4].bold = true;
    QTest::newRow("markup, variables and Unicode")
        << escaped
        << QStringList{escaped[0].text, escaped[1].text, escaped[2].text, escaped[3].text,
                       QStringLiteral("a") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral("b")};
}

void GatewayPeersTest::roundTrip()
{
    QFETCH(Page, page);
    QFETCH(QStringList, texts);
    for (const char *tool : {"xml2wbxml", "wbxml2xml"})
        if (const QByteArray why = test::missingTool(tool, "libwbxml2-utils"); !why.isEmpty())
            QSKIP(why.constData());
    const QByteArray document = pageDocument(page);
    QByteArray wbxml;
    const QString complaint = test::compileWithGateway(document, &wbxml);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    QVERIFY(wbxml.size() > 4);
    QCOMPARE(wbxml.at(1), char(0x04)); // the gateway knows the page as WML 1.1
    QByteArray xml;
    const QString failed = test::convertWith(QStringLiteral("wbxml2xml"), wbxml, &xml);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const test::ParsedPage back = test::parsePage(xml);
    QVERIFY2(back.ok, qPrintable(back.error + "\n" + QString::fromUtf8(xml)));
    QCOMPARE(back.lines.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const LineFormat &want = page[size_t(i)];
        const test::ParsedLine &got = back.lines[i];
        QCOMPARE(got.text, texts[i]);
        QCOMPARE(got.bold, want.bold);
        QCOMPARE(got.italic, want.italic);
        QCOMPARE(got.underline, want.underline);
        QCOMPARE(got.align, QString::fromLatin1(alignWord(want.alignment)));
    }
}

void GatewayPeersTest::foreignDecksAsTheGatewaySeesThem_data()
{
    QTest::addColumn<QByteArray>("deck");
    QTest::addColumn<QStringList>("skip"); // peers known to lose something of this deck
    QTest::newRow("indented") << deck("    <p>\n      bei KELF!\n    </p>\n    <p>  links</p>") << QStringList();
    QTest::newRow("a line break inside") << deck("<p>Hallo\nWelt</p><p>a \t\r\n  b</p>") << QStringList();
    QTest::newRow("blanks around formats") << deck("<p> <b>x</b></p>\n<p><i> y </i>\n</p>") << QStringList();
    QTest::newRow("formats inside and outside, alignments")
        << deck("<b><p align=\"right\">\n  <i> fett </i>\n</p></b>\n<p align=\"center\"><u>unter</u></p>")
        << QStringList();
    QTest::newRow("references and dollars")
        << deck("<p>Q&amp;A &lt;3 &#228;</p><p>5$$ &#8364;</p><p>a&#160;b</p>") << QStringList();
    // libwbxml resolves no entity the DTD declares and drops it.
    QTest::newRow("the DTD's no-break space") << deck("<p>a&nbsp;b</p>") << QStringList{"xml2wbxml"};
    QTest::newRow("attributes at their default, SYSTEM-only document type")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE wml SYSTEM \"http://www.wapforum.org/DTD/wml_1.1.xml\">\n"
                      "<wml><card ordered=\"true\" newcontext=\"false\"><p mode=\"wrap\">kurz</p></card></wml>")
        << QStringList();
    QTest::newRow("empty formats, character data, soft hyphen after the tenth")
        << deck("<p>Hallo<b/></p><p><![CDATA[a<b]]></p><p>1234567890&#173;</p>") << QStringList();
    QTest::newRow("ISO-8859-1") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                              "<wml><card><p>\n  Gr\xFC\xDF"
                                              "e\n</p></card></wml>")
                                << QStringList();
}

void GatewayPeersTest::foreignDecksAsTheGatewaySeesThem()
{
    QFETCH(QByteArray, deck);
    QFETCH(QStringList, skip);
    QStringList missing;
    const QList<Peer> peers = installedPeers(&missing);
    if (peers.isEmpty())
        QSKIP(qPrintable(missing.join(QStringLiteral("; "))));
    if (!test::missingTool("wbxml2xml", "libwbxml2-utils").isEmpty())
        QSKIP("wbxml2xml is not installed (Debian package libwbxml2-utils)");

    const PageReading reading = readPage(deck);
    QVERIFY2(reading.page, qPrintable(reading.reason));
    int compared = 0;
    for (const Peer &peer : peers) {
        if (skip.contains(QLatin1String(peer.name)))
            continue;
        QByteArray wbxml;
        const QString complaint = compile(peer, deck, &wbxml);
        QVERIFY2(complaint.isEmpty(), qPrintable(QLatin1String(peer.name) + ": " + complaint));
        QByteArray xml;
        const QString failed = test::convertWith(QStringLiteral("wbxml2xml"), wbxml, &xml);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QString error;
        const QList<ShownLine> shown = shownLines(xml, peer.keepsDoubledDollar, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error + "\n" + QString::fromUtf8(xml)));
        QVERIFY2(shown.size() <= kLines, xml.constData());
        for (int i = 0; i < kLines; ++i) {
            const LineFormat &got = (*reading.page)[size_t(i)];
            const ShownLine want = i < shown.size() ? shown.at(i) : ShownLine();
            const QByteArray where = QByteArray(peer.name) + ", line " + QByteArray::number(i + 1) + ":\n" + xml;
            QVERIFY2(!want.mixed, where.constData());
            QCOMPARE(got.text, want.text);
            QVERIFY2(got.bold == want.bold && got.italic == want.italic && got.underline == want.underline,
                     where.constData());
            QCOMPARE(QString::fromLatin1(alignWord(got.alignment)), want.align);
        }
        ++compared;
    }
    // The peers that would show this deck whole are not installed: a skip
    // that names them, not a failure.
    if (compared == 0 && !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("the installed peers are known to lose something of this deck; ") +
                         missing.join(QStringLiteral("; "))));
    if (!missing.isEmpty())
        qInfo("%s", qPrintable(missing.join(QStringLiteral("; "))));
    QVERIFY2(compared > 0, "every installed peer is known to lose something of this deck");
}

void GatewayPeersTest::wellFormedAsXmllintSees_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("wellFormed");
    const QByteArray card = "<wml><card><p>a</p></card></wml>";
    QTest::newRow("a plain deck") << card << true;
    QTest::newRow("a deck with the DTD's entities") << deck("<p>a&nbsp;b&shy;</p>") << true;
    QTest::newRow("comments after the root") << card + "\n<!-- Ende -->\n" << true;
    QTest::newRow("a document type inside an element") << QByteArray("<wml><!DOCTYPE wml><card/></wml>") << false;
    QTest::newRow("a document type after the root") << card + "<!DOCTYPE wml>" << false;
    QTest::newRow("a second document type") << "<!DOCTYPE wml><!DOCTYPE wml>" + card << false;
    QTest::newRow("text after the root") << card + "x" << false;
    QTest::newRow("an element after the root") << card + "<wml/>" << false;
    QTest::newRow("an unknown attribute in the declaration") << "<?xml version=\"1.0\" x=\"y\"?>" + card << false;
    QTest::newRow("a byte invalid in US-ASCII")
        << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?><wml>\xC3</wml>") << false;
    QTest::newRow("a byte invalid in UTF-8") << QByteArray("<wml>\xC3(</wml>") << false;
    QTest::newRow("a lone surrogate in UTF-16") << QByteArray("\xFF\xFE<\0w\0>\0\x00\xD8<\0/\0w\0>\0", 18) << false;
    QTest::newRow("an undeclared entity without a DTD") << QByteArray("<wml>&nbsp;</wml>") << false;
    QTest::newRow("a control character by reference") << QByteArray("<wml>&#1;</wml>") << false;
    QTest::newRow("a raw ampersand, as the earlier version wrote") << QByteArray("<wml>Q&A</wml>") << false;
    QTest::newRow("an empty internal subset") << QByteArray("<!DOCTYPE wml [ ]>") + card << true;
    // Entities through three levels: well-formed for a parser that builds
    // the tree, as xmllint does; one that only reports its steps (SAX, in
    // libxml2 2.9) parses each entity's text anew at every reference and
    // takes that for an entity loop.
    QTest::newRow("entities through three levels")
        << QByteArray("<!DOCTYPE wml [<!ENTITY e0 \"<b>x</b>\"><!ENTITY e1 \"&e0;&e0;\"><!ENTITY e2 \"&e1;&e1;\">"
                      "<!ENTITY e3 \"&e2;&e2;\">]><wml>") +
               QByteArray("&e3;").repeated(100) + "</wml>"
        << true;
    QTest::newRow("a public identifier with two blanks")
        << QByteArray("<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD  WML 1.1//EN\" \"x\">") + card << true;
}

// KELF refuses as not well-formed exactly what xmllint refuses (and does
// not claim it of what xmllint accepts).
void GatewayPeersTest::wellFormedAsXmllintSees()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, wellFormed);
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        QSKIP(kNoXmllint);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, file);
    QProcess p;
    QVERIFY(runXmllint(p, xmllint, path));
    QCOMPARE(p.exitCode() == 0, wellFormed);
    const PageReading reading = readPage(file);
    QCOMPARE(reading.reason.startsWith(QLatin1String("Sie ist kein wohlgeformtes XML")), !wellFormed);
}

// Decks whose entities refer to each other through up to four levels, with
// markup, comments, bad references and unbalanced tags in their texts,
// referred to from the text and an attribute: KELF calls exactly those not
// well-formed that xmllint refuses. (A parser that reports its steps
// without building the tree parses an entity's text anew at every
// reference and parts from xmllint on such decks.)
void GatewayPeersTest::entityDecksAsXmllintSees()
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        QSKIP(kNoXmllint);
    static const char *const good[] = {"x",        "<b>x</b>", "",       "&amp;",         "&#65;",
                                       "<!--c-->", "<?p?>",    "a<b/>c", "<![CDATA[z]]>", "&lt;"};
    static const char *const bad[] = {"<b>", "</b>", "&#1;", "&u;"};
    constexpr int kDecks = 400;
    QRandomGenerator random(20261226);
    const auto pick = [&](int n) { return int(random.bounded(n)); };
    const auto text = [&] { return pick(40) == 0 ? bad[pick(4)] : good[pick(10)]; };
    QTemporaryDir dir;
    QStringList paths;
    QList<QByteArray> decks;
    for (int i = 0; i < kDecks; ++i) {
        const int levels = 1 + pick(4);
        QByteArray deck = "<!DOCTYPE wml [";
        for (int level = 0; level < levels; ++level) {
            QByteArray replacement;
            if (level == 0) {
                replacement = text();
            } else {
                for (int k = 1 + pick(4); k > 0; --k) {
                    // Now and then a reference to the entity itself: a loop.
                    replacement += "&e" + QByteArray::number(pick(level + (pick(30) == 0 ? 1 : 0))) + ';';
                    if (pick(3) == 0)
                        replacement += text();
                }
            }
            deck += "<!ENTITY e" + QByteArray::number(level) + " \"" + replacement + "\">";
        }
        deck += "]><wml>";
        for (int r = pick(300); r > 0; --r) {
            deck += "&e" + QByteArray::number(pick(levels)) + ';';
            if (pick(7) == 0)
                deck += text();
        }
        if (pick(4) == 0)
            deck += "<card title=\"&e" + QByteArray::number(pick(levels)) + ";\"/>";
        deck += "</wml>";
        const QString path = dir.filePath(QStringLiteral("d%1.wml").arg(i));
        test::writeFile(path, deck);
        paths << path;
        decks << deck;
    }
    // One xmllint a deck, judged by its exit status: the xmllint of libxml2
    // 2.15 reports an error in an entity's text as "Entity: line 1", without
    // the file's name.
    int refused = 0;
    for (int i = 0; i < kDecks; ++i) {
        QProcess p;
        QVERIFY(runXmllint(p, xmllint, paths[i]));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const bool xmllintRefuses = p.exitCode() != 0;
        refused += xmllintRefuses;
        const QString reason = readPage(decks[i]).reason;
        QVERIFY2(reason.startsWith(QLatin1String("Sie ist kein wohlgeformtes XML")) == xmllintRefuses,
                 qPrintable(QStringLiteral("%1: %2\n%3").arg(paths[i], reason, QString::fromUtf8(decks[i]))));
    }
    qInfo("%d of %d refused", refused, kDecks);
    // Both kinds were among them.
    QVERIFY2(refused > kDecks / 10 && refused < kDecks * 9 / 10, qPrintable(QString::number(refused)));
}

// The one file where KELF and xmllint part on purpose: a NUL byte after
// the root element. XML allows no NUL anywhere; xmllint of libxml2 2.9,
// reading a file, takes it for the file's end. The xmllint of libxml2 2.15
// refuses it as KELF does, in the same line.
void GatewayPeersTest::nulAfterTheRootIsRefusedThoughXmllintLetsItPass()
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        QSKIP(kNoXmllint);
    const QByteArray file("<wml><card><p>a</p></card></wml>\n\0\n", 36);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, file);
    QProcess p;
    QVERIFY(runXmllint(p, xmllint, path));
    const QByteArray said = p.readAllStandardError();
    if (p.exitCode() != 0)
        QVERIFY2(said.contains(QFile::encodeName(path) + ":2: parser error"), said.constData());
    else
        QVERIFY2(said.isEmpty(), said.constData());
    QCOMPARE(readPage(file).reason, QStringLiteral("Sie ist kein wohlgeformtes XML (Fehler in Zeile 2 der Datei)."));
}

KELF_TEST_MAIN(GatewayPeersTest)
#include "tst_gateway_peers.moc"
