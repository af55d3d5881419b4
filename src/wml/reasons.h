// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>
#include <QStringView>

// Why a file does not open as a page: one German sentence each, which the
// window puts after "Die Datei … kann KELF nicht anzeigen:". A line is a
// display line, counted from 1; a value from the file is quoted shortened
// and with its control characters made visible.
namespace kelf::reasons {

QString empty();
QString notWellFormed(qint64 fileLine);
QString notXml10();
QString notWml();
QString notWml11();
QString ownDeclarations();
QString tooManyAttributes(qint64 fileLine, int limit);
QString namespacePrefix(qint64 fileLine);
QString moreAfterPage(qint64 fileLine);
QString noCard();
QString secondCard();
QString tooManyLines();
QString tooLong(int line);
QString partlyFormatted(int line);
QString variable(int line);
QString singleDollar(int line);
QString unsupported(int line, QStringView element); // line -1: outside the paragraphs
QString attribute(QStringView element, QStringView attribute);
QString cardId(QStringView id);
QString cardTitle(QStringView title);
QString alignment(int line, QStringView value);
QString textOutsideParagraph();
QString unknownCharacter(int line, QStringView entity); // line -1: outside the paragraphs
QString characterInAttribute(QStringView element, QStringView entity);
QString nestedTooDeep(int limit);
QString processingInstruction();
QString controlCharacter(int line);
QString notUtf8AfterMark(int line);

} // namespace kelf::reasons
