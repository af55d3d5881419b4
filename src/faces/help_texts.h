// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QHash>
#include <QString>

namespace kelf {

// The help texts, by the name of the help window's mock control that shows
// each one. The main window's controls announce the same texts to
// assistive technology, so both windows read from this one table.
const QHash<QString, QString> &helpTexts();

// The help text of a control by that name, empty for one without.
QString helpText(const QString &controlName);

// The help text that explains a control of the main window: the text of
// the mock control that stands for it.
QString helpTextForMainControl(const QString &mainControlName);

} // namespace kelf
