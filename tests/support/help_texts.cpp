// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/help_texts.h"

#include <utility>
#include <vector>

namespace kelf::test {

namespace {

using Table = std::vector<std::pair<const char *, QString>>;

// Built on first use: other files' constants read it as they start.
const Table &texts()
{
    // Four entries share this text: the three "Image1(n)" names and "Image2". Like leftAgain
    // below, it is a plain local that only the first call's initialisation of the table reads; the
    // table holds its own QStrings, so nothing refers to either local after the return.
    const QString phone = QStringLiteral("Das ist ein Ericson R320s :-)");
    // Shared by Command8 and Command11. Command9 has its own entry because its text lacks the word
    // "wieder", so the three can't be merged.
    const QString leftAgain = QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den "
                                             "Text wieder linksbündig einzustellen.");
    // A vector and not a map, so the entries keep the order written here, which explainedMocks()
    // passes on. Nothing rejects a repeated key: helpText() would find only the first of the two,
    // while explainedMocks() would list the name twice. The keys are bare pointers, which is sound
    // for string literals since they last as long as the program.
    static const Table table{
        {"Command1",
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text fett darzustellen.")},
        {"Command2",
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text normal "
                        "dick darzustellen.")},
        {"Command3",
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text kursiv darzustellen.")},
        {"Command4", QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                    "nicht-kursiv darzustellen.")},
        {"Command5", QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                    "unterstrichen darzustellen.")},
        {"Command6", QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                    "nicht-unterstrichen darzustellen.")},
        {"Command7",
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text zu zentrieren.")},
        {"Command8", leftAgain},
        {"Command9", QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                    "linksbündig einzustellen.")},
        {"Command10", QStringLiteral("Hat keine Funktion - ist nur zur Verzierung und somit fürs Design :)")},
        {"Command11", leftAgain},
        {"Command12", QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                     "rechtsbündig einzustellen.")},
        {"Command13",
         QStringLiteral(
             "Wenn du hier klickst, wir die Datei die unten in der Textbox steht geschrieben. Du wirst zuerst "
             "noch die Info bekommen, das Dateien die vorher in der ausgewählten waren überschrieben werden. "
             "Ist dir das egal, oder hast du eine neue Ausgewählt klickst du dabei einfach auf 'Ja'.")},
        {"Command14",
         QStringLiteral(
             "'Durchsuchen': Falls du nicht in die kleine Textbox unten den Dateinamen und den Pfad eingeben "
             "willst, kannst du es hiermit komfortabler machen. Gib einfach den Dateinamen ein, oder wähle "
             "eine bereits vorhandene Datei.")},
        {"Command15", QStringLiteral(":-)")},
        {"Command16", QStringLiteral(":( Cu :)")},
        {"Text1", QStringLiteral("Ausgabedatei, besser auf suchen... ")},
        {"Text2",
         QStringLiteral(
             "Dies ist das Handy-Display, es ist auf 10 Zeichen begrenzt - dies ist die Standard Zahl der "
             "Buchstaben, die WAP Handys heutzutage haben. In der *Beta* Version, ist es noch nicht möglich "
             "dies zu erweitern, das gilt auch für die 5 Zeilen. Wenn du auf einen der Formatierungsknöpfe "
             "(rechts neben dem Display) klickst, und dann doppelt auf die Zeile im Display, jenachdem auf was "
             "du geklickt hast, zb. fett. Du kannst dies (in der *BETA*) noch nicht für einzelne Zeichen "
             "machen - keine Sorge, das kommt ja alles noch. Drückst du Enter, kommst du übrigens nicht in die "
             "nächste Zeile, dafür musst du noch einmals klicken.")},
        {"Image1(0)", phone},
        {"Image1(1)", phone},
        {"Image1(2)", phone},
        {"Image2", phone},
    };
    return table;
}

} // namespace

// Scans the table from the top for an exact, case-sensitive match. An array control needs its
// index: "Image1(0)" is found, "Image1" is not. A name without an entry, the empty one included,
// ends the program instead of returning an empty text.
QString helpText(const QString &mockName)
{
    // The key is a char pointer; QLatin1String lets it be compared by its characters without
    // building a QString for each entry.
    for (const auto &[name, text] : texts())
        if (mockName == QLatin1String(name))
            return text;
    // qFatal does not return, which is why no return statement follows.
    qFatal("no help text for the mock control %s", qPrintable(mockName));
}

// The keys in table order, from "Command1" to "Image2". Both functions read the same table and
// take its keys as Latin-1, so helpText() has a text for each name listed here.
QStringList explainedMocks()
{
    // Built anew on each call, so a caller may change its list without touching the table.
    QStringList names;
    for (const auto &entry : texts())
        names << QString::fromLatin1(entry.first);
    return names;
}

} // namespace kelf::test
