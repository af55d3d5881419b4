// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/text_box_limit.h"

#include <QLineEdit>
#include <QValidator>

namespace kelf {

namespace {

bool isLoneSurrogate(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

// The box's maximum length cuts an insertion after as many units as fit,
// which can be the first half of a character. This drops such halves before
// the change takes effect.
class WholeCharacters : public QValidator {
public:
    explicit WholeCharacters(QLineEdit *box) : QValidator(box), box_(box), committed_(box->text())
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString &text) { committed_ = text; });
    }

    State validate(QString &input, int &pos) const override
    {
        QString whole;
        whole.reserve(input.size());
        int wholePos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (!isLoneSurrogate(input, i))
                whole += input.at(i);
            else if (i < pos)
                --wholePos;
        }
        if (whole.size() == input.size())
            return Acceptable;
        // Nothing of the edit is left but what it replaced: refuse it, so that
        // the box undoes it with its caret, selection and undo history, as it
        // does for a key at a full box. setText() cannot be undone (it clears
        // the history); its text is mended instead.
        if (box_->isUndoAvailable() && onlyRemovedAt(whole, wholePos))
            return Invalid;
        input = whole;
        pos = wholePos;
        return Acceptable;
    }

private:
    // Whether text is the committed text with at most one run taken out at
    // pos (the selection that the edit replaced).
    bool onlyRemovedAt(const QString &text, int pos) const
    {
        const qsizetype after = text.size() - pos;
        return pos <= committed_.size() && text.size() <= committed_.size() &&
               QStringView(text).left(pos) == QStringView(committed_).left(pos) &&
               QStringView(text).right(after) == QStringView(committed_).right(after);
    }

    QLineEdit *box_;
    QString committed_; // the text as it was after the last change
};

} // namespace

void limitTextBox(QLineEdit *box, int units)
{
    box->setMaxLength(units);
    box->setValidator(new WholeCharacters(box));
}

} // namespace kelf
