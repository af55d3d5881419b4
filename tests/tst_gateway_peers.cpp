// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Pages go through what a WAP gateway does with them: compiled to WBXML by
// xml2wbxml and decompiled again by wbxml2xml; the text and the formats
// must come back unchanged.
#include "support/kelf_test.h"
#include "wml/page_document.h"


using namespace kelf;


class GatewayPeersTest : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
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
    const char *words[] = {"left", "right", "center"};
    for (int i = 0; i < 5; ++i) {
        const LineFormat &want = page[size_t(i)];
        const test::ParsedLine &got = back.lines[i];
        QCOMPARE(got.text, texts[i]);
        QCOMPARE(got.bold, want.bold);
        QCOMPARE(got.italic, want.italic);
        QCOMPARE(got.underline, want.underline);
        QCOMPARE(got.align, QString::fromLatin1(words[int(want.alignment)]));
    }
}

KELF_TEST_MAIN(GatewayPeersTest)
#include "tst_gateway_peers.moc"
