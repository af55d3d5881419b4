// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QByteArray>
#include <QString>

#include "page/page.h"

class QWidget;

namespace kelf {

class Dialogs;

struct WriteResult {
    bool ok = false;
    QString reason; // the system's reason when !ok
};

// Replaces the file at path with bytes, or leaves it exactly as it was.
// The document goes to a temporary file beside the target, which replaces
// the target only once it is complete and on disk.
WriteResult replaceFile(const QString &path, const QByteArray &bytes);

// The write button: asks first, then writes the page to path. A failure is
// reported in a message that names path and reason.
void writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path);

inline const QString kWriteQuestion = QStringLiteral(
    "Falls sie eine bereits vorhandene Datei ausgewählt haben, wird diese nach diesem Vorgang überschrieben - "
    "Sind sie sicher, das sie in die Datei schreiben möchten?");
inline const QString kWriteFailed = QStringLiteral("Die Datei konnte nicht geschrieben werden:");

} // namespace kelf
