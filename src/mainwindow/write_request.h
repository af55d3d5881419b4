// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "page/page.h"

#include <QString>

class QWidget;

namespace kelf {

class Dialogs;

// The write button: asks first, then writes the page to path. A failure is
// reported in a warning that names path and reason.
void writePageOnRequest(QWidget *parent, Dialogs &dialogs, const Page &page, const QString &path);

inline const QString kWriteQuestion = QStringLiteral(
    "Falls sie eine bereits vorhandene Datei ausgewählt haben, wird diese nach diesem Vorgang überschrieben - "
    "Sind sie sicher, das sie in die Datei schreiben möchten?");
inline const QString kWriteFailed = QStringLiteral("Die Datei konnte nicht geschrieben werden:");

} // namespace kelf
