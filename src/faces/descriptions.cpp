// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/descriptions.h"

#include <QHash>

namespace kelf {

namespace {

// How a format button's command reaches a line without the mouse.
QString byKeyboard(const char *whatItDoes)
{
    // The argument is a plain char string with umlauts in some calls, as in "linksbündig", so it
    // has to be decoded as UTF-8. "Zentriert eine Zeile" becomes "Zentriert eine Zeile: Leertaste
    // merkt den Befehl vor, ...", which is why callers pass no final punctuation.
    return QString::fromUtf8(whatItDoes) +
           QStringLiteral(": Leertaste merkt den Befehl vor, dann in der Zeile Umschalt+F10, Formate anwenden.");
}

} // namespace

// Looks the text up by the control's exact object name, case included, except for the display
// lines, which are recognised by their prefix.
QString shortDescription(const QString &mainControlName)
{
    // Built once, on the first call, and only read afterwards. Command10 does not go through
    // byKeyboard, because its Space key leaves nothing waiting for a line.
    static const QHash<QString, QString> texts{
        {QStringLiteral("Command1"), byKeyboard("Macht eine Zeile fett")},
        {QStringLiteral("Command2"), byKeyboard("Nimmt einer Zeile den Fettdruck")},
        {QStringLiteral("Command3"), byKeyboard("Macht eine Zeile kursiv")},
        {QStringLiteral("Command4"), byKeyboard("Hebt die Kursivschrift einer Zeile auf")},
        {QStringLiteral("Command5"), byKeyboard("Unterstreicht eine Zeile")},
        {QStringLiteral("Command6"), byKeyboard("Hebt die Unterstreichung einer Zeile auf")},
        {QStringLiteral("Command7"), byKeyboard("Zentriert eine Zeile")},
        {QStringLiteral("Command8"), byKeyboard("Richtet eine Zeile wieder linksbündig aus")},
        {QStringLiteral("Command9"), byKeyboard("Richtet eine Zeile linksbündig aus")},
        {QStringLiteral("Command10"),
         QStringLiteral("Nur Verzierung, ohne Wirkung auf die Seite; die Leertaste ändert bloß den Fenstertitel.")},
        {QStringLiteral("Command11"), byKeyboard("Richtet eine Zeile wieder linksbündig aus")},
        {QStringLiteral("Command12"), byKeyboard("Richtet eine Zeile rechtsbündig aus")},
        {QStringLiteral("Command13"),
         QStringLiteral("Schreibt die Seite nach einer Rückfrage in die Datei, die unter Dateiname steht; "
                        "Tastenkürzel Alt+C.")},
        {QStringLiteral("Command14"),
         QStringLiteral("Öffnet einen Dateidialog, in dem sich die Ausgabedatei wählen lässt; Tastenkürzel Alt+S.")},
        {QStringLiteral("Command15"),
         QStringLiteral("Öffnet das Hilfefenster, das jedes Teil erklärt; Tastenkürzel Alt+H, Escape schließt es "
                        "wieder.")},
        {QStringLiteral("Command16"), QStringLiteral("Beendet KELF nach einer Rückfrage; Tastenkürzel Alt+E.")},
        {QStringLiteral("Text1"),
         QStringLiteral("Pfad der WML-Datei, in die die Seite geschrieben wird; Alt+S wählt sie in einem "
                        "Dateidialog.")},
        {QStringLiteral("Image1"), QStringLiteral("Bild des Handys über dem Display, ohne Funktion.")},
        {QStringLiteral("Image2"), QStringLiteral("Bild des Tastenfelds unter dem Display, ohne Funktion.")},
    };
    // One text serves the lines whatever their index, so they need no entries in the table. The
    // bracket belongs to the prefix: a bare "Display" would fall through to the lookup and find
    // nothing.
    if (mainControlName.startsWith(QLatin1String("Display(")))
        return QStringLiteral("Eine Zeile der Seite mit höchstens zehn Zeichen; Umschalt+F10 und Formate anwenden "
                              "geben ihr die vorgemerkten Formate.");
    // A name without an entry gives an empty string, not an error, so a renamed control loses its
    // description silently.
    return texts.value(mainControlName);
}

} // namespace kelf
