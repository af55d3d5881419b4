// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/line_input_monitor.h"

#include "display/phone_page.h"
#include "toolkit/dialogs.h"

#include <QLineEdit>

namespace kelf {

void LineInputMonitor::GetLength(const QString &text)
{
    // One piece at a time until the piece past the end comes back empty.
    QString piece = QStringLiteral("_");
    int n = 0;
    while (!piece.isEmpty()) {
        ++n;
        piece = text.mid(n - 1, 1);
    }
    LineLength = std::int16_t(n - 1);
}

void LineInputMonitor::lineChanged(int index)
{
    if (index < 0 || index >= PhonePage::kLines)
        return;
    GetLength(page_.line(index)->text());
    if (LineLength < PhonePage::kLineLimit)
        return;
    if (index == PhonePage::kLines - 1) {
        dialogs_.showMessage(boxParent_, kPageFull);
        return;
    }
    // A line that cannot take the focus keeps it where it is; nothing to report.
    page_.line(index + 1)->setFocus(Qt::OtherFocusReason);
}

} // namespace kelf
