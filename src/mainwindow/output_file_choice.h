// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "toolkit/dialogs.h"

class QLineEdit;
class QWidget;

namespace kelf {

// The browse button and the file dialog's own file name, which lasts for
// the whole run: each opening starts from the path confirmed last.
class OutputFileChoice {
public:
    FileDialogRequest request() const;

    // Opens the dialog; a confirmed path replaces the path box's text and
    // becomes the dialog's file name. Cancel changes nothing.
    void browse(QWidget *parent, Dialogs &dialogs, QLineEdit &pathBox);

    QString fileName = QStringLiteral("*.wml");
};

} // namespace kelf
