// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "wml/reasons.h"

#include "page/page.h"
#include "wml/quoting.h"
#include "wml/wml_vocabulary.h"

namespace kelf::reasons {

namespace {

// Builds the German sentences that say why a file is refused. Names and values from the file go
// through quoted() first, so they arrive shortened and escaped. Display lines come in counted from
// 0 and are shown from 1, while file lines are shown as they are given.
QString element(QStringView name) { return QLatin1Char('<') + quoted(name) + QLatin1Char('>'); }

QString inLine(const char *pattern, int line) { return QString::fromUtf8(pattern).arg(line + 1); }

} // namespace

QString empty() { return QStringLiteral("Sie ist leer."); }

// wellFormednessError already counts from 1, so nothing is added here, unlike for display lines.
QString notWellFormed(qint64 fileLine)
{
    return QStringLiteral("Sie ist kein wohlgeformtes XML (Fehler in Zeile %1 der Datei).").arg(fileLine);
}

QString notXml10() { return QStringLiteral("Sie ist in XML 1.1 geschrieben; WML 1.1 ist XML 1.0."); }

QString notWml() { return QStringLiteral("Sie ist keine WML-Seite."); }
QString notWml11() { return QStringLiteral("Sie ist keine WML-1.1-Seite."); }

QString ownDeclarations()
{
    return QStringLiteral("Ihre Dokumenttypdeklaration enthält eigene Deklarationen, die KELF nicht übernehmen kann.");
}

QString tooManyAttributes(qint64 fileLine, int limit)
{
    return QStringLiteral("Ein Element in Zeile %1 der Datei hat mehr als %2 Attribute, mehr als jedes WML-Element.")
        .arg(fileLine)
        .arg(limit);
}

QString namespacePrefix(qint64 fileLine)
{
    return QStringLiteral("Ein Element in Zeile %1 der Datei deklariert ein Namensraumpräfix; WML 1.1 kennt keine "
                          "Namensräume.")
        .arg(fileLine);
}

QString moreAfterPage(qint64 fileLine)
{
    return QStringLiteral("Nach dem Ende der Seite steht in Zeile %1 der Datei noch etwas.").arg(fileLine);
}

QString noCard() { return QStringLiteral("Sie enthält keine Karte."); }
QString secondCard() { return QStringLiteral("Sie enthält mehr als eine Karte."); }
QString tooManyLines() { return QStringLiteral("Sie hat mehr als %1 Zeilen.").arg(kLines); }
// inLine has put the number in for %1; the limit then takes %2, the lowest marker left.
QString tooLong(int line) { return inLine("Zeile %1 hat mehr als %2 Zeichen.", line).arg(kLineLimit); }

QString partlyFormatted(int line)
{
    return inLine("In Zeile %1 gilt eine Formatierung nur für einen Teil des Textes.", line);
}

QString variable(int line) { return inLine("Zeile %1 enthält eine WML-Variable.", line); }

QString singleDollar(int line)
{
    return inLine("Zeile %1 enthält ein einzelnes „$“; in WML steht ein Dollarzeichen als „$$“.", line);
}

QString unsupported(int line, QStringView name)
{
    if (line >= 0)
        return QStringLiteral("Zeile %1 enthält %2, das KELF nicht anzeigen kann.").arg(line + 1).arg(element(name));
    return QStringLiteral("Sie enthält %1, das KELF nicht anzeigen kann.").arg(element(name));
}

QString attribute(QStringView name, QStringView attribute)
{
    // Both values go in with one arg() call, which replaces the markers in a single pass. With
    // chained calls, a "%2" in the element's name would be filled with the attribute.
    return QStringLiteral("Das Element %1 hat das Attribut %2, das KELF nicht übernehmen kann.")
        .arg(element(name), quoted(attribute));
}

QString cardId(QStringView id)
{
    return QStringLiteral("Ihre Karte hat die Kennung „%1“ statt „%2“.")
        .arg(quoted(id), QString::fromLatin1(wml::kCardId));
}

QString cardTitle(QStringView title)
{
    // The expected title ends in a blank, which shows just before the closing quote. A title that
    // lacks only this blank is told apart by nothing else in the sentence.
    return QStringLiteral("Ihre Karte hat den Titel „%1“ statt „%2“.")
        .arg(quoted(title), QString::fromLatin1(wml::kCardTitle));
}

QString alignment(int line, QStringView value)
{
    // The value from the file goes in last, so a "%1" in it stays as text.
    return QStringLiteral("Zeile %1 hat die Ausrichtung „%2“, die KELF nicht kennt.").arg(line + 1).arg(quoted(value));
}

QString textOutsideParagraph() { return QStringLiteral("Sie enthält Text außerhalb eines Absatzes."); }

QString unknownCharacter(int line, QStringView entity)
{
    // The entity comes without "&" and ";". They are added after quoted() has cut the name, so
    // even a shortened one still reads as a reference.
    const QString reference = QLatin1Char('&') + quoted(entity) + QLatin1Char(';');
    if (line >= 0)
        return QStringLiteral("Zeile %1 enthält das unbekannte Zeichen %2.").arg(line + 1).arg(reference);
    return QStringLiteral("Sie enthält das unbekannte Zeichen %1.").arg(reference);
}

QString characterInAttribute(QStringView name, QStringView entity)
{
    return QStringLiteral("Das Element %1 enthält in einem Attribut das Zeichen &%2;, das KELF dort nicht "
                          "übernehmen kann.")
        .arg(element(name), quoted(entity));
}

QString nestedTooDeep(int limit)
{
    return QStringLiteral("Sie enthält Formatierungen, die tiefer als %1 Ebenen verschachtelt sind.").arg(limit);
}

QString processingInstruction()
{
    return QStringLiteral("Sie enthält eine Verarbeitungsanweisung, die KELF nicht übernehmen kann.");
}

QString controlCharacter(int line)
{
    return inLine("Zeile %1 enthält ein Steuerzeichen, das KELF nicht anzeigen kann.", line);
}

QString notUtf8AfterMark(int line)
{
    // The number is that of the display line, so it does not count the header or format lines of
    // the file.
    return inLine("Sie ist als UTF-8 gekennzeichnet, aber Zeile %1 ist kein UTF-8.", line);
}

} // namespace kelf::reasons
