// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "display/format_commands.h"
#include "display/line_input_monitor.h"
#include "display/phone_page.h"
#include "helpwindow/help_launcher.h"
#include "mainwindow/output_file_choice.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QDropEvent;
class QLineEdit;
class QMimeData;
class QPushButton;

namespace kelf {

class Dialogs;

// The main window: the phone with its five display lines, the format
// buttons, the write, browse, help and exit buttons and the path box. It
// only routes events; the editing, output and help parts do the work.
class Wap : public QWidget {
    Q_OBJECT
public:
    explicit Wap(Dialogs &dialogs, QWidget *parent = nullptr);

    QWidget *control(const QString &name) const { return controls_.value(name); }
    QLineEdit *Display(int index) const { return page_.line(index); }
    QLineEdit *Text1() const;
    QPushButton *button(int number) const;

    PhonePage &page() { return page_; }
    LineInputMonitor &monitor() { return monitor_; }
    FormatCommands &formats() { return formats_; }
    OutputFileChoice &fileChoice() { return fileChoice_; }
    HelpLauncher &help() { return help_; }

    // The one way in for a page from a file: the command line and a drop
    // both come here. An opened page replaces the one on screen, its path
    // goes into Text1 and the caret into Display(0); a file that does not
    // open is reported and changes nothing. True when the page opened.
    bool openPage(const QString &path);

    // The file a drag brings, when it is exactly one local WML file.
    static std::optional<QString> droppedPage(const QMimeData *data);

protected:
    // On the display lines: mouse moves, double-clicks, the context menu
    // and the keys that open it; on the lines and Text1: dragged files.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Mouse moves over the window's own surface.
    void mouseMoveEvent(QMouseEvent *event) override;
    // A single local .wml file dropped anywhere on the window opens.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void lineChanged();          // any display line's text changed
    void formatButtonClicked();  // Command1 to Command9, Command11, Command12
    void captionClicked();       // Command10
    void writeClicked();         // Command13
    void browseClicked();        // Command14
    void helpClicked();          // Command15
    void exitClicked();          // Command16

private:
    void load();
    void connectButtons();
    // Drag events of the window and of its text boxes that bring files.
    bool takeFileDrag(QDropEvent *event);

    Dialogs &dialogs_;
    // The controls come first: the page and the parts below work on them.
    QHash<QString, QWidget *> controls_;
    PhonePage page_;
    LineInputMonitor monitor_;
    FormatCommands formats_;
    OutputFileChoice fileChoice_;
    HelpLauncher help_;
    QHash<const QObject *, FormatCommand> armedBy_; // format button -> its command
};

inline const QString kEndQuestion = QStringLiteral("Sind sie sicher, das sie das Programm beenden wollen?");

} // namespace kelf
