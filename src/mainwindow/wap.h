// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "display/format_commands.h"
#include "display/line_input_monitor.h"
#include "display/phone_page.h"
#include "faces/controls.h"
#include "files/file_stamp.h"
#include "helpwindow/help_launcher.h"
#include "mainwindow/output_file_choice.h"

#include <QWidget>

#include <array>
#include <optional>

class QDropEvent;
class QLabel;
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

    // The controls, each by its objectName.
    QLineEdit *Display(int index) const { return page_.line(index); }
    QLineEdit *Text1() const { return controls_.Text1; }
    QPushButton *button(Button button) const { return controls_.buttons[button]; }
    QLabel *Image1() const { return controls_.Image1; }
    QLabel *Image2() const { return controls_.Image2; }
    QWidget *Shape1() const { return controls_.Shape1; }
    QWidget *BL() const { return controls_.BL; }

    PhonePage &page() { return page_; }
    FormatCommands &formats() { return formats_; }
    OutputFileChoice &fileChoice() { return fileChoice_; }
    HelpLauncher &help() { return help_; }

    // The one way in for a page from a file: the command line and a drop
    // both come here. An opened page replaces the one on screen, its path
    // goes into Text1 and the caret into Display(0); a file that does not
    // open is reported and changes nothing. Over a page not yet written it
    // asks first (kReplaceQuestion, No the default); No changes nothing.
    // True when the page opened.
    bool openPage(const QString &path);

    // The file named on the command line: a file that does not exist yet,
    // in a folder that does, starts the empty page with its absolute path in
    // Text1, as editors do, and Schreiben makes it; anything else goes to
    // openPage. True when the page opened or the new file was taken.
    bool startWith(const QString &path);

    // Whether the page on screen differs from the one last written or
    // opened (at first: the empty page).
    bool unwritten() const;

    // The file a drag brings, when it is exactly one local WML file.
    static std::optional<QString> droppedPage(const QMimeData *data);

protected:
    // The window's activation brings a waiting confirmation.
    bool event(QEvent *event) override;
    // On the display lines: mouse moves, double-clicks, the context menu
    // and the keys that open it; on the lines and Text1: dragged files.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Mouse moves over the window's own surface.
    void mouseMoveEvent(QMouseEvent *event) override;
    // A single local .wml file dropped anywhere on the window opens.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The close box, Alt+F4 and the window menu ask before a page not yet
    // written is lost (kCloseQuestion, No the default).
    void closeEvent(QCloseEvent *event) override;

private slots:
    void lineChanged();    // any display line's text changed
    void captionClicked(); // Command10
    void writeClicked();   // Command13
    void browseClicked();  // Command14
    void helpClicked();    // Command15
    void exitClicked();    // Command16

private:
    struct Controls {
        QLabel *Image1;
        QWidget *Shape1;
        std::array<QLineEdit *, kLines> Display;
        QLabel *Image2;
        WindowButtons buttons;
        QWidget *BL;
        QLineEdit *Text1;
    };
    static Controls buildControls(Wap *window);

    void load();
    void connectButtons();
    // Drag events of the window and of its text boxes that bring files.
    bool takeFileDrag(QDropEvent *event);
    // Says confirmation_ to assistive technology.
    void sayConfirmation();

    Dialogs &dialogs_;
    // The controls come first: the page and the parts below work on them.
    Controls controls_;
    PhonePage page_;
    LineInputMonitor monitor_;
    FormatCommands formats_;
    OutputFileChoice fileChoice_;
    HelpLauncher help_;
    Page written_; // as last written or opened
    // The file the page came from or last went to, as it stood then: a
    // write to that name first asks if another program has been at it.
    struct Origin {
        QString path; // absolute
        FileStamp stamp;
    };
    std::optional<Origin> origin_;
    bool ending_ = false;  // Ende was answered Yes: close without asking again
    QString confirmation_; // a write's, to be said once the window is active
};

inline const QString kEndQuestion = QStringLiteral("Sind sie sicher, das sie das Programm beenden wollen?");
inline const QString kCloseQuestion = QStringLiteral("Die Seite ist noch nicht geschrieben. Trotzdem schließen?");
// What a screen reader says after a write, with the path as Text1 shows it.
inline const QString kWrittenConfirmation = QStringLiteral("Seite geschrieben: %1");
// What Command10's click says: the window's new title.
inline const QString kTitleChanged = QStringLiteral("Titel: %1");
inline const QString kReplaceQuestion = QStringLiteral("Die Seite ist noch nicht geschrieben. Trotzdem ersetzen?");

} // namespace kelf
