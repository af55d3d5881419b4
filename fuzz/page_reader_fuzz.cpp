// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "page_reader_fuzz.h"

#include "support/page_description.h"
#include "wml/deck_reader.h"
#include "wml/page_document.h"
#include "wml/page_reader.h"

#include <cstdio>
#include <cstdlib>

using namespace kelf;
using kelf::test::describe;

namespace {

// Feeds arbitrary bytes to the page readers and aborts the process when a result breaks a rule,
// which is how a fuzzer notices a finding. An input goes through readPage and a check of the
// outcome; an opened page is then written by pageDocument and read again, and last readDeck gets
// the same bytes under both blank modes. Since broken() never returns, code after a check can rely
// on its rule.
[[noreturn]] void broken(const char *rule, const QString &detail)
{
    std::fprintf(stderr, "broken rule: %s: %s\n", rule, qPrintable(detail));
    std::abort();
}

// A refusal is judged by its reason alone, an opened page by its lines alone.
void checkOutcome(const PageReading &reading)
{
    if (!reading.page) {
        // A reason is one short line that the window can quote whole.
        if (reading.reason.isEmpty())
            broken("a refusal has a reason", {});
        if (reading.reason.contains(u'\n') || reading.reason.contains(u'\r') || reading.reason.contains(QChar(0x2028)))
            broken("a reason is one line", reading.reason);
        if (reading.reason.size() > 400)
            broken("a reason is short", reading.reason);
        return;
    }
    // size() counts UTF-16 units, so a character beyond U+FFFF, such as U+1F600 in the seeds,
    // takes two places.
    for (const LineFormat &line : *reading.page)
        if (line.text.size() > kLineLimit)
            broken("a line holds at most ten characters", describe(*reading.page));
}

} // namespace

void checkReading(const QByteArray &bytes)
{
    const PageReading reading = readPage(bytes);
    checkOutcome(reading);
    if (reading.page) {
        // What opens, KELF writes back as itself: the page reads back the same.
        const PageReading again = readPage(pageDocument(*reading.page));
        if (!again.page)
            broken("an opened page writes back and opens again", again.reason);
        // Pages are compared, not bytes: a foreign deck may be written back in other markup as
        // long as its page stays equal.
        if (*again.page != *reading.page)
            broken("an opened page reads back unchanged", describe(*reading.page) + " / " + describe(*again.page));
    }
    // The deck reader on its own ends on any bytes, well-formed or not.
    checkOutcome(readDeck(bytes, Blanks::AsWritten).reading);
    checkOutcome(readDeck(bytes, Blanks::AsPhoneShows).reading);
}

// The patterns replaced for the earlier page have to match pageDocument's escapes byte for byte:
// replace() changes nothing where a pattern is absent, and that seed would lose its raw
// characters.
QList<QByteArray> builtInSeeds()
{
    Page page;
    page[0] = {QStringLiteral("Willkommen"), true, false, false, Alignment::Center};
    page[1] = {QStringLiteral("  Q&A <3 $"), false, true, true, Alignment::Right};
    page[2] = {QStringLiteral("Grüße \u20AC"), true, true, true, Alignment::Left};
    page[3] = {QString::fromUcs4(U"\U0001F600\t\n")};
    const QByteArray own = pageDocument(page);
    QByteArray earlier = own;
    earlier.replace("Q&amp;A &lt;3 $$", "Q&A <3 $")
        .replace("Gr&#252;&#223;e &#8364;", "Gr\xFC\xDF"
                                            "e \x80");
    return {
        own,
        pageDocument(Page{}),
        earlier,
        QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                   "<!DOCTYPE wml SYSTEM \"http://www.wapforum.org/DTD/wml_1.1.xml\">\n"
                   "<wml>\n  <card ordered=\"true\">\n    <p align=\"center\">\n      <b> Hallo </b>\n    </p>\n"
                   "    <p mode=\"wrap\">a&nbsp;b&shy;<![CDATA[<&>]]><i/></p>\n  </card>\n</wml>\n"),
        QByteArray("<!DOCTYPE wml [<!ENTITY x \"XX\">]><wml><card title=\"&#10;\"><p>$(x)&x;</p></card></wml>"),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkReading(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
