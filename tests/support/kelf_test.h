// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "app/german.h"
#include "app/startup.h"
#include "mainwindow/wap.h"
#include "support/scripted_dialogs.h"
#include "toolkit/scheme_style.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace kelf::test {

// A home, configuration and data folder of the test program's own, made
// before the application: the tests never write into the user's home (the
// file dialog keeps its history in QtProject.conf there, shared by every Qt
// program). Removed when the program ends.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;
    // The home the program was started with; empty where none was set.
    static QString usersHome();
    QString path() const;

private:
    QTemporaryDir folder_;
};

// Whether the windows run on Wayland, where the compositor, not the program,
// places windows, activates them and moves the pointer.
bool onWayland();

// Waits up to 5 s until window is the active window. On X and offscreen the
// program's request activates it; on Wayland only the compositor does, as it
// maps a new window (Qt's own qWaitForWindowActive only waits for the window
// to show there).
bool waitForActive(QWidget *window);

// A main window answered by a script, shown and active.
struct MainWindow {
    ScriptedDialogs dialogs;
    std::unique_ptr<Wap> wap;

    MainWindow();
    ~MainWindow();
    bool showAndActivate();
    // Shows the main window, presses Hilfe and waits for the help window;
    // nullptr when either does not appear.
    Form1 *openHelp();
};

// What the path box starts with: index.wml in the home (the test's own),
// in full; on Windows in the user's profile folder, with backslashes.
QString homeIndexPath();

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// Every file below a folder with its bytes, to show that nothing changed.
QMap<QString, QByteArray> folderSnapshot(const QString &folder);

#ifdef Q_OS_WIN
// A share of the test's own, \\SERVER\seiten, and the folder behind it,
// removed when it goes. Wine takes \\server\share\... for the folder
// dosdevices\unc\server\share of its prefix (WINECONFIGDIR): a folder made
// there is a share. Windows reaches its own drives as administrative shares
// (\\localhost\C$\...), for an administrator: there the share is folder's.
struct TestShare {
    std::unique_ptr<QTemporaryDir> server;
    QString share;  // \\SERVER\seiten
    QString folder; // the same folder by its drive, with backslashes
    QString whyNot; // why there is none
};
TestShare makeTestShare(const QString &folder);
#endif

// Parses a page document; on success returns the texts of its paragraphs and
// the formats around them, on failure an error.
struct ParsedLine {
    QString text;
    bool bold = false, italic = false, underline = false;
    QString align;
};
struct ParsedPage {
    bool ok = false;
    QString error;
    QList<ParsedLine> lines;
};
ParsedPage parsePage(const QByteArray &document);

// Runs one of the WBXML tools (tool -o OUT IN) on input. Empty on success,
// with the result in output; the tool's complaint otherwise.
QString convertWith(const QString &tool, const QByteArray &input, QByteArray *output = nullptr);

// Empty when the program is on the PATH; otherwise why a check that needs it
// cannot run, naming the Debian package that brings it, for QSKIP.
QByteArray missingTool(const char *program, const char *package);

// Compiles a document with the WML compiler that WAP gateways use.
inline QString compileWithGateway(const QByteArray &document, QByteArray *wbxml = nullptr)
{
    return convertWith(QStringLiteral("xml2wbxml"), document, wbxml);
}

// A layout table in twips as QTest data: columns "name" and "twips".
struct TwipRow {
    const char *name;
    int left, top, width, height;
};
void addLayoutRows(std::initializer_list<TwipRow> rows);
// The control's place and size against its row, in pixels of 15 twips.
void compareToLayout(const QWidget *window);

// Types as a user does: every key goes to whatever has the focus now (in
// window, when given, even while another window is active). Any character,
// ASCII or not, arrives as the key's text; a character of two UTF-16 units
// arrives as one key.
void type(const QString &keys, QWidget *window = nullptr);

// Moves the pointer over widget (to its centre unless pos is given) and
// returns once every move it made has arrived as a mouse move event: at once
// offscreen, through the X server on xcb. On Wayland, where no program may
// move the pointer, the window gets the move as the compositor sends it, in
// the window's own coordinates. A move that does not arrive within 5 s fails
// the test with the moves that came instead, and returns false.
bool movePointer(QWidget *widget, QPoint pos = QPoint());

// Whether a format command waits, as the user sees it: the pointer moves
// over a display line, which shows red exactly while one waits; a red line
// is then cleared by a move over the window's surface. Without a command
// the line's colour must not change.
bool commandWaits(Wap &wap, int line = 4);

} // namespace kelf::test

Q_DECLARE_METATYPE(kelf::Button)

// Like QTEST_MAIN, with the program's German interface, its readable dark
// schemes and a home of the test's own.
#define KELF_TEST_MAIN(TestObject)                                                                                     \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        kelf::test::PrivateHome home;                                                                                  \
        const QStringList arguments = kelf::programArguments(argc, argv);                                              \
        QApplication app(argc, argv);                                                                                  \
        if (!kelf::installGermanInterface(app))                                                                        \
            qWarning("Qt's German translations are missing");                                                          \
        kelf::drawDarkSchemesReadably(kelf::namedStyle(arguments, QProcessEnvironment::systemEnvironment()));          \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
