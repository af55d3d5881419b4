// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QString>
#include <QStringList>

namespace kelf::test {

// What the help window shows for each of its mock controls, by the mock's
// objectName, letter for letter. Written here apart from the program's own
// tables, so that a text swapped or misspelt there fails the tests that
// read from this one.
QString helpText(const QString &mockName);
// Every mock control that has a help text, in the order of this table.
QStringList explainedMocks();

} // namespace kelf::test
