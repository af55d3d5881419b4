// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/help_texts.h"

namespace kelf {

namespace {

const QString kPhone = QStringLiteral("Das ist ein Ericson R320s :-)");
const QString kLeftAgain = QStringLiteral(
    "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text wieder linksbündig einzustellen.");

} // namespace

const QHash<QString, QString> &helpTexts()
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("Command1"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text fett darzustellen.")},
        {QStringLiteral("Command2"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text normal dick "
                        "darzustellen.")},
        {QStringLiteral("Command3"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text kursiv "
                        "darzustellen.")},
        {QStringLiteral("Command4"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text nicht-kursiv "
                        "darzustellen.")},
        {QStringLiteral("Command5"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text unterstrichen "
                        "darzustellen.")},
        {QStringLiteral("Command6"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                        "nicht-unterstrichen darzustellen.")},
        {QStringLiteral("Command9"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text linksbündig "
                        "einzustellen.")},
        {QStringLiteral("Command10"),
         QStringLiteral("Hat keine Funktion - ist nur zur Verzierung und somit fürs Design :)")},
        {QStringLiteral("Command7"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text zu zentrieren.")},
        {QStringLiteral("Command8"), kLeftAgain},
        {QStringLiteral("Command12"),
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text rechtsbündig "
                        "einzustellen.")},
        {QStringLiteral("Command11"), kLeftAgain},
        {QStringLiteral("Command13"),
         QStringLiteral("Wenn du hier klickst, wir die Datei die unten in der Textbox steht geschrieben. Du wirst "
                        "zuerst noch die Info bekommen, das Dateien die vorher in der ausgewählten waren "
                        "überschrieben werden. Ist dir das egal, oder hast du eine neue Ausgewählt klickst du dabei "
                        "einfach auf 'Ja'.")},
        {QStringLiteral("Command14"),
         QStringLiteral("'Durchsuchen': Falls du nicht in die kleine Textbox unten den Dateinamen und den Pfad "
                        "eingeben willst, kannst du es hiermit komfortabler machen. Gib einfach den Dateinamen ein, "
                        "oder wähle eine bereits vorhandene Datei.")},
        {QStringLiteral("Command15"), QStringLiteral(":-)")},
        {QStringLiteral("Command16"), QStringLiteral(":( Cu :)")},
        {QStringLiteral("Text1"), QStringLiteral("Ausgabedatei, besser auf suchen... ")},
        {QStringLiteral("Text2"),
         QStringLiteral(
             "Dies ist das Handy-Display, es ist auf 10 Zeichen begrenzt - dies ist die Standard Zahl der "
             "Buchstaben, die WAP Handys heutzutage haben. In der *Beta* Version, ist es noch nicht möglich dies zu "
             "erweitern, das gilt auch für die 5 Zeilen. Wenn du auf einen der Formatierungsknöpfe (rechts neben "
             "dem Display) klickst, und dann doppelt auf die Zeile im Display, jenachdem auf was du geklickt hast, "
             "zb. fett. Du kannst dies (in der *BETA*) noch nicht für einzelne Zeichen machen - keine Sorge, das "
             "kommt ja alles noch. Drückst du Enter, kommst du übrigens nicht in die nächste Zeile, dafür musst du "
             "noch einmals klicken.")},
        {QStringLiteral("Image1(0)"), kPhone},
        {QStringLiteral("Image1(1)"), kPhone},
        {QStringLiteral("Image1(2)"), kPhone},
        {QStringLiteral("Image2"), kPhone},
    };
    return texts;
}

QString helpText(const QString &controlName) { return helpTexts().value(controlName); }

QString helpTextForMainControl(const QString &mainControlName)
{
    // The mock-up has one box for the five display lines, and an array of
    // three images in place of the upper phone picture.
    if (mainControlName.startsWith(QLatin1String("Display(")))
        return helpText(QStringLiteral("Text2"));
    if (mainControlName == QLatin1String("Image1"))
        return helpText(QStringLiteral("Image1(2)"));
    return helpText(mainControlName);
}

} // namespace kelf
