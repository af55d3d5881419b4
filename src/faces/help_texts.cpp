// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/help_texts.h"

namespace kelf {

namespace {

// Returns the long German explanations, written for mouse users, of the buttons, the display, the
// path box and the phone. A button's text is chosen by its enumerator, while the other three come
// from functions without arguments. The functions keep no state between calls. The rows in
// controls.cpp hold help texts of their own, so a wording changed here does not reach them.
const QString kPhone = QStringLiteral("Das ist ein Ericson R320s :-)");
// Command8 and Command11 both return this, as each of them puts a line back to left-aligned.
const QString kLeftAgain = QStringLiteral(
    "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text wieder linksbündig einzustellen.");

} // namespace

QString helpText(Button button)
{
    // There is no default case, so a compiler can warn when a new Button has no text here.
    switch (button) {
    case Button::Command1:
        return QStringLiteral(
            "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text fett darzustellen.");
    case Button::Command2:
        return QStringLiteral(
            "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text normal dick "
            "darzustellen.");
    case Button::Command3:
        return QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text kursiv "
                              "darzustellen.");
    case Button::Command4:
        return QStringLiteral(
            "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text nicht-kursiv "
            "darzustellen.");
    case Button::Command5:
        return QStringLiteral(
            "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text unterstrichen "
            "darzustellen.");
    case Button::Command6:
        return QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                              "nicht-unterstrichen darzustellen.");
    case Button::Command7:
        return QStringLiteral(
            "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text zu zentrieren.");
    case Button::Command8:
        return kLeftAgain;
    case Button::Command9:
        return QStringLiteral(
            "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text linksbündig "
            "einzustellen.");
    // The only format button whose text mentions no double click on a line, since it has no format
    // to apply.
    case Button::Command10:
        return QStringLiteral("Hat keine Funktion - ist nur zur Verzierung und somit fürs Design :)");
    case Button::Command11:
        return kLeftAgain;
    case Button::Command12:
        return QStringLiteral(
            "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text rechtsbündig "
            "einzustellen.");
    case Button::Command13:
        return QStringLiteral(
            "Wenn du hier klickst, wir die Datei die unten in der Textbox steht geschrieben. Du wirst "
            "zuerst noch die Info bekommen, das Dateien die vorher in der ausgewählten waren "
            "überschrieben werden. Ist dir das egal, oder hast du eine neue Ausgewählt klickst du dabei "
            "einfach auf 'Ja'.");
    case Button::Command14:
        return QStringLiteral(
            "'Durchsuchen': Falls du nicht in die kleine Textbox unten den Dateinamen und den Pfad "
            "eingeben willst, kannst du es hiermit komfortabler machen. Gib einfach den Dateinamen ein, "
            "oder wähle eine bereits vorhandene Datei.");
    case Button::Command15:
        return QStringLiteral(":-)");
    case Button::Command16:
        return QStringLiteral(":( Cu :)");
    }
    // Reached only with a value outside the enum, which gets an empty string.
    return {};
}

// One text for the whole display, not one for each line. The 10 characters and 5 lines are plain
// words in it, so a change to the page's limits has to be made here by hand.
QString displayHelpText()
{
    // The pieces are joined into one literal with nothing put between them, so the space at the
    // end of each piece is what keeps the words apart.
    return QStringLiteral(
        "Dies ist das Handy-Display, es ist auf 10 Zeichen begrenzt - dies ist die Standard Zahl der "
        "Buchstaben, die WAP Handys heutzutage haben. In der *Beta* Version, ist es noch nicht möglich dies zu "
        "erweitern, das gilt auch für die 5 Zeilen. Wenn du auf einen der Formatierungsknöpfe (rechts neben "
        "dem Display) klickst, und dann doppelt auf die Zeile im Display, jenachdem auf was du geklickt hast, "
        "zb. fett. Du kannst dies (in der *BETA*) noch nicht für einzelne Zeichen machen - keine Sorge, das "
        "kommt ja alles noch. Drückst du Enter, kommst du übrigens nicht in die nächste Zeile, dafür musst du "
        "noch einmals klicken.");
}

// The space at the end is part of the returned text.
QString pathHelpText() { return QStringLiteral("Ausgabedatei, besser auf suchen... "); }

QString phoneHelpText() { return kPhone; }

} // namespace kelf
