// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/text_box_limit.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>

#include <optional>
#include <utility>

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

bool holdsHalfACharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isLoneSurrogate(text, i))
            return true;
    return false;
}

// text without its lone halves; pos, when given, moves with what it follows.
QString wholeCharacters(const QString &text, int *pos = nullptr)
{
    QString whole;
    whole.reserve(text.size());
    int wholePos = pos ? *pos : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLoneSurrogate(text, i))
            whole += text.at(i);
        else if (pos && i < *pos)
            --wholePos;
    }
    if (pos)
        *pos = wholePos;
    return whole;
}

// The box's maximum length cuts an insertion after as many units as fit,
// which can be the first half of a character. Mending the text from a
// validator would cost the box its undo history (the box takes a changed
// text as if it were set anew), so the cut edit is refused instead: the box
// takes it back whole, with its caret, selection and history, as it does
// for a key at a full box. The box then inserts the whole characters of
// the insertion that fit, as one edit of its own. Nothing here keeps a copy
// of the text: the text before the edit is the box's own once it has taken
// the edit back.
class WholeCharacterBox : public QLineEdit {
public:
    WholeCharacterBox(const QString &text, QWidget *parent) : QLineEdit(text, parent) {}

    // An edit that would have left text, with the caret at pos after what it
    // inserted, was refused; it is carried out whole once the box is done
    // with it.
    void holdCut(const QString &text, int pos)
    {
        cut_ = {text, pos};
        // Outside the box's own events (an entry of its context menu, a call
        // from code) nothing else comes back here.
        if (depth_ == 0)
            QTimer::singleShot(0, this, [this] { settle(); });
    }

protected:
    bool event(QEvent *event) override
    {
        // Only the events that edit come between: the box sends itself others
        // (queries of the input method) while it is still in an edit.
        const bool edits = depth_ == 0 && isEditingEvent(event->type());
        if (edits)
            settle(); // a cut edit from outside goes first, in its order
        ++depth_;
        const bool taken = QLineEdit::event(event);
        --depth_;
        if (edits)
            settle();
        return taken;
    }

private:
    static bool isEditingEvent(QEvent::Type type)
    {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Drop:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

    void settle()
    {
        if (!cut_)
            return;
        const auto [edited, end] = *std::exchange(cut_, std::nullopt);
        const QString now = text();
        if (holdsHalfACharacter(now)) {
            // Not taken back (no edit to take back to): mended in place.
            int pos = cursorPosition();
            setText(wholeCharacters(now, &pos));
            setCursorPosition(pos);
            return;
        }
        // The edit put its insertion in place of the selection, or at the
        // caret, and ended with the caret after it.
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int replacedEnd = start + int(selectedText().size());
        const bool matches = start <= end && end <= edited.size() &&
                             QStringView(edited).left(start) == QStringView(now).left(start) &&
                             QStringView(edited).mid(end) == QStringView(now).mid(replacedEnd);
        if (!matches) {
            int pos = end;
            setText(wholeCharacters(edited, &pos));
            setCursorPosition(pos);
            return;
        }
        const QString inserted = wholeCharacters(edited.mid(start, end - start));
        if (inserted.isEmpty())
            return; // nothing fits whole: refused, the selection stays
        insert(inserted);
        // Moving the caret closes the edit, as a paste closes its own, so
        // that the next key is an undo step of its own.
        cursorBackward(false);
        cursorForward(false);
    }

    std::optional<std::pair<QString, int>> cut_;
    int depth_ = 0;
};

// Sees every text the box is about to take, from any edit and from
// setText(), before it takes effect.
class WholeCharacters : public QValidator {
public:
    explicit WholeCharacters(WholeCharacterBox *box) : QValidator(box), box_(box) {}

    State validate(QString &input, int &pos) const override
    {
        if (!holdsHalfACharacter(input))
            return Acceptable;
        // An edit is taken back whole when refused. A text set by code has no
        // history to go back to (setting a text clears it): mended here.
        if (box_->isUndoAvailable()) {
            box_->holdCut(input, pos);
            return Invalid;
        }
        input = wholeCharacters(input, &pos);
        return Acceptable;
    }

private:
    WholeCharacterBox *box_;
};

} // namespace

QLineEdit *limitedTextBox(const QString &text, int units, QWidget *parent)
{
    auto *box = new WholeCharacterBox(text, parent);
    box->setMaxLength(units);
    box->setValidator(new WholeCharacters(box));
    return box;
}

} // namespace kelf
