// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/bounded_read.h"
#include "files/file_errors.h"
#include "files/safe_replace.h"
#include "mainwindow/page_opening.h"
#include "support/kelf_test.h"
#include "support/page_description.h"
#include "wml/deck_reader.h"
#include "wml/earlier_page_reader.h"
#include "wml/page_document.h"
#include "wml/page_reader.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <libxml/parser.h>

#include <cstdlib>

#include <functional>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>
#endif

using namespace kelf;
using kelf::test::describe;

// Checks how bytes, or a file on disk, become a Page or a one-line German reason for refusing
// them. Most tables give bytes to readPage() and leave the comparison to opensAsTheRowSays() or
// refusedAsTheRowSays(); the file tests use readPageFile() for bytes and openPageFile() for a
// page. The input is a page from pageDocument(), an earlier page with raw text, or a deck from
// elsewhere, and how blanks and dollars are read depends on which of these it is. Tests that need
// system calls traced or disturbed run the reader in the WRITE_PROBE process.
Q_DECLARE_METATYPE(kelf::Page)

namespace {

// Fills the page from the top; lines not given keep their defaults, which is how the tables leave
// out empty lines at the end. The index is not checked, so the list must not be longer than a
// Page.
Page makePage(std::initializer_list<LineFormat> lines)
{
    Page page;
    size_t i = 0;
    for (const LineFormat &line : lines)
        page[i++] = line;
    return page;
}

// A file of the earlier version: KELF's lines around raw text blocks.
QByteArray earlierFile(std::initializer_list<QByteArray> blockLines)
{
    QByteArray out = "<?xml version=\"1.0\"?>\r\n"
                     "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                     "\"http://www.wapforum.org/DTD/wml_1.1.xml\">\r\n"
                     "<wml>\r\n"
                     "<card id=\"Hauptteil\" title=\"Hauptseite \">\r\n";
    // Format tags are passed as entries of their own and so get a line of their own, as the
    // earlier version wrote them.
    for (const QByteArray &line : blockLines)
        out += line + "\r\n";
    out += "</card></wml>\r\n";
    return out;
}

QByteArray leftLine(const QByteArray &raw) { return "<p align=\"left\">" + raw + "</p>"; }

// Little-endian on every machine: a QString's own memory is in the
// machine's byte order.
QByteArray toUtf16Le(const QByteArray &utf8)
{
    // The encoder writes no byte-order mark by default; callers put "\xFF\xFE" in front
    // themselves.
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(QString::fromUtf8(utf8));
}

const QByteArray kDoctype = "<?xml version=\"1.0\"?>\n<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                            "\"http://www.wapforum.org/DTD/wml_1.1.xml\">\n";

// A deck with KELF's prolog around the given card content.
QByteArray deck(const QByteArray &cardContent,
                const QByteArray &cardTag = "<card id=\"Hauptteil\" title=\"Hauptseite \">")
{
    return kDoctype + "<wml>\n" + cardTag + "\n" + cardContent + "\n</card>\n</wml>\n";
}

const QString k = QString(); // empty line

#ifdef FAULT_SHIM
// KELF's own empty page read in the probe, with the fault shim preloaded
// and one of its variables set (tests/fault_shim.cpp): what the probe
// printed and its exit code.
struct ShimRead {
    // Stays false when the probe could not be started or did not end in time. Look at it before
    // output and code, which mean nothing then.
    bool finished = false;
    QString output;
    int code = -1;
};
ShimRead readWithShim(const char *variable, const QString &value)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    // The content is a page that opens, so a reason in the output can come only from what the shim
    // did.
    test::writeFile(path, pageDocument(Page{}));
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_SHIM));
    // A build with AddressSanitizer stops at the start when another library is loaded ahead of its
    // runtime, which is just what LD_PRELOAD does. This option turns that check off; other builds
    // ignore the variable.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
    environment.insert(QString::fromLatin1(variable), value);
    probe.setProcessEnvironment(environment);
    // With both channels in one, anything the probe prints besides its answer, such as a
    // sanitizer's report, makes the comparison fail instead of going unseen.
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(WRITE_PROBE), {QStringLiteral("--read"), path});
    // Returning the defaults leaves finished false; the QProcess destructor ends a probe that
    // still runs.
    if (!probe.waitForFinished(30000))
        return {};
    // Trimmed, so the line end after the probe's answer is not part of the comparison.
    return {true, QString::fromUtf8(probe.readAll()).trimmed(), probe.exitCode()};
}

// The file at path read in the probe with the shim preloaded and the
// variables set ("NAME=value"); the read log says which file each read
// took ("<name in hex> <bytes>" lines).
struct ProbeRead {
    // Stays false for a probe that did not start or did not end, as in ShimRead.
    bool finished = false;
    QString output;
    QStringList readFrom; // the files read, by name
};
ProbeRead readInProbe(const QString &path, const QStringList &variables)
{
    // Next to the page, so it disappears with the caller's temporary folder.
    const QString log = path + QStringLiteral(".log");
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_SHIM));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
    environment.insert(QStringLiteral("KELF_READ_LOG"), log);
    // Split at the first "=" only: "KELF_GROW_AT_READ=200" gives the name KELF_GROW_AT_READ and
    // the value 200, and a value may contain further "=" signs.
    for (const QString &variable : variables)
        environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    probe.setProcessEnvironment(environment);
    probe.setProcessChannelMode(QProcess::MergedChannels);
    probe.start(QStringLiteral(WRITE_PROBE), {QStringLiteral("--read"), path});
    if (!probe.waitForFinished(30000))
        return {};
    ProbeRead read{true, QString::fromUtf8(probe.readAll()).trimmed(), {}};
    for (const QByteArray &line : test::readFile(log).split('\n')) {
        // The name comes in hex, so a blank or a line end in it cannot break the log's format.
        // Only the last part of the path is kept, because the temporary folder's name changes with
        // each run.
        if (!line.isEmpty())
            read.readFrom << QFileInfo(QString::fromUtf8(QByteArray::fromHex(line.split(' ').first()))).fileName();
    }
    // A file takes several reads, at least where its end has to be seen; the tests ask which files
    // were read, not how often.
    read.readFrom.removeDuplicates();
    return read;
}
#endif

// The one body of the tables of files that open: the row's file opens as
// the row's page.
void opensAsTheRowSays()
{
    // QFETCH takes its value from the current row, so this works only when called by a test whose
    // table has the columns "file" and "expected". A failed check returns from this function and
    // not from its caller, which is why the callers do nothing after it.
    QFETCH(QByteArray, file);
    QFETCH(Page, expected);
    const PageReading reading = readPage(file);
    QVERIFY2(reading.page, qPrintable(reading.reason));
    // Compared as descriptions, so that a failure prints both pages in readable form.
    QCOMPARE(describe(*reading.page), describe(expected));
}

// The one body of the tables of files refused: the row's file is refused
// for the row's reason, one line.
void refusedAsTheRowSays()
{
    // Needs a table with the columns "file" and "reason"; as above, nothing should follow the call
    // in the test.
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    const PageReading reading = readPage(file);
    // The message shows the page that was opened against expectation. It may be built even when
    // the check passes, and then there is no page to dereference, hence value_or().
    QVERIFY2(!reading.page, qPrintable(describe(reading.page.value_or(Page{}))));
    QCOMPARE(reading.reason, reason);
    // Reasons are shown as one sentence after the file's name, so text taken from the file must
    // not bring a line break with it.
    QVERIFY(!reading.reason.contains(u'\n'));
}

} // namespace

// Qt Test runs the private slots as tests and calls the slot named like a test plus "_data" first
// to fill its table. A table slot whose name does not match its test is not used for it. The tests
// from fileProblems() on work with files on disk and partly need POSIX, Linux with strace, or the
// fault shim; where that is missing they are skipped, not failed.
class PageReaderTest : public QObject {
    Q_OBJECT
private slots:
    void everyWrittenPageReadsBack_data();
    void everyWrittenPageReadsBack();
    void earlierVersion_data();
    void earlierVersion();
    void earlierVersionWithMarkupCharacters_data();
    void earlierVersionWithMarkupCharacters();
    void otherDecks_data();
    void otherDecks();
    void refusals_data();
    void refusals();
    void deckReaderOnItsOwn_data();
    void deckReaderOnItsOwn();
    void windows1252();
    void copiedBetweenSystems_data();
    void copiedBetweenSystems();
    void quotedValues_data();
    void quotedValues();
    void files_data();
    void files();
    void fileProblems_data();
    void fileProblems();
    void largeFileIsRefusedUnread();
    void devicesAreNeverOpened_data();
    void devicesAreNeverOpened();
    void aSwapForADeviceNeverOpensIt();
    void tooManyOpenFiles();
    void readFailureHasAGermanReason();
    void swappedOrGrownWhileRead_data();
    void swappedOrGrownWhileRead();
    void interruptedReadGoesOn();
    void writtenFileOpensAndStaysUnchanged();
    void refusalNamesTheFile();
    void refusalShowsThePathAsAValue_data();
    void refusalShowsThePathAsAValue();
};

// The two columns differ in one row alone, the one with characters that XML cannot carry.
// Everywhere else writing and reading must give back the very same page.
void PageReaderTest::everyWrittenPageReadsBack_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<Page>("expected"); // what the page reads back as

    const Page plain = makePage({{"Handy", true}, {"Info"}});
    QTest::newRow("worked example") << plain << plain;
    QTest::newRow("empty page") << Page{} << Page{};
    // Two of the lines have no text but do have formats and an alignment: those belong to the line
    // and have to survive without any characters to apply to.
    const Page formats = makePage({{"alles", true, true, true, Alignment::Center},
                                   {"fett", true, false, false, Alignment::Right},
                                   {"", false, true, false, Alignment::Center},
                                   {"unter", false, false, true, Alignment::Left},
                                   {"", true, true, true, Alignment::Right}});
    QTest::newRow("every format and alignment") << formats << formats;
    // Text that looks like markup, like a reference or like a WML variable. It comes back because
    // the writer escapes it and doubles the dollars, "$5" being written as "$$5"; a raw "]]>"
    // would not even be allowed in XML text.
    const Page markup = makePage({{"Q&A <3>"}, {"\"zitat\" '"}, {"$5 $$ $("}, {"<b>x</b>"}, {"&amp;]]>"}});
    QTest::newRow("markup characters and dollars") << markup << markup;
    // In KELF's own pages blanks are the user's and are kept, at the ends and in runs. The same
    // blanks in a deck from elsewhere are dropped or folded, as the rows of otherDecks_data()
    // show.
    const Page blanks = makePage({{"  links"}, {"rechts  "}, {"          "}, {"\tTab"}, {" "}});
    QTest::newRow("blanks stay") << blanks << blanks;
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Characters count as UTF-16 units, so five emoji of two units each fill a line of ten. The
    // third line holds characters that are hard to see but are text all the same.
    const Page wide = makePage({{"äöüÄÖÜß€é"},
                                {emoji + emoji + emoji + emoji + emoji},
                                {"\u00A0\u00AD\u200B"},
                                {QString::fromUcs4(U"\U0001F44Dok")},
                                {"\u20AC12345678"}});
    QTest::newRow("umlauts and emoji, full lines") << wide << wide;
    // A parser turns a raw CR or CR LF in the text into LF and would lose the difference between
    // these lines. Written as references, the characters are exempt from that and come back one by
    // one.
    const Page breaks = makePage({{"a\nb"}, {"c\rd"}, {"\r\n"}, {"\n"}, {"x\ty"}});
    QTest::newRow("line breaks by reference") << breaks << breaks;
    // A control character, half a surrogate pair and two non-characters. XML 1.0 allows none of
    // them, not even as a reference, so each is replaced by one U+FFFD and the length of the line
    // stays; a U+FFFD that was there already is kept.
    const Page lost = makePage({{QString(QChar(0x01)) + "a"},
                                {QString(QChar(0xD800)) + "b"},
                                {QString(QChar(0xFFFE))},
                                {QString(QChar(0x1F)) + QChar(0xFFFF)},
                                {QString(QChar(0xFFFD))}});
    const Page asWritten = makePage({{"\uFFFDa"}, {"\uFFFDb"}, {"\uFFFD"}, {"\uFFFD\uFFFD"}, {"\uFFFD"}});
    QTest::newRow("characters XML cannot carry become U+FFFD") << lost << asWritten;
    // The limit applies to the text as read, not to the bytes in the file: ten dollars stand there
    // as twenty and ten ampersands as fifty bytes, and still both lines fit.
    const Page full = makePage({{"1234567890", true},
                                {"$$$$$$$$$$"},
                                {"&&&&&&&&&&", false, false, true},
                                {"<<<<<>>>>>", false, true},
                                {"ÄÄÄÄÄÄÄÄÄÄ", true, true, true, Alignment::Right}});
    QTest::newRow("ten characters each") << full << full;
}

void PageReaderTest::everyWrittenPageReadsBack()
{
    QFETCH(Page, page);
    QFETCH(Page, expected);
    const PageReading reading = readPage(pageDocument(page));
    QVERIFY2(reading.page, qPrintable(reading.reason));
    QCOMPARE(describe(*reading.page), describe(expected));
    // After the readable comparison, the pages themselves: this also catches a difference that
    // describe() might not show.
    QVERIFY(*reading.page == expected);
}

void PageReaderTest::earlierVersion_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Page>("expected");

    const QByteArray empty = leftLine("");
    // The bytes are Windows-1252 and no valid UTF-8, and nothing in the file says so. It is the
    // layout of KELF's lines that lets the reader take them as an earlier page.
    QTest::newRow("umlauts as single bytes")
        << earlierFile({leftLine("\xC4\xD6\xDC\xE4\xF6\xFC\xDF"), empty, empty, empty, empty})
        << makePage({{"ÄÖÜäöüß"}});
    // A raw "&" and "<" make the file no well-formed XML. The text has to be cut out of the lines
    // as bytes, without decoding references.
    QTest::newRow("Q&A <3 raw") << earlierFile({leftLine("Q&A <3"), leftLine("a > b"), empty, empty, empty})
                                << makePage({{"Q&A <3"}, {"a > b"}});
    // Well-formed, but a single "$" is the earlier version's plain dollar.
    QTest::newRow("$5, well-formed otherwise")
        << earlierFile({leftLine("$5"), leftLine("$$"), empty, empty, empty}) << makePage({{"$5"}, {"$$"}});
    // A format tag counts when it has a line to itself. The same characters between the paragraph
    // tags are text, so "&amp;" stays five characters long and "<u>" is shown as typed, here even
    // inside a real underline.
    QTest::newRow("bold, italic and underline")
        << earlierFile({"<b>", "<i>", "<u>",
                        leftLine("Gr\xFC\xDF"
                                 "e"),
                        "</u>", "</i>", "</b>", "<i>", leftLine("&amp;"), "</i>", empty, "<u>", leftLine("<u>"), "</u>",
                        empty})
        << makePage({{"Grüße", true, true, true}, {"&amp;", false, true}, {}, {"<u>", false, false, true}});
    // The bytes 0x80 and 0x9F tell Windows-1252 from ISO-8859-1: here they are the euro sign and a
    // capital Y with two dots, there they would be control characters. The fourth block shows a
    // format around an empty paragraph.
    QTest::newRow("each alignment") << earlierFile({"<p align=\"right\">\x80 5</p>", "<p align=\"center\">Mitte</p>",
                                                    leftLine("links"), "<b>", "<p align=\"center\"></p>", "</b>",
                                                    "<p align=\"right\">\x9F</p>"})
                                    << makePage({{"€ 5", false, false, false, Alignment::Right},
                                                 {"Mitte", false, false, false, Alignment::Center},
                                                 {"links"},
                                                 {"", true, false, false, Alignment::Center},
                                                 {"Ÿ", false, false, false, Alignment::Right}});
    // The paragraph ends at the last "</p>" of its line, not at the first, since the text itself
    // could contain one.
    QTest::newRow("end tag inside the text")
        << earlierFile({leftLine("a</p>b"), empty, empty, empty, empty}) << makePage({{"a</p>b"}});
    // Five umlauts, three ampersands and two angles are ten bytes, and each byte is one character.
    // Counting them as UTF-8 or as escaped text would give another length.
    QTest::newRow("ten bytes") << earlierFile({leftLine("\xE4\xE4\xE4\xE4\xE4&&&<<"), empty, empty, empty, empty})
                               << makePage({{"äääää&&&<<"}});
}

void PageReaderTest::earlierVersion() { opensAsTheRowSays(); }

// The earlier version wrote any ten characters raw: quotes, "=" and "<"
// that make no tag must neither count as attributes nor pair up across
// lines. Each row puts a "<" and a quote at every pair of positions.
void PageReaderTest::earlierVersionWithMarkupCharacters_data()
{
    // Rows are named after the positions they use, so a failure says directly which combination
    // was misread.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Page>("expected");

    // Builds a line of ten "=" and overwrites up to two of them; -1 leaves a character out.
    // line(0, 9, '"') gives an angle, eight "=" and a quote, which looks much like the start of a
    // tag with an attribute.
    const auto line = [](int angle, int quoteAt, char quote) {
        QByteArray raw(kLineLimit, '=');
        if (quoteAt >= 0)
            raw[quoteAt] = quote;
        if (angle >= 0)
            raw[angle] = '<';
        return raw;
    };
    // Writes the five raw texts as an earlier file and expects them back unchanged. fromLatin1()
    // is enough because the texts are plain ASCII.
    const auto row =
        [](const QString &name, const std::array<QByteArray, kLines> &raw) {
            Page expected;
            QByteArrayList blocks;
            for (size_t i = 0; i < raw.size(); ++i) {
                expected[i].text = QString::fromLatin1(raw[i]);
                blocks << leftLine(raw[i]);
            }
            // A format around the first line, as the earlier version wrote it.
            expected[0].bold = true;
            // Only the first block is wrapped, so the expected page has bold in its first line
            // alone; a quote paired across lines would also swallow the tags between them.
            QTest::newRow(qPrintable(name))
                << earlierFile({"<b>", blocks[0], "</b>", blocks[1], blocks[2], blocks[3], blocks[4]}) << expected;
        };
    row(QStringLiteral("the report's lines"),
        {line(-1, -1, 0), line(-1, -1, 0), line(-1, -1, 0), line(0, 9, '"'), line(-1, 0, '"')});
    // "<!ATTLIST" raw in the text is no declaration: its quotes and "#"
    // count no attribute definitions.
    row(QStringLiteral("an attribute list in the text"),
        {"<!ATTLIST[", "##########", "#\"#'#\"#'##", "##########", "##########"});
    // Two kinds of quote, ten places for the angle and nine others for the quote: 180 rows.
    for (const char quote : {'"', '\''}) {
        for (int angle = 0; angle < kLineLimit; ++angle) {
            for (int at = 0; at < kLineLimit; ++at) {
                if (at == angle)
                    continue;
                // For the angle at 2 and the quote at 5, the first line has them so, the second
                // has the quote alone at 5, the third has the two exchanged, the fourth has an
                // angle alone at 2 + 3 = 5, and the last a quote alone at (5 + 7) % 10 = 2. So a
                // quote can find a partner before or after an angle, in its own line or a later
                // one.
                row(QStringLiteral("< at %1, %2 at %3").arg(angle).arg(QLatin1Char(quote)).arg(at),
                    {line(angle, at, quote), line(-1, at, quote), line(at, angle, quote),
                     line((angle + 3) % kLineLimit, -1, quote), line(-1, (at + 7) % kLineLimit, quote)});
            }
        }
    }
}

void PageReaderTest::earlierVersionWithMarkupCharacters() { opensAsTheRowSays(); }

void PageReaderTest::otherDecks_data()
{
    // Decks that KELF did not write but can show without losing anything. What they are compared
    // with is the page as a phone would show it, not the text as it stands in the file.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Page>("expected");

    // Here the formats stand inside the paragraph, where KELF writes them around it. The order and
    // the place of nesting make no difference to the line, since a line has just three switches.
    QTest::newRow("formats inside the paragraph, as the DTD allows")
        << deck("<p align=\"center\"><b>Fett</b></p>\n<p><i><u>Beides</u></i></p>\n<p><u><b><i>alle</i></b></u></p>")
        << makePage({{"Fett", true, false, false, Alignment::Center},
                     {"Beides", false, true, true},
                     {"alle", true, true, true}});
    // The outer and the inner format add up.
    QTest::newRow("formats outside and inside")
        << deck("<b>\n<p align=\"right\"><i>x</i></p>\n</b>") << makePage({{"x", true, true, false, Alignment::Right}});
    // A format that spans several paragraphs applies to each of them and ends with its closing
    // tag: the third line is plain again.
    QTest::newRow("one format around two paragraphs")
        << deck("<u><p>eins</p><p>zwei</p></u><p>drei</p>")
        << makePage({{"eins", false, false, true}, {"zwei", false, false, true}, {"drei"}});
    // XML compares public identifiers with each run of white space as one
    // blank; an internal subset that declares nothing changes nothing.
    QTest::newRow("a public identifier with two blanks and a line end")
        << QByteArray("<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD  WML\n1.1//EN\" "
                      "\"http://www.wapforum.org/DTD/wml_1.1.xml\"><wml><card><p>a</p></card></wml>")
        << makePage({{"a"}});
    QTest::newRow("an empty internal subset")
        << QByteArray("<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                      "\"http://www.wapforum.org/DTD/wml_1.1.xml\" [ ]><wml><card><p>a</p></card></wml>")
        << makePage({{"a"}});
    // The "]" and the entity declaration are inside a comment. Neither may end the subset early
    // nor count as a declaration, or a harmless deck would be refused.
    QTest::newRow("an internal subset of blanks and a comment")
        << QByteArray(
               "<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" \"x\" [\n  <!-- ] <!ENTITY x \"y\"> -->\n]>"
               "<wml><card><p>a</p></card></wml>")
        << makePage({{"a"}});
    // Many "=" that are no attributes: in text, comments, sections, values.
    QTest::newRow("many = that are no attributes")
        << deck("<!-- <p a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9 j=10 k=11 l=12 m=13> -->\n"
                "<p align=\"left\"><![CDATA[=====]]>=====</p>\n<p>=====</p>",
                "<card id=\"Hauptteil\" title=\"Hauptseite \" >")
        << makePage({{"=========="}, {"====="}});
    // A paragraph without align is aligned left, and the lines that the deck does not have are
    // empty.
    QTest::newRow("missing align, fewer lines")
        << deck("<p>Hallo</p>\n<p align=\"left\">Welt</p>") << makePage({{"Hallo"}, {"Welt"}});
    QTest::newRow("no paragraph at all") << deck("") << Page{};
    // An empty paragraph still takes its place as a line. The third one is empty and bold, because
    // the format around it is kept.
    QTest::newRow("empty element paragraphs")
        << deck("<p/><p align=\"center\"/><b><p/></b>")
        << makePage({{}, {"", false, false, false, Alignment::Center}, {"", true}});
    // No byte-order mark and not UTF-8, but declared, so the bytes are decoded as the declaration
    // says. Without it the same bytes are refused, as a row of refusals_data() shows.
    QTest::newRow("ISO-8859-1 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<wml><card><p>Gr\xFC\xDF"
                      "e</p></card></wml>")
        << makePage({{"Grüße"}});
    // What Windows editors save: libxml2 built without iconv, as for
    // Windows, and Qt without ICU know neither of these on their own.
    QTest::newRow("Windows-1252 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<wml><card><p>Gr\xFC\xDF"
                      "e \x80</p>"
                      "<p>\x84ja\x93 \x96 \x8A\x9A</p></card></wml>")
        << makePage({{"Grüße €"}, {"„ja“ – Šš"}});
    QTest::newRow("Windows-1252 by its other name")
        << QByteArray("<?xml version=\"1.0\" encoding=\"CP1252\"?>\n<wml><card><p>\x80</p></card></wml>")
        << makePage({{"€"}});
    // Byte 0xA4 is the euro sign and 0xBD the joined "oe" in this encoding; in ISO-8859-1 they are
    // the currency sign and one half. A reader that treated the two encodings as the same would
    // fail here.
    QTest::newRow("ISO-8859-15 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<wml><card><p>\xA4 \xBD</p></card></wml>")
        << makePage({{"€ œ"}});
    QTest::newRow("UTF-8 text") << deck("<p>Grüße €</p><p>\xF0\x9F\x98\x80</p>")
                                << makePage({{"Grüße €"}, {QString::fromUcs4(U"\U0001F600")}});
    QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + deck("<p>ä</p>") << makePage({{"ä"}});
    // The card's id and title may be missing. If they are there, they have to be KELF's own, since
    // KELF would write its own back.
    QTest::newRow("no document type, card without id and title")
        << QByteArray("<wml><card><p>kurz</p></card></wml>") << makePage({{"kurz"}});
    // Blanks from indentation are not part of a line, and a comment leaves no gap: "a" and "b" on
    // either side of it become "ab".
    QTest::newRow("indentation and comments")
        << deck("  <!-- Kopf -->\n  <p align=\"center\">\n    <b>Titel</b>\n  </p>\n  <p>a<!-- x -->b</p>")
        << makePage({{"Titel", true, false, false, Alignment::Center}, {"ab"}});
    QTest::newRow("the DTD's named characters") << deck("<p>a&nbsp;b&shy;</p>") << makePage({{"a\u00A0b\u00AD"}});
    // Inside such a section the three characters are text already, so nothing in it is read as a
    // tag or a reference.
    QTest::newRow("character data section") << deck("<p><![CDATA[<&>]]></p>") << makePage({{"<&>"}});
    // Only the line ends differ from what KELF writes; the page still opens with its format.
    QTest::newRow("KELF's lines with LF only")
        << QByteArray(pageDocument(makePage({{"x", true}})).replace("\r\n", "\n")) << makePage({{"x", true}});
    // Eight levels around the paragraph and eight inside it are counted together and reach the
    // limit of sixteen exactly. One level more is refused. Repeating a format changes nothing:
    // eight times bold is bold.
    QTest::newRow("formats nested sixteen deep")
        << deck(QByteArray("<b>").repeated(8) + "<p>" + QByteArray("<u>").repeated(8) + "a" +
                QByteArray("</u>").repeated(8) + "</p>" + QByteArray("</b>").repeated(8))
        << makePage({{"a", true, false, true}});
    // The limit of ten is applied after "$$" has become one dollar, so twenty dollars in the file
    // just fit.
    QTest::newRow("five paragraphs, ten characters")
        << deck("<p>1234567890</p><p>2</p><p>3</p><p>4</p><p>$$$$$$$$$$$$$$$$$$$$</p>")
        << makePage({{"1234567890"}, {"2"}, {"3"}, {"4"}, {"$$$$$$$$$$"}});

    // As a phone shows a deck KELF did not write: blanks at the ends of a
    // paragraph dropped, runs of blanks and line breaks one blank, the
    // same around plain text and around formats.
    QTest::newRow("indented text") << deck("<p>\n  bei KELF!\n</p>") << makePage({{"bei KELF!"}});
    // Blanks and tabs at both ends go. Compare the row "blanks stay" above, where the same text in
    // KELF's own lines keeps them.
    QTest::newRow("blanks at the start") << deck("<p>  links</p><p>rechts \t</p>") << makePage({{"links"}, {"rechts"}});
    QTest::newRow("a line break folds") << deck("<p>Hallo\nWelt</p><p>a \t\r\n  b</p>")
                                        << makePage({{"Hallo Welt"}, {"a b"}});
    // The blank outside the format would make it cover part of the line alone. Because it is
    // dropped at the edge first, the format covers all that is left and the line can be shown.
    QTest::newRow("a blank before the format")
        << deck("<p> <b>x</b></p><p><i> y </i>\n</p>") << makePage({{"x", true}, {"y", false, true}});
    QTest::newRow("a blank beside the format") << deck("<p/><p><b>ab</b> </p>") << makePage({{}, {"ab", true}});
    QTest::newRow("a run inside one format")
        << deck("<p><u>ab \n cd</u></p>") << makePage({{"ab cd", false, false, true}});
    // Nothing is left of these lines but the format around the second one.
    QTest::newRow("only blanks") << deck("<p> \n </p><b><p>\t</p></b>") << makePage({{}, {"", true}});
    // U+00A0 is kept, and for that reason the ordinary blank beside it is not at the end of the
    // line and is kept as well.
    QTest::newRow("no-break spaces are not blanks") << deck("<p>&nbsp; a&#160;</p>") << makePage({{"\u00A0 a\u00A0"}});
    // In a foreign deck a line feed and a blank written as references are treated as if they were
    // typed. In KELF's own page such a reference stands for a line break of the user's and stays.
    QTest::newRow("a line break by reference folds too") << deck("<p>a&#10;&#32;b</p>") << makePage({{"a b"}});
    // Two elements next to each other, but together they cover the whole line, so the line as such
    // is bold.
    QTest::newRow("the same format twice") << deck("<p><b>ab</b><b>cd</b></p>") << makePage({{"abcd", true}});
    // Decks that plainly fit.
    QTest::newRow("attributes at their default")
        << deck("<p mode=\"wrap\" align=\"left\">a</p>", "<card ordered=\"true\" newcontext=\"false\">")
        << makePage({{"a"}});
    QTest::newRow("SYSTEM-only document type")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE wml SYSTEM \"http://www.wapforum.org/DTD/wml_1.1.xml\">\n"
                      "<wml><card><p>kurz</p></card></wml>\n")
        << makePage({{"kurz"}});
    // A soft hyphen after ten characters is dropped because it is invisible at the end of a full
    // line. After nine characters it fits as the tenth and is kept.
    QTest::newRow("soft hyphen after the tenth character")
        << deck("<p>1234567890&shy;&#173;</p><p>123456789&shy;</p>") << makePage({{"1234567890"}, {"123456789\u00AD"}});
    // A format element without text in it says nothing about the line, so it neither switches the
    // format on nor counts as covering a part.
    QTest::newRow("empty formats") << deck("<p>Hallo<b/></p><p><i/>Welt<u></u></p><p><b><i/></b></p>")
                                   << makePage({{"Hallo"}, {"Welt"}, {}});
    // The dollar before the 5 makes the whole file an earlier page: "&amp;" is then not decoded,
    // the blanks before "$$" stay and both dollars count.
    QTest::newRow("a single dollar in KELF's lines is the earlier version's")
        << earlierFile({leftLine("Preis $5"), leftLine("&amp; $"), leftLine("  $$"), leftLine(""), leftLine("")})
        << makePage({{"Preis $5"}, {"&amp; $"}, {"  $$"}});
}

void PageReaderTest::otherDecks() { opensAsTheRowSays(); }

void PageReaderTest::refusals_data()
{
    // The reasons are compared word for word. They know two kinds of line number: "Zeile 3" is the
    // third line of the page, that is the third paragraph, and "Zeile 3 der Datei" is the third
    // line of the file.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    const QByteArray empty = leftLine("");
    QTest::newRow("empty") << QByteArray() << "Sie ist leer.";
    QTest::newRow("plain text") << QByteArray("Hallo Welt\r\n")
                                << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first of them. The same holds for the compiled page below.
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)
                               << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    QTest::newRow("compiled WBXML") << QByteArray("\x01\x04\x6a\x00\x7f\xe7", 6)
                                    << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    QTest::newRow("earlier version's lines, one broken")
        << earlierFile({leftLine("\xE4"), "<p align=\"left\">x", empty, empty, empty})
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 5 der Datei).";
    QTest::newRow("earlier version's lines, six blocks")
        << earlierFile({leftLine("&"), empty, empty, empty, empty, empty})
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 5 der Datei).";
    // One byte is one character here too: the umlaut and ten digits make eleven. The literal is
    // split, as "\xE4" would otherwise take in the digits.
    QTest::newRow("earlier version, eleven bytes") << earlierFile({empty, empty,
                                                                   leftLine("\xE4"
                                                                            "1234567890"),
                                                                   empty, empty})
                                                   << "Zeile 3 hat mehr als 10 Zeichen.";
    QTest::newRow("XHTML") << QByteArray("<html><body><p>x</p></body></html>") << "Sie ist keine WML-Seite.";
    QTest::newRow("another document type") << QByteArray("<!DOCTYPE html><html/>") << "Sie ist keine WML-Seite.";
    QTest::newRow("WML 1.3") << QByteArray("<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.3//EN\" "
                                           "\"http://www.wapforum.org/DTD/wml13.dtd\"><wml><card/></wml>")
                             << "Sie ist keine WML-1.1-Seite.";
    QTest::newRow("two cards") << deck("<p>a</p></card><card id=\"zwei\"><p>b</p>")
                               << "Sie enthält mehr als eine Karte.";
    QTest::newRow("no card") << QByteArray("<wml></wml>") << "Sie enthält keine Karte.";
    QTest::newRow("six paragraphs") << deck("<p>1</p><p>2</p><p>3</p><p>4</p><p>5</p><p>6</p>")
                                    << "Sie hat mehr als 5 Zeilen.";
    // Two lines are too long; the first of them, the third line, is the one named.
    QTest::newRow("line over ten characters")
        << deck("<p>1</p><p>2</p><p>12345678901</p><p>12345678901234</p>") << "Zeile 3 hat mehr als 10 Zeichen.";
    // Nine digits and an emoji look like ten characters, but the emoji takes two UTF-16 units,
    // which makes eleven.
    QTest::newRow("ten characters as the line counts them")
        << deck("<p>123456789\xF0\x9F\x98\x80</p>") << "Zeile 1 hat mehr als 10 Zeichen.";
    // The references are decoded before counting: five ampersands, five umlauts and the "x" are
    // eleven.
    QTest::newRow("eleven after references") << deck("<p>&amp;&amp;&amp;&amp;&amp;&#228;&#228;&#228;&#228;&#228;x</p>")
                                             << "Zeile 1 hat mehr als 10 Zeichen.";
    QTest::newRow("link") << deck("<p><a href=\"#x\">Link</a></p>")
                          << "Zeile 1 enthält <a>, das KELF nicht anzeigen kann.";
    QTest::newRow("anchor") << deck("<p/><p><anchor>x<go href=\"y\"/></anchor></p>")
                            << "Zeile 2 enthält <anchor>, das KELF nicht anzeigen kann.";
    QTest::newRow("image") << deck("<p><img src=\"a.wbmp\" alt=\"a\"/></p>")
                           << "Zeile 1 enthält <img>, das KELF nicht anzeigen kann.";
    QTest::newRow("table") << deck("<p><table columns=\"1\"><tr><td>x</td></tr></table></p>")
                           << "Zeile 1 enthält <table>, das KELF nicht anzeigen kann.";
    QTest::newRow("line break") << deck("<p>a<br/>b</p>") << "Zeile 1 enthält <br>, das KELF nicht anzeigen kann.";
    QTest::newRow("input") << deck("<p><input name=\"n\"/></p>")
                           << "Zeile 1 enthält <input>, das KELF nicht anzeigen kann.";
    QTest::newRow("emphasis") << deck("<p><em>x</em></p>") << "Zeile 1 enthält <em>, das KELF nicht anzeigen kann.";
    // A Page has one set of formats per line, so a format for some of the characters cannot be
    // kept. Opening the file anyway would change the text's look when it is saved again.
    QTest::newRow("format around part of a line")
        << deck("<p>a<b>b</b></p>") << "In Zeile 1 gilt eine Formatierung nur für einen Teil des Textes.";
    // In KELF's own lines the blank is the user's, and stands outside the format.
    QTest::newRow("a blank beside the format")
        << earlierFile({empty, "<p align=\"left\"><b>ab</b> </p>", empty, empty, empty})
        << "In Zeile 2 gilt eine Formatierung nur für einen Teil des Textes.";
    QTest::newRow("two formats side by side")
        << deck("<p><b>a</b><i>b</i></p>") << "In Zeile 1 gilt eine Formatierung nur für einen Teil des Textes.";
    // A phone would put a variable's value here, which KELF cannot show. Both spellings are
    // recognised, with and without parentheses.
    QTest::newRow("variable") << deck("<p>Hallo $(name)</p>") << "Zeile 1 enthält eine WML-Variable.";
    QTest::newRow("short variable") << deck("<p/><p/><p>$name</p>") << "Zeile 3 enthält eine WML-Variable.";
    // The first two dollars are one literal dollar and the third is left alone, with nothing after
    // it that could be a name.
    QTest::newRow("dollar at the end") << deck("<p>5 $$$</p>")
                                       << "Zeile 1 enthält ein einzelnes „$“; in WML steht ein Dollarzeichen als „$$“.";
    QTest::newRow("another card id") << deck("<p>a</p>", "<card id=\"start\" title=\"Hauptseite \">")
                                     << "Ihre Karte hat die Kennung „start“ statt „Hauptteil“.";
    // The title is compared exactly; the blank at the end of KELF's own title is missing here and
    // that is enough.
    QTest::newRow("another title") << deck("<p>a</p>", "<card id=\"Hauptteil\" title=\"Hauptseite\">")
                                   << "Ihre Karte hat den Titel „Hauptseite“ statt „Hauptseite “.";
    QTest::newRow("card attribute KELF does not write") << deck("<p>a</p>", "<card newcontext=\"true\">")
                                                        << "Das Element <card> hat das Attribut newcontext, das KELF "
                                                           "nicht übernehmen kann.";
    QTest::newRow("paragraph mode") << deck("<p mode=\"nowrap\">a</p>")
                                    << "Das Element <p> hat das Attribut mode, das KELF nicht übernehmen kann.";
    QTest::newRow("language") << QByteArray("<wml xml:lang=\"de\"><card/></wml>")
                              << "Das Element <wml> hat das Attribut xml:lang, das KELF nicht übernehmen kann.";
    QTest::newRow("unknown alignment") << deck("<p align=\"justify\">a</p>")
                                       << "Zeile 1 hat die Ausrichtung „justify“, die KELF nicht kennt.";
    QTest::newRow("soft key") << deck("<do type=\"accept\"><go href=\"#b\"/></do><p>a</p>")
                              << "Sie enthält <do>, das KELF nicht anzeigen kann.";
    // Outside a paragraph there is no line to name, so the sentence starts with "Sie enthält"
    // instead of "Zeile ...".
    QTest::newRow("timer") << deck("<timer value=\"10\"/>") << "Sie enthält <timer>, das KELF nicht anzeigen kann.";
    QTest::newRow("head") << QByteArray("<wml><head><meta name=\"a\" content=\"b\"/></head><card/></wml>")
                          << "Sie enthält <head>, das KELF nicht anzeigen kann.";
    QTest::newRow("template") << QByteArray("<wml><template/><card/></wml>")
                              << "Sie enthält <template>, das KELF nicht anzeigen kann.";
    QTest::newRow("text outside a paragraph") << deck("lose<p>a</p>") << "Sie enthält Text außerhalb eines Absatzes.";
    QTest::newRow("text beside a paragraph in a format")
        << deck("<b>x<p>a</p></b>") << "Sie enthält Text außerhalb eines Absatzes.";
    QTest::newRow("paragraph in a paragraph")
        << deck("<p><p>a</p></p>") << "Zeile 1 enthält <p>, das KELF nicht anzeigen kann.";
    QTest::newRow("unknown named character")
        << deck("<p>&copy;</p>") << "Zeile 1 enthält das unbekannte Zeichen &copy;.";
    // Without a document type the entity is undeclared and XML itself forbids it. With one, as in
    // the row before, the DTD might declare it, so the deck reader gives its own reason and names
    // the character.
    QTest::newRow("undeclared entity without DTD") << QByteArray("<wml><card><p>&nbsp;</p></card></wml>")
                                                   << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    // One level more than the sixteen that open; here they are all around the paragraph, and in
    // the next row all inside it.
    QTest::newRow("formats nested too deep")
        << deck(QByteArray("<b>").repeated(17) + "<p>a</p>" + QByteArray("</b>").repeated(17))
        << "Sie enthält Formatierungen, die tiefer als 16 Ebenen verschachtelt sind.";
    QTest::newRow("formats nested too deep in a line")
        << deck("<p>" + QByteArray("<i>").repeated(17) + "a" + QByteArray("</i>").repeated(17) + "</p>")
        << "Sie enthält Formatierungen, die tiefer als 16 Ebenen verschachtelt sind.";
    QTest::newRow("processing instruction") << deck("<?php echo 1; ?><p>a</p>")
                                            << "Sie enthält eine Verarbeitungsanweisung, die KELF nicht übernehmen "
                                               "kann.";
    // A well-formed page in KELF's lines means what WML says.
    QTest::newRow("a variable in KELF's lines")
        << earlierFile({leftLine("Hi $(n)"), empty, empty, empty, empty}) << "Zeile 1 enthält eine WML-Variable.";
    QTest::newRow("a format around part of a line in KELF's lines")
        << earlierFile({leftLine("a<b>b</b>"), empty, empty, empty, empty})
        << "In Zeile 1 gilt eine Formatierung nur für einen Teil des Textes.";
    QTest::newRow("a single dollar in a foreign deck") << deck("<p/><p>Preis $5</p>")
                                                       << "Zeile 2 enthält ein einzelnes „$“; in WML steht ein "
                                                          "Dollarzeichen als „$$“.";
    // Whether the blank between is underlined, browsers and gateways
    // answer differently.
    QTest::newRow("a run of blanks across formats") << deck("<p><u>ab </u> <u> cd</u></p>")
                                                    << "In Zeile 1 gilt eine Formatierung nur für einen Teil des "
                                                       "Textes.";
    QTest::newRow("a blank between two formats")
        << deck("<p/><p><u>ab</u> <u>cd</u></p>") << "In Zeile 2 gilt eine Formatierung nur für einen Teil des Textes.";
    QTest::newRow("a soft hyphen inside a full line")
        << deck("<p>12345&shy;67890</p>") << "Zeile 1 hat mehr als 10 Zeichen.";
    // Folding turns the text into "12345 67890". The blank left between the two halves is the
    // eleventh character.
    QTest::newRow("eleven once folded") << deck("<p>\n  12345 \n 67890\n</p>") << "Zeile 1 hat mehr als 10 Zeichen.";
    QTest::newRow("an attribute off its default") << deck("<p>a</p>", "<card ordered=\"false\">")
                                                  << "Das Element <card> hat das Attribut ordered, das KELF nicht "
                                                     "übernehmen kann.";
    QTest::newRow("SYSTEM-only, another DTD")
        << QByteArray("<!DOCTYPE wml SYSTEM \"wml13.dtd\"><wml><card/></wml>") << "Sie ist keine WML-1.1-Seite.";
    // Entities: XML's five and the DTD's two; anything else is refused,
    // never dropped.
    QTest::newRow("an undeclared entity") << deck("<p>ab&x;cd</p>") << "Zeile 1 enthält das unbekannte Zeichen &x;.";
    QTest::newRow("an unknown entity between paragraphs")
        << deck("<p>a</p>&x;") << "Sie enthält das unbekannte Zeichen &x;.";
    // It is the declaration that is refused, not its use, and the file named in it is not looked
    // at.
    QTest::newRow("an external entity")
        << QByteArray("<!DOCTYPE wml [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
                      "<wml><card><p>ab&x;cd</p></card></wml>")
        << "Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht übernehmen kann.";
    QTest::newRow("an internal entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.1//EN\" "
                      "\"http://www.wapforum.org/DTD/wml_1.1.xml\" [\n<!ENTITY x \"XX\">\n]>\n"
                      "<wml><card><p>ab&x;cd</p></card></wml>")
        << "Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht übernehmen kann.";
    // A comment in the subset is accepted on its own, but it must not keep the reader from seeing
    // the declaration behind it.
    QTest::newRow("a comment, then an entity, in the internal subset")
        << QByteArray("<!DOCTYPE wml [<!-- x --><!ENTITY x \"XX\">]><wml><card><p>a</p></card></wml>")
        << "Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht übernehmen kann.";
    QTest::newRow("a processing instruction in the internal subset")
        << QByteArray("<!DOCTYPE wml [ <?kelf x?> ]><wml><card><p>a</p></card></wml>")
        << "Sie enthält eine Verarbeitungsanweisung, die KELF nicht übernehmen kann.";
    QTest::newRow("a public identifier with another word")
        << QByteArray("<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.2//EN\" \"x\"><wml><card/></wml>")
        << "Sie ist keine WML-1.1-Seite.";
    // Such a default would change the alignment of paragraphs that do not mention it, so it counts
    // as a declaration too.
    QTest::newRow("an attribute default of its own")
        << QByteArray("<!DOCTYPE wml [<!ATTLIST p align CDATA \"center\">]><wml><card><p>x</p></card></wml>")
        << "Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht übernehmen kann.";
    // The same character is accepted in a line's text. In an attribute it is refused by name,
    // before the value is compared with the alignments.
    QTest::newRow("an entity in an attribute") << deck("<p align=\"le&nbsp;ft\">a</p>")
                                               << "Das Element <p> enthält in einem Attribut das Zeichen &nbsp;, das "
                                                  "KELF dort nicht übernehmen kann.";
    QTest::newRow("an undeclared entity in the title") << deck("<p>a</p>", "<card title=\"&x;\">")
                                                       << "Das Element <card> enthält in einem Attribut das Zeichen "
                                                          "&x;, das KELF dort nicht übernehmen kann.";
    // XML's own well-formedness, as strict as xmllint.
    QTest::newRow("a document type inside an element")
        << QByteArray("<wml>\n<!DOCTYPE wml><card/></wml>")
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 2 der Datei).";
    QTest::newRow("a document type after the root") << QByteArray("<wml><card/></wml>\n<!DOCTYPE wml>")
                                                    << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 2 der Datei).";
    QTest::newRow("a second document type") << QByteArray(kDoctype + "<!DOCTYPE wml SYSTEM \"x\">\n<wml><card/></wml>")
                                            << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 3 der Datei).";
    QTest::newRow("bytes after the root")
        << QByteArray("<wml><card/></wml>\nxyz") << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 2 der Datei).";
    QTest::newRow("XML 1.1") << QByteArray("<?xml version=\"1.1\"?><wml><card/></wml>")
                             << "Sie ist in XML 1.1 geschrieben; WML 1.1 ist XML 1.0.";
    QTest::newRow("an unknown attribute in the declaration")
        << QByteArray("<?xml version=\"1.0\" foo=\"bar\"?><wml><card/></wml>")
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    // The declaration is well-formed but promises bytes under 0x80. The error is expected where
    // the byte stands, not at the declaration.
    QTest::newRow("a byte invalid in the declared encoding")
        << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<wml><card>\n<p>\xC3</p></card></wml>")
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 3 der Datei).";
    // Newer libxml2 (2.15) converts the whole small file at once and reports
    // such a byte at the line its parser has reached by then: the first.
    QTest::newRow("a byte invalid in the declared encoding, lines further on")
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<wml><card>\n<p>a</p>\n<p>\n\n\xC3</p></card></wml>")
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 6 der Datei).";
    QTest::newRow("a byte invalid in the declared encoding, in an attribute")
        << QByteArray("<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<wml><card title=\"\n\n\xC3\"></card></wml>")
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 4 der Datei).";
    // Deeper than libxml2 nests (256): its first error stops the parser; on
    // libxml2 2.15 the parser looped for ever where the error handler set
    // its state to the end instead.
    QTest::newRow("elements nested deeper than XML parsers go")
        << "<wml><card><p>\n" + QByteArray("<b>").repeated(300) + "</p></card></wml>"
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 2 der Datei).";
    // Two bytes for the mark, ten for the start tag, two for the lone surrogate and twelve for the
    // end tag make the length of 26.
    QTest::newRow("a lone surrogate in UTF-16") << QByteArray("\xFF\xFE<\0w\0m\0l\0>\0\x00\xD8<\0/\0w\0m\0l\0>\0", 26)
                                                << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    // A byte that Windows-1252 leaves unused, as iconv refuses it (and
    // KELF's own conversion where libxml2 has none, as on Windows). The
    // libxml2 of Debian testing, 2.15, decodes it as U+0081 instead, where
    // 2.9 and 2.12 refuse it; no Debian release carries those between.
#ifndef Q_OS_WIN
    if (std::atoi(xmlParserVersion) < 21300)
#endif
        QTest::newRow("Windows-1252 declared, an unused byte")
            << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<wml><card>\n<p>a\x81</p></card></wml>")
            << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 3 der Datei).";
    QTest::newRow("a control character by reference")
        << deck("<p>a&#1;</p>") << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 5 der Datei).";
    // Earlier pages: anything after the page and control bytes are refused.
    QTest::newRow("earlier version, text after the page")
        << earlierFile({leftLine("&"), empty, empty, empty, empty}) + "\r\nnoch was\r\n"
        << "Nach dem Ende der Seite steht in Zeile 12 der Datei noch etwas.";
    // Without the second "</wml>" this would be good XML. The reason given is about the page's
    // end, in place of a general XML error.
    QTest::newRow("well-formed earlier page, text after the page")
        << earlierFile({leftLine("a"), empty, empty, empty, empty}) + "</wml>\r\n"
        << "Nach dem Ende der Seite steht in Zeile 11 der Datei noch etwas.";
    QTest::newRow("earlier version, a control byte")
        << earlierFile({empty,
                        leftLine("a\x01"
                                 "b&"),
                        empty, empty, empty})
        << "Zeile 2 enthält ein Steuerzeichen, das KELF nicht anzeigen kann.";
    QTest::newRow("earlier version, a carriage return inside a line")
        << earlierFile({empty, empty, leftLine("a\rb&"), empty, empty})
        << "Zeile 3 enthält ein Steuerzeichen, das KELF nicht anzeigen kann.";
    // The conversion leaves the byte as U+0081, a control character, and that is what gets it
    // refused.
    QTest::newRow("earlier version, a byte Windows-1252 leaves unused")
        << earlierFile({leftLine("\x81&"), empty, empty, empty, empty})
        << "Zeile 1 enthält ein Steuerzeichen, das KELF nicht anzeigen kann.";
    // The mark settles the encoding, so there is no falling back to Windows-1252 for the byte
    // 0xE4. The raw "&" in the first line is still read as an earlier page's.
    QTest::newRow("byte-order mark before Windows-1252")
        << "\xEF\xBB\xBF" + earlierFile({leftLine("&"), leftLine("\xE4"), empty, empty, empty})
        << "Sie ist als UTF-8 gekennzeichnet, aber Zeile 2 ist kein UTF-8.";
    // Single bytes are guessed to be Windows-1252 only in KELF's own layout; any other file has to
    // declare it.
    QTest::newRow("Windows-1252 without declaration, not the earlier version's lines")
        << QByteArray("<wml><card><p>Gr\xFC\xDF"
                      "e</p></card></wml>")
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    // More attributes than any WML element has: refused before a parser
    // spends time on them that grows with the square of their number.
    const auto attributes = [](int count, const char *pattern = " a%1=\"\"") {
        QByteArray list;
        for (int i = 0; i < count; ++i)
            list += QByteArray(pattern).replace("%1", QByteArray::number(i));
        return list;
    };
    const QString crowded = QStringLiteral("Ein Element in Zeile %1 der Datei hat mehr als 12 Attribute, mehr als "
                                           "jedes WML-Element.");
    // Twelve is still allowed, so the count does not refuse the file and the deck reader gets to
    // name the first attribute it does not know.
    QTest::newRow("12 attributes: the first unknown one is named")
        << QByteArray("<wml" + attributes(12) + "><card/></wml>")
        << "Das Element <wml> hat das Attribut a0, das KELF nicht übernehmen kann.";
    QTest::newRow("13 attributes") << QByteArray("<wml" + attributes(13) + "><card/></wml>") << crowded.arg(1);
    // The duplicate a0 would also be an XML error. The count is expected as the reason, which
    // shows that it was made before a parser looked for duplicates.
    QTest::newRow("7,300 attributes, one a duplicate")
        << QByteArray(kDoctype + "<wml>\n<card" + attributes(7300) + " a0=\"\"/></wml>") << crowded.arg(4);
    // These also declare namespace prefixes, which is a reason of its own; the number of
    // attributes is reported first.
    QTest::newRow("namespace declarations count")
        << QByteArray("<wml" + attributes(13, " xmlns:a%1=\"u\"") + "/>") << crowded.arg(1);
    // WML 1.1 has no namespaces; a prefix declared is refused before any
    // parser looks prefixes up through every declaration in scope.
    const QString prefix = QStringLiteral("Ein Element in Zeile %1 der Datei deklariert ein Namensraumpräfix; "
                                          "WML 1.1 kennt keine Namensräume.");
    QTest::newRow("a namespace prefix declared")
        << QByteArray(kDoctype + "<wml>\n<card xmlns:p='u' p:id=\"x\"/></wml>") << prefix.arg(4);
    // 250 nested elements with twelve prefixes each put 3000 declarations in scope, and 100
    // siblings then use the outermost ones. No element exceeds twelve attributes, so the count
    // does not catch this; the first declared prefix does.
    QByteArray deep = "<wml>";
    for (int level = 0; level < 250; ++level)
        deep += "<e" + attributes(12, QByteArray(" xmlns:p" + QByteArray::number(level) + "_%1=\"u\"")) + ">";
    for (int sibling = 0; sibling < 100; ++sibling)
        deep += "<s" + attributes(12, " p0_%1:a=\"\"") + "/>";
    QTest::newRow("deep namespace declarations") << deep << prefix.arg(1);
    QTest::newRow("a namespace prefix declared in UTF-16")
        << QByteArray("\xFF\xFE") + toUtf16Le("<wml>\n<card\n xmlns:a=\"u\"/></wml>") << prefix.arg(2);
    // What decks carry stays refused as before, for the attribute KELF
    // cannot write back.
    QTest::newRow("the default namespace declared")
        << QByteArray("<wml xmlns=\"http://www.wapforum.org/DTD/wml_1.1.xml\"><card/></wml>")
        << "Das Element <wml> hat das Attribut xmlns, das KELF nicht übernehmen kann.";
    QTest::newRow("xml:lang") << deck("<p>a</p>", "<card xml:lang=\"de\">")
                              << "Das Element <card> hat das Attribut xml:lang, das KELF nicht übernehmen kann.";
    QTest::newRow("13 attributes in UTF-16")
        << QByteArray("\xFF\xFE") + toUtf16Le("<wml>\n\n<card" + attributes(13) + "/></wml>") << crowded.arg(3);
    // An entity's text is markup where it is used: its tags' attributes
    // count, written or as references to "=", before the parser sees what
    // stands after the root element.
    const QString own = QStringLiteral("Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht "
                                       "übernehmen kann.");
    // The "<" after the root element would be an XML error. Getting the reason about declarations
    // instead shows that the entity's text was looked at first.
    QTest::newRow("an entity whose text has an element of 13 attributes")
        << QByteArray("<!DOCTYPE wml [<!ENTITY e \"<x" + attributes(13, " a%1=''") + "/>\">]><wml>&e;</wml><") << own;
    QTest::newRow("an entity whose text has 13 attributes by reference")
        << QByteArray("<!DOCTYPE wml [<!ENTITY e '<x" + attributes(13, " a%1&#61;\"\" b%1&#x3d;\"\"") +
                      "/>'>]><wml>&e;</wml><")
        << own;
    // With twelve attributes the count lets the entity pass. Its element is not closed, so using
    // it is an error in the XML.
    QTest::newRow("an entity of 12 attributes, not well-formed")
        << QByteArray("<!DOCTYPE wml [<!ENTITY e \"<x" + attributes(12, " a%1=''") + ">\">]><wml>&e;</wml>")
        << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    // The apostrophe in the comment must not be taken for the start of a quoted value, which would
    // hide the declaration behind it.
    QTest::newRow("an internal subset with 13 attribute defaults")
        << QByteArray("<!DOCTYPE wml [<!-- ' -->\n<!ATTLIST wml" + attributes(13, " a%1 CDATA #IMPLIED") + ">]><wml/>")
        << "Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht übernehmen kann.";
}

void PageReaderTest::refusals() { refusedAsTheRowSays(); }

// What libxml2 refuses before the deck reader sees it, the deck reader
// refuses on its own as well: the fuzz target and any other caller hand it
// bytes that were never checked.
void PageReaderTest::deckReaderOnItsOwn_data()
{
    // Rows with a document type in the wrong place, the rule that the deck reader must keep
    // without a parser in front of it.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");
    const QByteArray card = "<card><p>a</p></card>";
    // The second line of kDoctype, with its line end but without the XML declaration, which may
    // stand only at the very start of a file.
    const QByteArray doctype = kDoctype.mid(kDoctype.indexOf("<!DOCTYPE"));
    const QString inLine2 = QStringLiteral("Sie ist kein wohlgeformtes XML (Fehler in Zeile 2 der Datei).");
    QTest::newRow("a document type inside an element") << "<wml>\n" + doctype + card + "</wml>" << inLine2;
    QTest::newRow("a document type after the root") << "<wml>" + card + "</wml>\n" + doctype << inLine2;
    QTest::newRow("a second document type") << kDoctype + doctype + "<wml>" + card + "</wml>"
                                            << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 3 der Datei).";
}

void PageReaderTest::deckReaderOnItsOwn()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    // How blanks are treated must not change whether a file is refused, nor the reason.
    for (const Blanks blanks : {Blanks::AsWritten, Blanks::AsPhoneShows}) {
        const DeckReading deck = readDeck(file, blanks);
        QVERIFY2(!deck.reading.page, qPrintable(describe(deck.reading.page.value_or(Page{}))));
        QCOMPARE(deck.reading.reason, reason);
    }
    // The same reason by the usual way, so it makes no difference to the user which of the two
    // found the error.
    const PageReading reading = readPage(file);
    QVERIFY(!reading.page);
    QCOMPARE(reading.reason, reason);
}

void PageReaderTest::windows1252()
{
    // Every byte at the index that is its own value, so the checks below can look a character up
    // by its byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = fromWindows1252(all);
    // One character for each byte; the positions used below rely on it.
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0x41), QChar(u'A'));
    QCOMPARE(text.at(0x80), QChar(0x20AC));
    QCOMPARE(text.at(0x8A), QChar(0x0160));
    QCOMPARE(text.at(0x99), QChar(0x2122));
    QCOMPARE(text.at(0x9F), QChar(0x0178));
    QCOMPARE(text.at(0xE4), QChar(0x00E4));
    QCOMPARE(text.at(0xFF), QChar(0x00FF));
    // The unused bytes keep their numbers, as Windows maps them.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        QCOMPARE(text.at(b), QChar(b));
    // Where the system has the code page, it agrees.
    QStringDecoder system("windows-1252");
    if (system.isValid()) {
        // Converters do not agree on the five unused bytes, so they are taken out as blanks before
        // decoding and then put in by number. What is compared with the system is the other 251.
        QByteArray defined = all;
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            defined[b] = ' ';
        QString expected = system.decode(defined);
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            expected[b] = QChar(b);
        QCOMPARE(text, expected);
    }
}

void PageReaderTest::copiedBetweenSystems_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Page>("expected");

    // KELF's own page, its blanks the user's, and an earlier page with raw
    // text, as other systems and editors leave them.
    const Page own =
        makePage({{"  links", true}, {"a  b"}, {"rechts ", false, true, false, Alignment::Right}, {}, {" "}});
    const QByteArray ownFile = pageDocument(own);
    // The earlier page has a raw "&" and a raw "$", so it depends on its lines being recognised
    // even after the line ends have changed.
    const Page earlier = makePage({{"Q&A <3"}, {"Gr\u00FC\u00DFe", false, false, true}, {" $5 "}});
    const QByteArray earlierBytes = earlierFile({leftLine("Q&A <3"), "<u>",
                                                 leftLine("Gr\xFC\xDF"
                                                          "e"),
                                                 "</u>", leftLine(" $5 "), leftLine(""), leftLine("")});
    // Each entry changes the bytes the way some system or editor does, without touching the text.
    // The functions take the bytes by value and can alter them freely.
    const std::pair<const char *, std::function<QByteArray(QByteArray)>> copies[] = {
        {"LF", [](QByteArray b) { return b.replace("\r\n", "\n"); }},
        {"mixed line ends",
         [](QByteArray b) {
             QList<QByteArray> lines = b.split('\n');
             // Every other line loses its CR, so both kinds of line end occur in one file.
             for (qsizetype i = 0; i < lines.size(); i += 2)
                 lines[i].replace("\r", "");
             return lines.join('\n');
         }},
        {"no final line end", [](QByteArray b) { return b.chopped(2); }},
        {"byte-order mark", [](QByteArray b) { return "\xEF\xBB\xBF" + b; }},
        {"blank lines after the page", [](QByteArray b) { return b + "\r\n  \r\n\t\n\n"; }},
    };
    for (const auto &[name, copy] : copies) {
        // addRow() formats the name, which gives each copy its own row for KELF's page and, with
        // one exception, for the earlier page.
        QTest::addRow("KELF's page, %s", name) << copy(ownFile) << own;
        if (QByteArray(name) != "byte-order mark") // the mark says UTF-8
            QTest::addRow("earlier page, %s", name) << copy(earlierBytes) << earlier;
    }
    // The exception in the loop: single bytes after a mark that says UTF-8 would be refused. With
    // the text really in UTF-8 the earlier page opens, its "&" and "$" still raw.
    QTest::newRow("earlier page in UTF-8 after the mark")
        << "\xEF\xBB\xBF" + earlierFile({leftLine("Q&A <3"), "<u>", leftLine("Grüße"), "</u>", leftLine(" $5 "),
                                         leftLine(""), leftLine("")})
        << earlier;
}

void PageReaderTest::copiedBetweenSystems() { opensAsTheRowSays(); }

void PageReaderTest::quotedValues_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("reason");

    // A value from the file is cut at 40 characters and shows its control
    // characters, so that it cannot write lines of its own into the box.
    const QByteArray title40 = QByteArray("abcdefghij").repeated(4);
    QTest::newRow("a title of forty characters stays whole")
        << deck("", "<card title=\"" + title40 + "\">")
        << "Ihre Karte hat den Titel „" + QString::fromLatin1(title40) + "“ statt „Hauptseite “.";
    QTest::newRow("a longer title is cut")
        << deck("", "<card title=\"" + title40 + "X\">")
        << "Ihre Karte hat den Titel „" + QString::fromLatin1(title40.left(39)) + "…“ statt „Hauptseite “.";
    // The parser gives real line ends and a tab from these references; the sentence shows them as
    // a backslash and a letter.
    QTest::newRow("line breaks in the title")
        << deck("", "<card title=\"Achtung!&#10;&#10;Virus&#13;gefunden&#9;.\">")
        << "Ihre Karte hat den Titel „Achtung!\\n\\nVirus\\rgefunden\\t.“ statt „Hauptseite “.";
    // The first starts a new line, the second turns the text after it round, and neither can be
    // seen. They are shown by their numbers, with "\x" for those that fit into two digits.
    QTest::newRow("a line separator and a right-to-left override in the id")
        << deck("", "<card id=\"a&#x2028;b&#x202E;c&#x85;\">")
        << "Ihre Karte hat die Kennung „a\\u2028b\\u202Ec\\x85“ statt „Hauptteil“.";
    // 38 letters, the two characters of "\n" and the "y" are 41, so the text is cut. Cutting after
    // 39 would leave a single backslash; the whole escape goes instead.
    QTest::newRow("an escape is never cut")
        << deck("", "<card id=\"" + QByteArray(38, 'x') + "&#10;y\">")
        << "Ihre Karte hat die Kennung „" + QString(38, u'x') + "…“ statt „Hauptteil“.";
    // The same sum with the two halves of a surrogate pair: after 39 units half an emoji would be
    // left, so both are dropped.
    QTest::newRow("an emoji is never cut")
        << deck("", "<card id=\"" + QByteArray(38, 'x') +
                        "\xF0\x9F\x98\x80"
                        "y\">")
        << "Ihre Karte hat die Kennung „" + QString(38, u'x') + "…“ statt „Hauptteil“.";
    QTest::newRow("alignment") << deck("<p align=\"&#10;Datei gel&#246;scht.&#10;\">a</p>")
                               << "Zeile 1 hat die Ausrichtung „\\nDatei gelöscht.\\n“, die KELF nicht kennt.";
    // Seventy characters. Names of elements, attributes and entities come from the file just as
    // values do and are cut by the same rule.
    const QByteArray longName = QByteArray("element").repeated(10);
    QTest::newRow("a long element name") << deck("<p><" + longName + "/></p>")
                                         << "Zeile 1 enthält <" + QString::fromLatin1(longName.left(39)) +
                                                "…>, das KELF nicht anzeigen kann.";
    QTest::newRow("a long attribute name")
        << deck("<p " + longName + "=\"1\">a</p>")
        << "Das Element <p> hat das Attribut " + QString::fromLatin1(longName.left(39)) +
               "…, das KELF nicht übernehmen kann.";
    QTest::newRow("a long entity name") << deck("<p>&" + longName + ";</p>")
                                        << "Zeile 1 enthält das unbekannte Zeichen &" +
                                               QString::fromLatin1(longName.left(39)) + "…;.";
}

void PageReaderTest::quotedValues() { refusedAsTheRowSays(); }

// Files that show a case better than a string: indentation, line ends, raw
// bytes. Each opens as the page given, or is refused with the reason.
void PageReaderTest::files_data()
{
    // A row gives either a page or a reason. An empty reason means that the file has to open;
    // where there is a reason, the page column is not looked at.
    QTest::addColumn<QString>("name");
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("reason");

    QTest::newRow("indented deck") << "indented.wml"
                                   << makePage({{"Willkommen", true, false, false, Alignment::Center},
                                                {"bei KELF!"},
                                                {"Preis: 5$", false, true},
                                                {"a\u00A0b c", false, false, true, Alignment::Right}})
                                   << QString();
    QTest::newRow("deck of a gateway's tutorial")
        << "tutorial.wml" << makePage({{"Hallo Welt", false, false, false, Alignment::Center}, {"Grüße"}}) << QString();
    QTest::newRow("earlier page from Windows, copied to Linux")
        << "earlier-lf.wml"
        << makePage({{"Grüße & so", true}, {"<3 €"}, {}, {}, {"Ende", false, false, false, Alignment::Center}})
        << QString();
    QTest::newRow("earlier page, a signature after it") << "earlier-signature.wml" << Page{}
                                                        << "Nach dem Ende der Seite steht in Zeile 13 der Datei noch "
                                                           "etwas.";
    QTest::newRow("external entity") << "external-entity.wml" << Page{}
                                     << "Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht "
                                        "übernehmen kann.";
    // The escapes count as two characters each, so "neu" ends at the 39th and the ellipsis takes
    // the fortieth.
    QTest::newRow("title that writes lines of its own")
        << "title-lines.wml" << Page{}
        << "Ihre Karte hat den Titel „\\n\\nAlles in Ordnung.\\n\\nBitte "
           "KELF neu…“ statt „Hauptseite “.";
}

void PageReaderTest::files()
{
    QFETCH(QString, name);
    QFETCH(Page, page);
    QFETCH(QString, reason);
    // An empty result means that the test data was not found; without the check the test would go
    // on and report a missing file as the reader's answer.
    const QString path = QFINDTESTDATA(QStringLiteral("data/pages/") + name);
    QVERIFY2(!path.isEmpty(), qPrintable(name));
    const PageReading reading = openPageFile(path);
    if (reason.isEmpty()) {
        QVERIFY2(reading.page, qPrintable(reading.reason));
        QCOMPARE(describe(*reading.page), describe(page));
    } else {
        QVERIFY(!reading.page);
        QCOMPARE(reading.reason, reason);
    }
}

void PageReaderTest::fileProblems_data()
{
    // The kind is a word that fileProblems() turns into something on disk. A new row needs a
    // branch there, or it is treated as a missing file.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing"
                             << "Sie ist nicht vorhanden.";
    QTest::newRow("missing folder") << "missing folder"
                                    << "Sie ist nicht vorhanden.";
    QTest::newRow("empty path") << "empty path"
                                << "Sie ist nicht vorhanden.";
    QTest::newRow("folder") << "folder"
                            << "Der Pfad bezeichnet einen Ordner, keine Datei.";
    QTest::newRow("no permission") << "no permission"
                                   << "Sie darf nicht gelesen werden.";
    const QString notRegular =
        QStringLiteral("Der Pfad bezeichnet keine gewöhnliche Datei, sondern etwa ein Gerät oder eine benannte Pipe.");
    QTest::newRow("pipe") << "pipe" << notRegular;
    QTest::newRow("device") << "device" << notRegular;
    QTest::newRow("terminal") << "terminal" << notRegular;
    QTest::newRow("link loop") << "link loop"
                               << "Der Pfad führt über zu viele symbolische Verknüpfungen.";
    // 64 x 1024 = 65536 is the limit, so this is the smallest file that is too large.
    QTest::newRow("one byte over 64 KiB") << "65537"
                                          << "Sie ist größer als 64 KiB.";
}

void PageReaderTest::fileProblems()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Nothing is created at this point. For the kind "missing" it stays like that.
    QString path = dir.filePath(QStringLiteral("seite.wml"));
    if (kind == QLatin1String("missing folder")) {
        path = dir.filePath(QStringLiteral("gibt/es/nicht.wml"));
    } else if (kind == QLatin1String("empty path")) {
        path.clear();
    } else if (kind == QLatin1String("folder")) {
        // The folder gets the page's own name, so the path does exist but is not a file.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("seite.wml")));
    } else if (kind == QLatin1String("65537")) {
        test::writeFile(path, QByteArray(65537, ' '));
    } else if (kind == QLatin1String("no permission") || kind == QLatin1String("pipe") ||
               kind == QLatin1String("device") || kind == QLatin1String("terminal") ||
               kind == QLatin1String("link loop")) {
#ifdef Q_OS_UNIX
        if (kind == QLatin1String("no permission")) {
            // Permissions do not stop the superuser, and the file would open.
            if (geteuid() == 0)
                QSKIP("the superuser may read any file");
            test::writeFile(path, pageDocument(Page{}));
            // The owner may write but not read, so that the path can be found and the refusal
            // comes from the permission alone.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else if (kind == QLatin1String("link loop")) {
            // A link that points to itself can be followed without end; the system gives up, and
            // that error gets a sentence of its own.
            QVERIFY(QFile::link(path, path));
        } else if (kind == QLatin1String("pipe")) {
            // Nobody writes into it: opening it for reading must not wait.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("terminal")) {
            path = QStringLiteral("/dev/ptmx");
        } else {
            path = QStringLiteral("/dev/zero");
        }
#else
        QSKIP("POSIX files");
#endif
    }
    // First the reading of the bytes on its own, then the way the window uses: the reason has to
    // pass through unchanged.
    const FileBytes file = readPageFile(path);
    QVERIFY(!file.bytes);
    QCOMPARE(file.reason, reason);
    const PageReading reading = openPageFile(path);
    QVERIFY(!reading.page);
    QCOMPARE(reading.reason, reason);
}

void PageReaderTest::largeFileIsRefusedUnread()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("riesig.wml"));
    {
        // Sparse where the file system allows: a gigabyte that costs nothing.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Set by resizing, not by writing, and the file is closed again at the end of the block,
        // before the reader looks at it.
        QVERIFY(f.resize(qint64(1) << 30));
    }
    QElapsedTimer timer;
    timer.start();
    const FileBytes file = readPageFile(path);
    QVERIFY(!file.bytes);
    QCOMPARE(file.reason, QStringLiteral("Sie ist größer als 64 KiB."));
    // The time is an indirect sign: looking at the size takes next to nothing, reading a gigabyte
    // would be likely to take longer.
    QVERIFY2(timer.elapsed() < 2000, "the file was read");

    // Exactly 64 KiB is read; what is in it decides.
    const QString limit = dir.filePath(QStringLiteral("grenze.wml"));
    QByteArray bytes = deck("<p>a</p>");
    // Filled up with blanks after the root element, which XML allows, so the file is at the limit
    // and still a page.
    bytes += QByteArray(kPageFileLimit - bytes.size(), ' ');
    test::writeFile(limit, bytes);
    const FileBytes read = readPageFile(limit);
    QVERIFY2(read.bytes, qPrintable(read.reason));
    QCOMPARE(*read.bytes, bytes);
    QVERIFY(openPageFile(limit).page);
}

namespace {

// The open calls of an strace log (with -y) that name path or return a
// descriptor of it, other than those with O_PATH, which open nothing.
QStringList openedWithoutPath(const QString &trace, const QString &path)
{
    // Collects the offending lines themselves, so that a failure can show them.
    QStringList opened;
    for (const QString &line : trace.split(QLatin1Char('\n'))) {
        // O_PATH gives a descriptor for looking at a file without calling the device's own open,
        // so these calls are left out.
        if (!line.contains(QLatin1String("open")) || line.contains(QLatin1String("O_PATH")))
            continue;
        // The call's result stands after the last ") = ". Under -f a call may be logged in two
        // parts, and the unfinished part has no result.
        const qsizetype result = line.lastIndexOf(QLatin1String(") = "));
        // The path may be the argument, in quotes, or the file that the descriptor belongs to,
        // which -y adds in angle brackets. The second form finds an open through a link or through
        // /proc, where the argument is another name.
        if (line.contains(QLatin1Char('"') + path + QLatin1Char('"')) ||
            (result > 0 && line.mid(result).contains(QLatin1Char('<') + path + QLatin1Char('>'))))
            opened << line;
    }
    return opened;
}

} // namespace

void PageReaderTest::devicesAreNeverOpened_data()
{
    // A path, or the word "pipe" for one that the test creates in its own folder.
    QTest::addColumn<QString>("path");
    // Opening the first makes a new terminal; a serial line may hang up a
    // modem or wait for a carrier; a pipe waits for a writer.
    QTest::newRow("terminal multiplexer") << "/dev/ptmx";
    QTest::newRow("serial line") << "/dev/ttyS0";
    QTest::newRow("controlling terminal") << "/dev/tty";
    QTest::newRow("endless device") << "/dev/zero";
    QTest::newRow("named pipe") << "pipe";
}

void PageReaderTest::devicesAreNeverOpened()
{
#ifndef Q_OS_LINUX
    QSKIP("traced with strace");
#else
    QFETCH(QString, path);
    QTemporaryDir dir;
    if (path == QLatin1String("pipe")) {
        path = dir.filePath(QStringLiteral("pipe.wml"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    struct stat status = {};
    // stat() asks about the path without opening it, so this check does not itself do what the
    // test forbids.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        QSKIP(qPrintable(path + QStringLiteral(" does not exist here")));
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed (scripts/setup.sh installs it)");
    const QString log = dir.filePath(QStringLiteral("trace.log"));
    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    // -f follows child processes and threads, and the filter keeps the log to the calls that can
    // open a file. The probe is started by strace, so its loading is in the log as well.
    probe.start(strace, {"-f", "-o", log, "-e", "trace=open,openat,openat2,creat", QStringLiteral(WRITE_PROBE),
                         QStringLiteral("--read"), path});
    QVERIFY2(probe.waitForFinished(30000), "the probe did not end");
    const QString output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    // The probe says "ok" or a reason; strace that may not trace says why
    // and starts nothing.
    if (output.isEmpty() && errors.contains(QLatin1String("ptrace")))
        QSKIP(qPrintable(QStringLiteral("strace cannot trace here: ") + errors));
    // The refusal alone would not prove much, since a reader could open the device first and
    // refuse it afterwards; the trace below settles that.
    QCOMPARE(output, QStringLiteral("Der Pfad bezeichnet keine gewöhnliche Datei, sondern etwa ein Gerät oder eine "
                                    "benannte Pipe."));
    const QString trace = QString::fromUtf8(test::readFile(log));
    // An empty log would also contain no opening of the device, and the test would pass without
    // having seen anything.
    QVERIFY2(trace.contains(QLatin1String("open")), qPrintable(trace)); // the trace saw the probe start
    // Taken by O_PATH, which opens nothing, at most.
    const QStringList opened = openedWithoutPath(trace, path);
    QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char('\n'))));
#endif
}

void PageReaderTest::aSwapForADeviceNeverOpensIt()
{
#ifndef Q_OS_LINUX
    QSKIP("traced with strace");
#else
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed (scripts/setup.sh installs it)");
    // Another program keeps giving the page's name to a link to a device
    // and back, each by an atomic rename, while the probe reads it again
    // and again.
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The page itself stays under "echt.wml" the whole time. "seite.wml" is the name that changes
    // between a hard link to it and a symbolic link to the device.
    const QByteArray name = folder + "/seite.wml", page = folder + "/echt.wml";
    const QByteArray link = folder + "/link.tmp", hard = folder + "/hart.tmp";
    Page sample;
    sample[0].text = QStringLiteral("Echt");
    test::writeFile(QFile::decodeName(page), pageDocument(sample));
    QCOMPARE(::link(page.constData(), name.constData()), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> swaps{0};
    // Both links are made under a temporary name and renamed, so the probe does not meet a moment
    // without a file. The symbolic link has to come first: renaming one hard link onto another of
    // the same file does nothing and would leave the temporary name behind.
    std::thread swapper([&] {
        while (!stop) {
            if (::symlink("/dev/null", link.constData()) == 0)
                ::rename(link.constData(), name.constData());
            if (::link(page.constData(), hard.constData()) == 0)
                ::rename(hard.constData(), name.constData());
            ++swaps;
        }
    });
    // Runs when a check returns early, too. Destroying a thread that was not joined ends the
    // program, and the thread uses variables of this function.
    const auto stopIt = qScopeGuard([&] {
        stop = true;
        swapper.join();
    });
    constexpr int kTries = 400;
    const QString log = dir.filePath(QStringLiteral("trace.log"));
    QProcess probe;
    // With -y, because the name "seite.wml" says nothing about where it led at that moment; the
    // descriptor's path in the log does.
    probe.start(strace, {"-f", "-y", "-o", log, "-e", "trace=open,openat,openat2,creat", QStringLiteral(WRITE_PROBE),
                         QStringLiteral("--reads"), QString::number(kTries), QFile::decodeName(name)});
    QVERIFY2(probe.waitForFinished(120000), "the probe did not end");
    // Set here already, so that the swapping ends as soon as the probe has. The guard still does
    // the joining.
    stop = true;
    const QString output = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromUtf8(probe.readAllStandardError());
    if (output.isEmpty() && errors.contains(QLatin1String("ptrace")))
        QSKIP(qPrintable(QStringLiteral("strace cannot trace here: ") + errors));
    // Without a single swap the probe would have read an ordinary file 400 times.
    QVERIFY2(swaps > 0, "nothing was swapped");
    // Each answer is the page, a link seen ("ausgetauscht") or the device
    // seen and refused as one; never the device's bytes.
    int answered = 0;
    // The probe prints a number and an answer in each line, so "250 ok" stands for 250 tries that
    // gave the page.
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString answer = line.section(QLatin1Char(' '), 1);
        QVERIFY2(answer == QLatin1String("ok") || answer == kReplacedMeanwhile || answer == kNotRegularFile,
                 qPrintable(output));
        answered += line.section(QLatin1Char(' '), 0, 0).toInt();
    }
    // The numbers have to add up to the tries made; an attempt without an answer would show here.
    QCOMPARE(answered, kTries);
    const QString trace = QString::fromUtf8(test::readFile(log));
    QVERIFY2(trace.contains(QLatin1String("seite.wml")), qPrintable(trace.right(2000))); // the tries were traced
    const QStringList opened = openedWithoutPath(trace, QStringLiteral("/dev/null"));
    // The first five lines are enough to see how the device was opened; the number says how often.
    QVERIFY2(opened.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 tries opened the device:\n").arg(opened.size()).arg(kTries) +
                        opened.mid(0, 5).join(QLatin1Char('\n'))));
    qInfo("%s (%d swaps)", qPrintable(output.simplified()), int(swaps));
#endif
}

void PageReaderTest::tooManyOpenFiles()
{
#ifndef Q_OS_UNIX
    QSKIP("a limit of open files is POSIX");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, pageDocument(Page{}));
    // Every descriptor under a lowered limit taken, as in a program that
    // leaks them; given back before anything is compared.
    rlimit saved{};
    // Nothing is changed unless the old limit is known, since it has to be restored below.
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    rlimit low = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft one
    // again without special rights.
    low.rlim_cur = 64;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    std::vector<int> taken;
    // Each dup() takes the lowest free descriptor, and the loop ends with the call that fails. Not
    // one is then left for the reader.
    for (int fd; (fd = ::dup(0)) >= 0;)
        taken.push_back(fd);
    // Saved at once, because later calls may overwrite errno. Compared below, it shows that the
    // loop ended at the limit and not because descriptor 0 was closed.
    const int error = errno;
    const FileBytes file = readPageFile(path);
    // Given back before the comparisons: a failed one returns from the test, and the following
    // tests would run without descriptors.
    for (const int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    QCOMPARE(error, EMFILE);
    QVERIFY(!file.bytes);
    QCOMPARE(file.reason, QStringLiteral("KELF hat zu viele Dateien gleichzeitig geöffnet."));
    // The same file can be read now, so it was the lack of descriptors and nothing about the file
    // that got it refused.
    QVERIFY(readPageFile(path).bytes);
#endif
}

// Another program at the page while the reader opens it: what is read is
// the file that was looked at, whole, or nothing.
void PageReaderTest::swappedOrGrownWhileRead_data()
{
    // The variables tell the shim what to do and when. readFrom is empty where the reader has to
    // notice the swap before taking a byte.
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QStringList>("readFrom");
    QTest::addColumn<QString>("moved"); // where the file looked at went, if anywhere

    const QString tooLarge = QStringLiteral("Sie ist größer als 64 KiB.");
    // Looked at a little under the limit, it grows past it before the read.
    QTest::newRow("grown past 64 KiB while read")
        << QStringList{"KELF_GROW_AT_READ=200"} << tooLarge << QStringList{"seite.wml"} << QString();
    // Growing by 100 gives 65536 bytes exactly, which is still allowed. The two rows together fix
    // the limit from both sides.
    QTest::newRow("grown to exactly 64 KiB while read")
        << QStringList{"KELF_GROW_AT_READ=100"} << "ok" << QStringList{"seite.wml"} << QString();
    QTest::newRow("a link given the name after it was resolved")
        << QStringList{"KELF_SWAP_AFTER_REALPATH=link"} << kReplacedMeanwhile << QStringList{} << "seite.wml.moved";
    // The descriptor's own link in /proc opens the very file looked at.
    QTest::newRow("another file given the name as it is opened")
        << QStringList{"KELF_SWAP_AT_OPEN=file"} << "ok" << QStringList{"seite-moved.wml"} << "seite-moved.wml";
    // Without /proc the name is opened, and what it opened is compared.
    QTest::newRow("another file given the name as it is opened, no /proc")
        << QStringList{"KELF_NO_PROC_FD=1", "KELF_SWAP_AT_OPEN=file"} << kReplacedMeanwhile << QStringList{}
        << "seite-moved.wml";
    QTest::newRow("no /proc, nothing swapped")
        << QStringList{"KELF_NO_PROC_FD=1"} << "ok" << QStringList{"seite.wml"} << QString();
}

void PageReaderTest::swappedOrGrownWhileRead()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to act between the reader's steps");
#else
    QFETCH(QStringList, variables);
    QFETCH(QString, output);
    QFETCH(QStringList, readFrom);
    QFETCH(QString, moved);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    QByteArray bytes = deck("<p>a</p>");
    // Line feeds after the root element, so the file is a page at this size as well as after
    // growing.
    bytes += QByteArray(kPageFileLimit - 100 - bytes.size(), '\n');
    test::writeFile(path, bytes);
    const ProbeRead read = readInProbe(path, variables);
    QVERIFY2(read.finished, "the probe did not end");
    QCOMPARE(read.output, output);
    QCOMPARE(read.readFrom, readFrom);
    // The other program did act; the file read is the one looked at.
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("seite.wml.moved"))), moved == "seite.wml.moved");
    QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("seite-moved.wml"))), moved == "seite-moved.wml");
    // The file that was looked at still has its bytes; the swap gave it another name and did not
    // change it.
    if (!moved.isEmpty())
        QCOMPARE(test::readFile(dir.filePath(moved)), bytes);
#endif
}

void PageReaderTest::readFailureHasAGermanReason()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to make the read fail");
#else
    // A disk that fails under the file: open and stat work, the read does not.
    const ShimRead read = readWithShim("KELF_FAIL_READ", QString::number(EIO));
    QVERIFY2(read.finished, "the probe did not end");
    QCOMPARE(read.output, QStringLiteral("Beim Zugriff auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten."));
    // The probe ends with 1 for a reason and, as the test below shows, with 0 for a page that was
    // read.
    QCOMPARE(read.code, 1);
    // As /proc/self/attr/current reads, and an error KELF has no sentence for.
    const ShimRead invalid = readWithShim("KELF_FAIL_READ", QString::number(EINVAL));
    QCOMPARE(invalid.output, QStringLiteral("Das System lässt diesen Zugriff auf die Datei nicht zu."));
    // A number without a sentence of its own gets the general one, which names it; arg() puts in
    // the platform's value.
    const ShimRead unknown = readWithShim("KELF_FAIL_READ", QString::number(ENOTUNIQ));
    QCOMPARE(unknown.output, QStringLiteral("Das System hat einen Fehler gemeldet, für den KELF keine Beschreibung "
                                            "hat (Fehlernummer %1).")
                                 .arg(ENOTUNIQ));
#endif
}

void PageReaderTest::interruptedReadGoesOn()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to interrupt the read");
#else
    // A signal that arrives before the read has moved a byte is no failure.
    const ShimRead read = readWithShim("KELF_INTERRUPT", QStringLiteral("1"));
    QVERIFY2(read.finished, "the probe did not end");
    // The reader has to call read() again after the interruption. Treating it as an error would
    // give a reason here in place of "ok".
    QCOMPARE(read.output, QStringLiteral("ok"));
    QCOMPARE(read.code, 0);
#endif
}

void PageReaderTest::writtenFileOpensAndStaysUnchanged()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    const Page page = makePage({{"Grüße!", true, false, true, Alignment::Center}, {"Q&A $5"}, {}, {"ok", false, true}});
    // Written by KELF's own way of replacing files, so this covers the path from a page to the
    // disk and back.
    QCOMPARE(replaceFile(path, pageDocument(page)).outcome, WriteOutcome::Written);
    const QByteArray before = test::readFile(path);
    // Noted before the file is opened; a reader that wrote anything back would move it. The change
    // of permissions below leaves this time alone.
    const QDateTime modified = QFileInfo(path).lastModified();
#ifdef Q_OS_UNIX
    // Read-only for its owner, too: reading needs no more.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
#endif
    const PageReading reading = openPageFile(path);
    QVERIFY2(reading.page, qPrintable(reading.reason));
    QVERIFY(*reading.page == page);
    QCOMPARE(test::readFile(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // The page is the only entry in the folder: neither writing nor reading may leave a temporary
    // file beside it.
    QCOMPARE(test::folderSnapshot(dir.path()).keys(), QStringList{path});
}

void PageReaderTest::refusalNamesTheFile()
{
    QCOMPARE(pageRefusal(QStringLiteral("/home/anna/seite.wml"), QStringLiteral("Zeile 3 hat mehr als 10 Zeichen.")),
             QDir::toNativeSeparators(QStringLiteral("/home/anna/seite.wml")).prepend(QStringLiteral("Die Datei „")) +
                 QStringLiteral("“ kann KELF nicht anzeigen: Zeile 3 hat mehr als 10 Zeichen."));
    // A path with a placeholder of its own stays as it is.
    QCOMPARE(pageRefusal(QStringLiteral("%1.wml"), QStringLiteral("Sie ist leer.")),
             QStringLiteral("Die Datei „%1.wml“ kann KELF nicht anzeigen: Sie ist leer."));
}

void PageReaderTest::refusalShowsThePathAsAValue_data()
{
    // The second column is the path as the message has to show it, so a backslash doubled in the
    // source is one backslash for the user.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    // A name may come from anyone: no lines of its own in the message, no
    // text turned round, nothing invisible.
    QTest::newRow("a line end") << "/tmp/a\nDie Seite wurde geschrieben.\n.wml"
                                << "/tmp/a\\nDie Seite wurde geschrieben.\\n.wml";
    QTest::newRow("right-to-left override") << "/tmp/\u202Elmw.txt"
                                            << "/tmp/\\u202Elmw.txt";
    QTest::newRow("a tab and a line separator") << "/tmp/a\tb\u2028c.wml"
                                                << "/tmp/a\\tb\\u2028c.wml";
    // Bytes that could not be decoded are given as lone surrogates with the byte as their low
    // part. 0xDCFC is shown as "\xFC" and 0xDCDF as "\xDF", which names the bytes in the file's
    // name.
    QTest::newRow("a byte that is not UTF-8")
        << QStringLiteral("/tmp/gr") + QChar(0xDCFC) + QChar(0xDCDF) + QStringLiteral("e.wml")
        << "/tmp/gr\\xFC\\xDFe.wml";
    // 494 characters. Values from inside a file are cut at forty, but a path is not: the user
    // needs all of it to find the file.
    const QString longPath =
        QStringLiteral("/tmp") + QStringLiteral("/ordner-mit-langem-namen").repeated(20) + QStringLiteral("/seite.wml");
    QTest::newRow("a long path stays whole") << longPath << longPath;
    QTest::newRow("umlauts stay") << "/tmp/Grüße.wml"
                                  << "/tmp/Grüße.wml";
    // Every default-ignorable code point shows as nothing, whatever its
    // category: a mark, a letter or unassigned; a combining accent shows.
    QTest::newRow("combining grapheme joiner") << "/tmp/a\u034Fb.wml"
                                               << "/tmp/a\\u034Fb.wml";
    QTest::newRow("Hangul choseong filler") << "/tmp/a\u115Fb.wml"
                                            << "/tmp/a\\u115Fb.wml";
    QTest::newRow("variation selector 16") << "/tmp/a\uFE0Fb.wml"
                                           << "/tmp/a\\uFE0Fb.wml";
    QTest::newRow("Hangul filler") << "/tmp/a\u3164b.wml"
                                   << "/tmp/a\\u3164b.wml";
    QTest::newRow("unassigned ignorable") << "/tmp/a\uFFF0b.wml"
                                          << "/tmp/a\\uFFF0b.wml";
    // Code points above U+FFFF are shown with "\U" and eight digits, as one character and not as
    // two surrogates.
    QTest::newRow("musical symbol beam") << "/tmp/a\U0001D173b.wml"
                                         << "/tmp/a\\U0001D173b.wml";
    QTest::newRow("tag character") << "/tmp/a\U000E0041b.wml"
                                   << "/tmp/a\\U000E0041b.wml";
    QTest::newRow("variation selector 256") << "/tmp/a\U000E01EFb.wml"
                                            << "/tmp/a\\U000E01EFb.wml";
    QTest::newRow("a combining accent stays") << "/tmp/e\u0301.wml"
                                              << "/tmp/e\u0301.wml";
}

void PageReaderTest::refusalShowsThePathAsAValue()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    const QString reason = QStringLiteral("Sie ist nicht vorhanden.");
    // toNativeSeparators() is applied to the expected text because the message shows the path in
    // the system's own form.
    QCOMPARE(pageRefusal(path, reason), QStringLiteral("Die Datei „") + QDir::toNativeSeparators(shown) +
                                            QStringLiteral("“ kann KELF nicht anzeigen: ") + reason);
    // The escaping is for showing alone: the file is looked for under its real name. None of the
    // rows' paths may exist on the machine, or the reason would be another.
    QCOMPARE(openPageFile(path).reason, reason);
}

// The .moc file included below holds the generated code for the class above. Qt needs it in this
// place because the class is declared in a source file and not in a header.
KELF_TEST_MAIN(PageReaderTest)
#include "tst_page_reader.moc"
