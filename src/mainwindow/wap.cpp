// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "mainwindow/wap.h"

#include "display/line_menu.h"
#include "faces/artwork.h"
#include "faces/controls.h"
#include "faces/help_texts.h"
#include "faces/texts.h"
#include "mainwindow/page_opening.h"
#include "mainwindow/write_request.h"
#include "toolkit/dialogs.h"
#include "toolkit/form.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

namespace kelf {

namespace {

ControlSpec displayLine(int index, int top)
{
    ControlSpec spec{QStringLiteral("Display(%1)").arg(index), ControlKind::TextBox, 150, top, 1110, 285};
    spec.tabIndex = index;
    spec.maxLength = PhonePage::kLineLimit;
    spec.border = false;
    spec.accessibleName = QStringLiteral("Zeile %1").arg(index + 1);
    spec.accessibleDescription = helpTextForMainControl(spec.name);
    return spec;
}

std::vector<ControlSpec> mainLayout()
{
    ControlSpec text1{QStringLiteral("Text1"), ControlKind::TextBox, 240, 4080, 2055, 285};
    text1.tabIndex = 17;
    text1.caption = kDefaultPath;
    text1.accessibleName = QStringLiteral("Dateiname");
    text1.accessibleDescription = helpTextForMainControl(text1.name);
    return {
        phoneTopImage(QStringLiteral("Image1"), 255, 120),
        {QStringLiteral("Shape1"), ControlKind::Rectangle, 135, 1260, 1140, 1410},
        displayLine(0, 1275),
        displayLine(1, 1560),
        displayLine(2, 1800),
        displayLine(3, 2085),
        displayLine(4, 2370),
        phoneBottomImage(QStringLiteral("Image2"), 255, 2640),
        formatButton(QStringLiteral("Command1"), 1560, 120, 5),
        formatButton(QStringLiteral("Command2"), 1920, 120, 6),
        formatButton(QStringLiteral("Command3"), 1560, 480, 7),
        formatButton(QStringLiteral("Command4"), 1920, 480, 8),
        formatButton(QStringLiteral("Command5"), 1560, 840, 9),
        formatButton(QStringLiteral("Command6"), 1920, 840, 10),
        formatButton(QStringLiteral("Command9"), 1560, 1440, 13),
        formatButton(QStringLiteral("Command10"), 1920, 1440, 14),
        formatButton(QStringLiteral("Command7"), 1560, 1800, 11),
        formatButton(QStringLiteral("Command8"), 1920, 1800, 12),
        formatButton(QStringLiteral("Command12"), 1560, 2160, 16),
        formatButton(QStringLiteral("Command11"), 1920, 2160, 15),
        {QStringLiteral("BL"), ControlKind::Line, 1680, 240, 120, 0},
        commandButton(QStringLiteral("Command13"), 1320, 2640, 18),
        commandButton(QStringLiteral("Command14"), 1320, 3000, 19),
        commandButton(QStringLiteral("Command15"), 1320, 3360, 20),
        commandButton(QStringLiteral("Command16"), 1320, 3720, 21),
        text1,
    };
}

std::array<QLineEdit *, PhonePage::kLines> lines(const QHash<QString, QWidget *> &controls)
{
    std::array<QLineEdit *, PhonePage::kLines> result{};
    for (int i = 0; i < PhonePage::kLines; ++i)
        result[size_t(i)] = qobject_cast<QLineEdit *>(controls.value(QStringLiteral("Display(%1)").arg(i)));
    return result;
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

Wap::Wap(Dialogs &dialogs, QWidget *parent)
    : QWidget(parent),
      dialogs_(dialogs),
      // The surface has the colour behind text in text boxes, not the grey
      // of dialogs and button faces.
      controls_(buildWindow(this, {QStringLiteral("Wap"), kApplicationTitle, artwork::globeIcon(), QPalette::Base},
                            mainLayout())),
      page_(lines(controls_)),
      monitor_(page_, dialogs, this),
      formats_(page_)
{
    resize(twipSize(2460, 4470));
    setMouseTracking(true);

    for (int i = 0; i < PhonePage::kLines; ++i) {
        QLineEdit *line = page_.line(i);
        line->installEventFilter(this);
        connect(line, &QLineEdit::textChanged, this, &Wap::lineChanged);
        page_.setBackground(i, i == 0 ? QColor(Qt::white) : PhonePage::windowBackground());
    }
    // Text boxes take dragged text as usual; a dragged file is the window's.
    Text1()->installEventFilter(this);
    setAcceptDrops(true);
    connectButtons();
    load();
    Display(0)->setFocus(Qt::OtherFocusReason);
}

QLineEdit *Wap::Text1() const { return qobject_cast<QLineEdit *>(control(QStringLiteral("Text1"))); }

QPushButton *Wap::button(int number) const
{
    return qobject_cast<QPushButton *>(control(QStringLiteral("Command%1").arg(number)));
}

void Wap::load()
{
    QFont underlined = button(5)->font();
    underlined.setUnderline(true);
    button(5)->setFont(underlined);
}

void Wap::connectButtons()
{
    static constexpr std::pair<int, FormatCommand> kArming[] = {
        {1, FormatCommand::BoldOn},      {2, FormatCommand::BoldOff},      {3, FormatCommand::ItalicOn},
        {4, FormatCommand::ItalicOff},   {5, FormatCommand::UnderlineOn},  {6, FormatCommand::UnderlineOff},
        {7, FormatCommand::CenterOn},    {8, FormatCommand::CenterOff},    {9, FormatCommand::LeftOn},
        {11, FormatCommand::RightOff},   {12, FormatCommand::RightOn},
    };
    for (const auto &[number, command] : kArming) {
        armedBy_.insert(button(number), command);
        connect(button(number), &QPushButton::clicked, this, &Wap::formatButtonClicked);
    }
    connect(button(10), &QPushButton::clicked, this, &Wap::captionClicked);
    connect(button(13), &QPushButton::clicked, this, &Wap::writeClicked);
    connect(button(14), &QPushButton::clicked, this, &Wap::browseClicked);
    connect(button(15), &QPushButton::clicked, this, &Wap::helpClicked);
    connect(button(16), &QPushButton::clicked, this, &Wap::exitClicked);
}

void Wap::lineChanged() { monitor_.lineChanged(page_.indexOf(sender())); }

void Wap::formatButtonClicked()
{
    const auto command = armedBy_.constFind(sender());
    if (command != armedBy_.constEnd())
        formats_.arm(*command);
}

void Wap::captionClicked() { setWindowTitle(QStringLiteral("!?")); }

void Wap::writeClicked() { writePageOnRequest(this, dialogs_, page_.snapshot(), Text1()->text()); }

void Wap::browseClicked() { fileChoice_.browse(this, dialogs_, *Text1()); }

void Wap::helpClicked() { help_.open(); }

void Wap::exitClicked()
{
    if (!dialogs_.askYesNo(this, kEndQuestion, kQuestionTitle))
        return;
    // Ends the program at once: every window closes, the event loop ends.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible())
            window->close();
    }
    QCoreApplication::exit(0);
}

bool Wap::openPage(const QString &path)
{
    const QString shown = path.isEmpty() ? path : QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const PageReading reading = openPageFile(path);
    if (!reading.page) {
        dialogs_.showMessage(this, pageRefusal(shown, reading.reason), kApplicationTitle, Dialogs::Icon::Warning);
        return false;
    }
    for (int i = 0; i < PhonePage::kLines; ++i) {
        // The page arrives whole: a full line is no reason to move the caret
        // on or to report a full page.
        const QSignalBlocker quiet(page_.line(i));
        page_.setFormat(i, (*reading.page)[size_t(i)]);
    }
    Text1()->setText(shown);
    Display(0)->setFocus(Qt::OtherFocusReason);
    Display(0)->setCursorPosition(0);
    return true;
}

std::optional<QString> Wap::droppedPage(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return std::nullopt;
    const QString path = urls.constFirst().toLocalFile();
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
    if (event->type() == QEvent::Drop)
        QMetaObject::invokeMethod(this, [this, file = *path] { openPage(file); }, Qt::QueuedConnection);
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
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                formats_.lineDoubleClicked(index);
            break;
        case QEvent::ContextMenu:
            popUpLineMenu(formats_, page_.line(index), index, static_cast<QContextMenuEvent *>(event)->globalPos());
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
