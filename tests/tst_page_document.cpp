// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"
#include "wml/page_document.h"

using namespace kelf;

// Compares the bytes that pageDocument() writes with documents spelled out by hand, covering the
// header, the order of format tags, alignment and escaping. The expected text is built by lines()
// from the header constants, so a changed byte in the output has to be changed here too. The
// escaping rows go one step further: what was written is parsed again by test::parsePage() and,
// where the tool is installed, compiled by the gateway's own compiler.
Q_DECLARE_METATYPE(kelf::Alignment)

namespace {

// Ends every line with CR LF, the last one too; the sizes checked below count those two bytes per
// line.
QByteArray lines(std::initializer_list<const char *> list)
{
    QByteArray out;
    for (const char *l : list)
        out += QByteArray(l) + "\r\n";
    return out;
}

const char *const kHeader1 = R"(<?xml version="1.0"?>)";
const char *const kHeader2 =
    R"(<!DOCTYPE wml PUBLIC "-//WAPFORUM//DTD WML 1.1//EN" "http://www.wapforum.org/DTD/wml_1.1.xml">)";
const char *const kHeader3 = "<wml>";
const char *const kHeader4 = R"(<card id="Hauptteil" title="Hauptseite ">)";
// What a line without text or format is written as. An empty line is still a paragraph, which
// keeps the page at five.
const char *const kEmptyLine = R"(<p align="left"></p>)";

} // namespace

class PageDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void workedExample();
    void emptyPage();
    void fullBlockOrder();
    void alignValues_data();
    void alignValues();
    void escaping_data();
    void escaping();
    void growsLinearlyWithReferences();
};

void PageDocumentTest::workedExample()
{
    Page page;
    page[0] = {QStringLiteral("Handy"), true, false, false, Alignment::Left};
    // Fields left out take their defaults: no format, aligned left. The three lines not set at all
    // come out as kEmptyLine.
    page[1] = {QStringLiteral("Info")};
    const QByteArray expected =
        lines({kHeader1, kHeader2, kHeader3, kHeader4, "<b>", R"(<p align="left">Handy</p>)", "</b>",
               R"(<p align="left">Info</p>)", kEmptyLine, kEmptyLine, kEmptyLine, "</card></wml>"});
    const QByteArray document = pageDocument(page);
    QCOMPARE(document, expected);
    // The empty page's 294 bytes, plus 5 for "Handy", 4 for "Info", and 11 for the two lines that
    // hold the bold tags with their line ends.
    QCOMPARE(document.size(), 314);
}

void PageDocumentTest::emptyPage()
{
    const QByteArray document = pageDocument(Page{});
    QCOMPARE(document, lines({kHeader1, kHeader2, kHeader3, kHeader4, kEmptyLine, kEmptyLine, kEmptyLine, kEmptyLine,
                              kEmptyLine, "</card></wml>"}));
    QCOMPARE(document.size(), 255 + 39);
    // No UTF-8 byte-order mark comes before the XML declaration.
    QVERIFY(!document.startsWith("\xEF\xBB\xBF"));
}

void PageDocumentTest::fullBlockOrder()
{
    Page page;
    page[2] = {QStringLiteral("x"), true, true, true, Alignment::Right};
    // Split at LF alone, so the CR stays at the end of each piece and the expected strings carry
    // it.
    const QList<QByteArray> got = pageDocument(page).split('\n');
    // header (4), lines 0 and 1, then the seven lines of line 2's block
    const QList<QByteArray> block = got.mid(6, 7);
    // The tags close in the reverse of the order they open in; otherwise the elements would
    // overlap and the document would not be well-formed.
    const QList<QByteArray> expected{"<b>\r",  "<i>\r",  "<u>\r", "<p align=\"right\">x</p>\r",
                                     "</u>\r", "</i>\r", "</b>\r"};
    QCOMPARE(block, expected);
}

void PageDocumentTest::alignValues_data()
{
    QTest::addColumn<Alignment>("alignment");
    QTest::addColumn<QByteArray>("paragraph");
    QTest::newRow("left") << Alignment::Left << QByteArray(R"(<p align="left">a</p>)");
    QTest::newRow("right") << Alignment::Right << QByteArray(R"(<p align="right">a</p>)");
    QTest::newRow("center") << Alignment::Center << QByteArray(R"(<p align="center">a</p>)");
}

void PageDocumentTest::alignValues()
{
    QFETCH(Alignment, alignment);
    QFETCH(QByteArray, paragraph);
    Page page;
    page[0] = {QStringLiteral("a"), false, true, false, alignment};
    const QByteArray document = pageDocument(page);
    const QByteArray expectedBlock = "<i>\r\n" + paragraph + "\r\n</i>\r\n";
    // Tied to the card tag before it and the empty line after it, so the check also fails on an
    // extra tag around the block.
    QVERIFY2(document.contains(QByteArray(kHeader4) + "\r\n" + expectedBlock + kEmptyLine), document.constData());
    // The blank in "<p " keeps the closing tags out of the count.
    QCOMPARE(document.count("<p "), 5);
}

void PageDocumentTest::escaping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("ampersand") << QStringLiteral("Q&A") << QByteArray("Q&amp;A") << QStringLiteral("Q&A");
    QTest::newRow("angles") << QStringLiteral("<3 a>b") << QByteArray("&lt;3 a&gt;b") << QStringLiteral("<3 a>b");
    QTest::newRow("quote") << QStringLiteral("\"hi\"") << QByteArray("&quot;hi&quot;") << QStringLiteral("\"hi\"");
    QTest::newRow("apostrophe") << QStringLiteral("it's") << QByteArray("it's") << QStringLiteral("it's");
    // WML reads "$" as the start of a variable, so a literal dollar is written twice.
    QTest::newRow("dollar") << QStringLiteral("5$ $x") << QByteArray("5$$ $$x") << QStringLiteral("5$ $x");
    QTest::newRow("umlaut") << QStringLiteral("Käse") << QByteArray("K&#228;se") << QStringLiteral("Käse");
    QTest::newRow("euro") << QStringLiteral("5€") << QByteArray("5&#8364;") << QStringLiteral("5€");
    // One reference for the whole code point, 0x1F600 = 128512, not one for each half of the
    // surrogate pair.
    QTest::newRow("emoji") << QString::fromUcs4(U"a\U0001F600b") << QByteArray("a&#128512;b")
                           << QString::fromUcs4(U"a\U0001F600b");
    QTest::newRow("lone high surrogate") << (QStringLiteral("ab") + QChar(0xD83D)) << QByteArray("ab&#65533;")
                                         << (QStringLiteral("ab") + QChar(0xFFFD));
    QTest::newRow("lone low surrogate") << (QChar(0xDE00) + QStringLiteral("z")) << QByteArray("&#65533;z")
                                        << (QChar(0xFFFD) + QStringLiteral("z"));
    // The literal is split because "\x01b" would be read as a single hex escape.
    QTest::newRow("control") << QStringLiteral("a\x01"
                                               "b")
                             << QByteArray("a&#65533;b") << (QStringLiteral("a") + QChar(0xFFFD) + QStringLiteral("b"));
    QTest::newRow("tab and newline") << QStringLiteral("a\tb\nc") << QByteArray("a&#9;b&#10;c")
                                     << QStringLiteral("a\tb\nc");
    QTest::newRow("delete") << QStringLiteral("a\x7f") << QByteArray("a&#127;") << QStringLiteral("a\x7f");
    QTest::newRow("non-characters") << (QChar(0xFFFE) + QString(QChar(0xFFFF))) << QByteArray("&#65533;&#65533;")
                                    << (QString(QChar(0xFFFD)) + QChar(0xFFFD));
    QTest::newRow("nul") << QString(QChar(0)) << QByteArray("&#65533;") << QString(QChar(0xFFFD));
}

void PageDocumentTest::escaping()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, written);
    QFETCH(QString, readBack);

    Page page;
    page[1] = {text, true, false, true, Alignment::Center};
    const QByteArray document = pageDocument(page);
    QVERIFY2(document.contains("<p align=\"center\">" + written + "</p>\r\n"), document.constData());
    for (char c : document)
        QVERIFY2(uchar(c) < 0x80, "the document is pure ASCII");
    QCOMPARE(document.count('\n'), 14);

    const test::ParsedPage parsed = test::parsePage(document);
    QVERIFY2(parsed.ok, qPrintable(parsed.error));
    QCOMPARE(parsed.lines.size(), 5);
    QCOMPARE(parsed.lines[1].text, readBack);
    QVERIFY(parsed.lines[1].bold && parsed.lines[1].underline && !parsed.lines[1].italic);

    // The checks above hold without the gateway's compiler.
    if (const QByteArray why = test::missingTool("xml2wbxml", "libwbxml2-utils"); !why.isEmpty())
        QSKIP(why.constData());
    const QString complaint = test::compileWithGateway(document);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

void PageDocumentTest::growsLinearlyWithReferences()
{
    // Each referenced character costs a bounded number of bytes.
    Page small, large;
    // The letter is written as "&#228;", six bytes: five of them add 30 to the empty page and ten
    // add 60.
    small[0].text = QString(5, QChar(0x00E4));
    large[0].text = QString(10, QChar(0x00E4));
    const qsizetype base = pageDocument(Page{}).size();
    QCOMPARE(pageDocument(large).size() - base, 2 * (pageDocument(small).size() - base));
}

KELF_TEST_MAIN(PageDocumentTest)
#include "tst_page_document.moc"
