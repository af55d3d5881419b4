// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "output/page_writer.h"

#include "faces/texts.h"
#include "output/page_document.h"
#include "toolkit/dialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kelf {

WriteResult replaceFile(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return {false, QStringLiteral("Es ist kein Dateiname angegeben.")};
    const QFileInfo info(path);
    if (info.isDir())
        return {false, QStringLiteral("Der Pfad bezeichnet einen Ordner, keine Datei.")};
    if (info.exists()) {
        // The rename below would replace even a file that must not be
        // written; opening it for appending asks the system first and
        // changes nothing.
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append))
            return {false, probe.errorString()};
    }

    // Unbuffered, so that a failing write is seen here: a failure while
    // QSaveFile flushes its buffer inside commit() goes unreported in Qt 6.4
    // and would leave a cut-off file in place of the old one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {false, out.errorString()};
    if (out.write(bytes) != bytes.size()) {
        const QString reason = out.error() == QFileDevice::NoError ? QStringLiteral("Die Datei ist unvollständig.")
                                                                   : out.errorString();
        out.cancelWriting();
        return {false, reason};
    }
    if (!out.commit())
        return {false, out.errorString()};
    return {true, {}};
}

void writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path)
{
    if (!dialogs.askYesNo(parent, kWriteQuestion, kQuestionTitle))
        return;
    const WriteResult result = replaceFile(path, pageDocument(page));
    if (!result.ok)
        dialogs.showMessage(parent, kWriteFailed + QLatin1Char('\n') + path + QLatin1Char('\n') + result.reason,
                            kApplicationTitle);
}

} // namespace kelf
