// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/line_input_monitor.h"

#include "display/phone_page.h"
#include "toolkit/dialogs.h"

#include <QLineEdit>

namespace kelf {

void LineInputMonitor::GetLength(const QString &text)
{
    // The lines' limit (QLineEdit's maxLength) counts UTF-16 units, as
    // size() does: a full line counts 10 whatever letters it holds. A line
    // is never longer, so the count fits.
    LineLength = std::int16_t(text.size());
}

void LineInputMonitor::lineChanged(int index)
{
    if (index < 0 || index >= kLines)
        return;
    GetLength(page_.line(index)->text());
    if (LineLength < kLineLimit)
        return;
    if (index == kLines - 1) {
        dialogs_.showMessage(boxParent_, kPageFull);
        return;
    }
    // A line that cannot take the focus keeps it where it is; nothing to report.
    page_.line(index + 1)->setFocus(Qt::OtherFocusReason);
}

} // namespace kelf
