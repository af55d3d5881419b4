// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "mainwindow/wap.h"

#include "display/line_menu.h"
#include "faces/artwork.h"
#include "faces/controls.h"
#include "faces/texts.h"
#include "files/file_names.h"
#include "mainwindow/page_opening.h"
#include "mainwindow/write_request.h"
#include "toolkit/accessibility.h"
#include "toolkit/accessible_controls.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/twips.h"
#include "wml/page_document.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

#include <vector>

namespace kelf {

namespace {

// The page names and describes its lines (PhonePage).
ControlSpec displayLine(int index, int top)
{
    ControlSpec spec{QStringLiteral("Display(%1)").arg(index), ControlKind::TextBox, 150, top, 1110, 285};
    spec.tabIndex = index;
    spec.maxLength = kLineLimit;
    spec.border = false;
    return spec;
}

// The menu key, and Shift+F10 as on Windows, open a line's context menu;
// not every platform turns them into a context-menu request by itself.
bool opensLineMenu(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

// Asks for the menu at the caret, as Qt does for the menu key. Where the
// platform has opened it already, the menu has the keys and this is not
// reached; the check keeps a second menu away all the same.
void requestLineMenu(QLineEdit *line)
{
    if (QApplication::activePopupWidget())
        return;
    const QPoint caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, caret, line->mapToGlobal(caret));
    QCoreApplication::sendEvent(line, &request);
}

} // namespace

Wap::Controls Wap::buildControls(Wap *window)
{
    // The surface has the colour behind text in text boxes, not the grey
    // of dialogs and button faces.
    setUpWindow(window, {QStringLiteral("Wap"), kApplicationTitle, artwork::globeIcon(), QPalette::Base});
    FormBuilder form(window);
    Controls c{};
    c.Image1 = form.label(phoneTopImage(Window::Wap, QStringLiteral("Image1"), 255, 120));
    c.Shape1 = form.outline({QStringLiteral("Shape1"), ControlKind::Rectangle, 135, 1260, 1140, 1410});
    constexpr int kLineTops[kLines] = {1275, 1560, 1800, 2085, 2370};
    for (int i = 0; i < kLines; ++i)
        c.Display[size_t(i)] = form.textBox(displayLine(i, kLineTops[i]));
    c.Image2 = form.label(phoneBottomImage(Window::Wap, QStringLiteral("Image2"), 255, 2640));
    c.buttons.addFormatButtonGrid(form, Window::Wap, 1560, 120, 5, 1);
    c.BL = form.outline({QStringLiteral("BL"), ControlKind::Line, 1680, 240, 120, 0});
    c.buttons.addCommandButton(form, Window::Wap, Button::Command13, 1320, 2640, 18);
    c.buttons.addCommandButton(form, Window::Wap, Button::Command14, 1320, 3000, 19);
    c.buttons.addCommandButton(form, Window::Wap, Button::Command15, 1320, 3360, 20);
    c.buttons.addCommandButton(form, Window::Wap, Button::Command16, 1320, 3720, 21);
    ControlSpec text1{QStringLiteral("Text1"), ControlKind::TextBox, 240, 4080, 2055, 285};
    text1.tabIndex = 17;
    text1.caption = defaultPath();
    text1.accessibleName = partRow(Part::Text1).accessibleName;
    text1.accessibleDescription = partRow(Part::Text1).description;
    c.Text1 = form.textBox(text1);
    form.finish();
    return c;
}

Wap::Wap(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), dialogs_(dialogs), controls_(buildControls(this)), page_(controls_.Display),
      monitor_(page_, dialogs, this), formats_(page_)
{
    resize(twipSize(2460, 4470));
    setMouseTracking(true);

    for (int i = 0; i < kLines; ++i) {
        QLineEdit *line = page_.line(i);
        readOnceOnFocus(line);
        line->installEventFilter(this);
        connect(line, &QLineEdit::textChanged, this, &Wap::lineChanged);
    }
    // Line 0 starts white, whatever the scheme, until the first reset.
    page_.setColour(0, LineColour::White);
    // The path box too keeps its path unselected on Tab: a selection made
    // by Tab is heard before the focus, with it and again on leaving (Orca
    // 43); Ctrl+A selects it to be typed over.
    readOnceOnFocus(Text1());
    // Text boxes take dragged text as usual; a dragged file is the window's.
    Text1()->installEventFilter(this);
    setAcceptDrops(true);
    connectButtons();
    load();
    Display(0)->setFocus(Qt::OtherFocusReason);
    written_ = page_.snapshot();
}

void Wap::load()
{
    for (Button b : kAllButtons) {
        if (!buttonRow(b).underlinedByLoad)
            continue;
        QFont underlined = button(b)->font();
        underlined.setUnderline(true);
        button(b)->setFont(underlined);
    }
}

void Wap::connectButtons()
{
    std::vector<std::pair<Button, FormatCommand>> arming;
    for (Button b : kAllButtons)
        if (const std::optional<FormatCommand> command = buttonRow(b).arms)
            arming.emplace_back(b, *command);
    for (const auto &[pressed, command] : arming)
        connect(button(pressed), &QPushButton::clicked, this, [this, c = command] { formats_.arm(c); });
    // A waiting command is heard as a pressed button; the buttons look as
    // they always did.
    formats_.changed = [this, arming] {
        for (const auto &[pressed, command] : arming)
            setPressedForAssistiveTechnology(button(pressed), formats_.isArmed(command));
        page_.setCommandWaits(formats_.anyArmed());
    };
    formats_.changed();
    // Command10 arms nothing: it only decorates (see captionClicked).
    connect(button(Button::Command10), &QPushButton::clicked, this, &Wap::captionClicked);
    connect(button(Button::Command13), &QPushButton::clicked, this, &Wap::writeClicked);
    connect(button(Button::Command14), &QPushButton::clicked, this, &Wap::browseClicked);
    connect(button(Button::Command15), &QPushButton::clicked, this, &Wap::helpClicked);
    connect(button(Button::Command16), &QPushButton::clicked, this, &Wap::exitClicked);
}

void Wap::lineChanged() { monitor_.lineChanged(page_.indexOf(sender())); }

void Wap::captionClicked()
{
    setWindowTitle(QStringLiteral("!?"));
    // The title is all that changes, and nobody who only hears the window
    // would notice: it is said, as the write's confirmation is.
    announce(BL(), kTitleChanged.arg(windowTitle()));
}

void Wap::writeClicked()
{
    const Page page = page_.snapshot();
    const QString path = Text1()->text();
    const QString file = path.isEmpty() ? path : absoluteFileName(path);
    const bool backToOrigin = origin_ && origin_->path == file;
    if (!writePageOnRequest(this, dialogs_, page, path, backToOrigin ? &origin_->stamp : nullptr))
        return;
    written_ = page;
    origin_ = Origin{file, fileStamp(file, pageDocument(page))};
    // Whoever sees the window sees nothing new, as before; whoever hears it
    // hears that the page is in the file, once the window has the focus
    // back from the question and the screen reader has said where it is.
    confirmation_ = kWrittenConfirmation.arg(path);
    if (isActiveWindow())
        QMetaObject::invokeMethod(this, &Wap::sayConfirmation, Qt::QueuedConnection);
}

void Wap::sayConfirmation()
{
    if (confirmation_.isEmpty())
        return;
    // The line BL never shows: it carries the message.
    announce(BL(), confirmation_);
    confirmation_.clear();
}

bool Wap::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && !confirmation_.isEmpty())
        QMetaObject::invokeMethod(this, &Wap::sayConfirmation, Qt::QueuedConnection);
    return QWidget::event(event);
}

void Wap::browseClicked() { fileChoice_.browse(this, dialogs_, *Text1()); }

void Wap::helpClicked() { help_.open(this); }

void Wap::exitClicked()
{
    if (!dialogs_.askYesNo(this, kEndQuestion, kQuestionTitle))
        return;
    // Ends the program at once: every window closes, the event loop ends.
    ending_ = true;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible())
            window->close();
    }
    QCoreApplication::exit(0);
}

bool Wap::openPage(const QString &path)
{
    // Read, shown and later written under one and the same name.
    const QString file = path.isEmpty() ? path : absoluteFileName(path);
    const QString shown = QDir::toNativeSeparators(file);
    QByteArray bytes;
    const PageReading reading = openPageFile(file, &bytes);
    if (!reading.page) {
        dialogs_.showMessage(this, pageRefusal(shown, reading.reason), kApplicationTitle, Dialogs::Icon::Warning);
        return false;
    }
    if (unwritten() && !dialogs_.askYesNo(this, kReplaceQuestion, kQuestionTitle, Dialogs::Answer::No))
        return false;
    for (int i = 0; i < kLines; ++i) {
        // The page arrives whole: a full line is no reason to move the caret
        // on or to report a full page.
        const QSignalBlocker quiet(page_.line(i));
        page_.setFormat(i, (*reading.page)[size_t(i)]);
    }
    Text1()->setText(shown);
    Display(0)->setFocus(Qt::OtherFocusReason);
    Display(0)->setCursorPosition(0);
    written_ = page_.snapshot();
    origin_ = Origin{file, fileStamp(file, bytes)};
    return true;
}

bool Wap::startWith(const QString &path)
{
    // A link that points nowhere is no new file: the write would refuse it.
    // Asked under the name's own bytes: a name that is not UTF-8 must find
    // its file, not be taken for a new one and overwritten.
    if (!isNewFile(path))
        return openPage(path);
    const QString file = absoluteFileName(path);
    Text1()->setText(QDir::toNativeSeparators(file));
    origin_ = Origin{file, noFileStamp()};
    return true;
}

bool Wap::unwritten() const { return page_.snapshot() != written_; }

void Wap::closeEvent(QCloseEvent *event)
{
    if (!ending_ && unwritten() && !dialogs_.askYesNo(this, kCloseQuestion, kQuestionTitle, Dialogs::Answer::No)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

std::optional<QString> Wap::droppedPage(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QUrl &url = urls.constFirst();
#ifdef Q_OS_UNIX
    // A file manager percent-encodes the name's bytes; toLocalFile() would
    // read them as UTF-8 and lose a name in another encoding.
    // "file://localhost/…" is a local file too (RFC 8089).
    const bool local = url.host().isEmpty() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    const QString path = local
                             ? decodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()))
                             : url.toLocalFile();
#else
    const QString path = url.toLocalFile();
#endif
    if (!path.endsWith(QLatin1String(".wml"), Qt::CaseInsensitive))
        return std::nullopt;
    return path;
}

bool Wap::takeFileDrag(QDropEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasUrls())
        return false;
    const std::optional<QString> path = droppedPage(event->mimeData());
    if (!path || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return true;
    }
    // Copy, never move: the file manager must keep the file where it is.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Opened once the drop has ended, so that a refusal's box does not hold
    // up the file manager that is still waiting for the drop to finish.
    if (event->type() == QEvent::Drop) {
        const auto open = [this, file = *path] { openPage(file); };
        QMetaObject::invokeMethod(this, open, Qt::QueuedConnection);
    }
    return true;
}

void Wap::dragEnterEvent(QDragEnterEvent *event)
{
    if (!takeFileDrag(event))
        event->ignore();
}

void Wap::dragMoveEvent(QDragMoveEvent *event)
{
    if (!takeFileDrag(event))
        event->ignore();
}

void Wap::dropEvent(QDropEvent *event)
{
    if (!takeFileDrag(event))
        event->ignore();
}

bool Wap::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        if (takeFileDrag(static_cast<QDropEvent *>(event)))
            return true;
        break;
    default:
        break;
    }
    const int index = page_.indexOf(watched);
    if (index >= 0) {
        switch (event->type()) {
        case QEvent::MouseMove:
            formats_.mouseOverLine(index);
            break;
        case QEvent::MouseButtonDblClick:
            // Only the left button formats; the middle one pastes, as on X.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                const bool applies = formats_.anyArmed();
                formats_.lineDoubleClicked(index);
                // The line keeps the focus it had from the click, so a
                // screen reader hears nothing of the change by itself
                // (Orca 43 says no name change): the line's new name is
                // said, as the menu's entry says it.
                if (applies)
                    announce(BL(), page_.line(index)->accessibleName());
            }
            break;
        case QEvent::ContextMenu: {
            const auto *request = static_cast<QContextMenuEvent *>(event);
            popUpLineMenu(formats_, page_, index, request->globalPos(),
                          request->reason() == QContextMenuEvent::Keyboard);
        }
            return true;
        case QEvent::KeyPress:
            if (opensLineMenu(*static_cast<QKeyEvent *>(event))) {
                requestLineMenu(page_.line(index));
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Wap::mouseMoveEvent(QMouseEvent *event)
{
    formats_.mouseOverSurface();
    QWidget::mouseMoveEvent(event);
}

} // namespace kelf
