// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// Opening a written page: the main window's one way in, the command line
// and a file dropped onto the window.
#include "app/startup.h"
#include "files/file_names.h"
#include "mainwindow/write_request.h"
#include "support/kelf_test.h"
#include "support/page_description.h"
#include "wml/page_document.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks how a page file gets into the main window by a direct open, a drop and the command line,
// and how the edited page gets back into its file. Tests in this process drive a window through
// scripted dialogs; the start-up tests use real message boxes answered by a timer. Others run the
// built program as a child and judge its exit status, output and console. Data tables supply rows
// that the test of the same name fetches. A sample page passes through the document writer, the
// file and the window, and its description is compared at the end. Tests that change the working
// folder put it back, since the whole process shares it.
extern char **environ;
#endif

using namespace kelf;
using kelf::test::describe;

namespace {

// A page with every format, two full lines and a full last line: opening
// it must neither move the caret on nor report a full page.
Page samplePage()
{
    Page page;
    page[0] = {QStringLiteral("Grüße Q&A$"), true, false, false, Alignment::Center};
    page[1] = {QStringLiteral("Info"), false, true, false, Alignment::Right};
    page[2] = {QString(), false, false, true, Alignment::Left};
    page[3] = {QStringLiteral("<b>"), true, true, true, Alignment::Right};
    page[4] = {QStringLiteral("1234567890"), false, false, false, Alignment::Left};
    return page;
}

// What the user sees of the page: texts, fonts and alignments.
QString shownPage(Wap &wap)
{
    // Text and font come from the line's widget, but the alignment is read from the window's page
    // object. A test that compares this string therefore checks the alignment the page holds, not
    // how the widget draws it.
    Page shown;
    for (int i = 0; i < kLines; ++i) {
        const QFont f = wap.Display(i)->font();
        shown[size_t(i)] = {wap.Display(i)->text(), f.bold(), f.italic(), f.underline(), wap.page().alignment(i)};
    }
    return test::describe(shown);
}

// Types a page of the user's own and formats line 1 bold, so that a refused
// file has something to leave alone.
void typeOwnPage(test::MainWindow &w)
{
    test::type(QStringLiteral("Meine"), w.wap.get());
    QTest::mouseClick(w.wap->Display(1), Qt::LeftButton);
    test::type(QStringLiteral("Seite"), w.wap.get());
    QTest::mouseClick(w.wap->button(Button::Command1), Qt::LeftButton);
    QTest::mouseDClick(w.wap->Display(1), Qt::LeftButton);
    w.wap->Text1()->setText(QStringLiteral("/home/anna/eigene.wml"));
}

// Names and bytes of the folder's entries; a pipe is only named, since
// reading it would wait for a writer.
QStringList folderState(const QString &folder)
{
    // QDir::System is needed to list pipes and links that point nowhere, which a plain listing
    // leaves out. A regular file gives its name, an equals sign and its bytes in hex; other
    // entries end at the equals sign. Two states taken before and after a step are thus equal only
    // if neither names nor contents changed.
    QStringList state;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        state << entry.fileName() + QLatin1Char('=') +
                     (entry.isFile() ? QString::fromLatin1(test::readFile(entry.filePath()).toHex()) : QString());
    return state;
}

// The environment with each "NAME=value" of the list set in it.
QProcessEnvironment withEntries(QProcessEnvironment env, const QStringList &entries)
{
    // The split is at the first equals sign, so a value may contain more of them:
    // "QT_QPA_PLATFORM=offscreen:configfile=/tmp/s.json" sets QT_QPA_PLATFORM to
    // "offscreen:configfile=/tmp/s.json". "DISPLAY=" sets an empty value, which differs from
    // leaving the variable out. An entry replaces a value that env already has.
    for (const QString &entry : entries)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    return env;
}

// The form in which Text1 and the refusal messages give a path. A relative path is resolved
// against the working folder at the time of the call, so tests that switch folders pass an
// absolute one.
QString shown(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// Drags data onto the middle of the window and drops it there, offering a
// copy, as a file manager does; says which step the window refused.
QString dropCopy(QWidget *window, QMimeData *data)
{
    // Both events are sent synchronously, so their accepted state can be read straight away. The
    // drop is not sent after a refused drag, as a real drag would end there too. An empty result
    // means that both steps were accepted; it says nothing about whether the page has been opened
    // yet.
    const QPoint at = window->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    if (!enter.isAccepted())
        return QStringLiteral("the drag was refused");
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    return drop.isAccepted() ? QString() : QStringLiteral("the drop was refused");
}

QMimeData *files(const QList<QUrl> &urls)
{
    // The caller owns the result. The events built from it merely point to it, so it has to
    // outlive them; the tests hold it in a unique_ptr.
    auto *data = new QMimeData;
    data->setUrls(urls);
    // File managers also offer the names as text, which a text box would take.
    QStringList names;
    for (const QUrl &url : urls)
        names << url.toString();
    data->setText(names.join(QLatin1Char('\n')));
    return data;
}

// Where a drop lands: the window itself or one of its controls.
using DropTarget = QWidget *(*)(Wap &);
// Gives the window itself the same signature as the lambdas that pick one of its controls, so that
// both fit into one table column.
QWidget *surface(Wap &wap) { return &wap; }

#ifdef Q_OS_UNIX
// Writes bytes to the file of that name, given as bytes: Qt's own calls
// cannot name a file whose name is not UTF-8.
bool writeByName(const QByteArray &name, const QByteArray &bytes)
{
    // O_EXCL makes the call fail if the file is there already, so a test cannot mistake an old
    // file for its own. The name goes to the system byte for byte.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // A write that takes fewer bytes than asked counts as a failure, since a cut-off page would
    // make a later refusal look like the window's doing.
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    // The close comes first in the condition so that the descriptor is closed even when the write
    // failed.
    return ::close(fd) == 0 && written;
}

QByteArray readByName(const QByteArray &name)
{
    // With AutoCloseHandle the QFile closes the descriptor it was given when it goes out of scope.
    // On failure the function returns a text that no page document equals, so the comparison in
    // the test fails and prints it.
    QFile file;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "(cannot be read)";
    return file.readAll();
}
#endif

// The program's real boxes, answered while they wait: a question with Yes,
// anything else closed. Each box's text is kept.
class BoxAnswerer {
public:
    // A modal box blocks its caller in an event loop of its own, and the timer keeps firing inside
    // that loop. That is how a box can be answered while startProgram or a click on a button has
    // not returned yet. Keep the object alive across the whole call that may show a box.
    BoxAnswerer()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || box == last_)
                return;
            // Noted before the click, so that a later tick which still finds the same box neither
            // answers it again nor records its text twice.
            last_ = box;
            texts << box->text();
            // The Yes button is what tells a question from a message. Rejecting a message closes
            // it without choosing anything.
            if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                yes->click();
            else
                box->reject();
        });
        timer_.start(50);
    }
    QStringList texts;

private:
    QTimer timer_;
    // A QPointer turns null when the box is destroyed. A plain pointer could equal the address of
    // a new box, which would then be skipped and left waiting.
    QPointer<QMessageBox> last_;
};

} // namespace

// Lets the function pointer type be a column of a test table, since addColumn and QFETCH need a
// type the meta-object system knows.
Q_DECLARE_METATYPE(DropTarget)

class OpenPageTest : public QObject {
    Q_OBJECT
private slots:
    // A test runs only if it is a slot here, and its table is found by name: the slot with _data
    // added must match the test's name exactly, or the test runs without rows and its QFETCH
    // fails.
    void opensAWrittenPage();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void openedPageIsWrittenBackEdited();
    void nameThatIsNotUtf8OpensAndIsWrittenBack();
    void dropOfANameThatIsNotUtf8Opens();
    void dropOpensOneLocalWmlFile_data();
    void dropOpensOneLocalWmlFile();
    void replacingAnUnwrittenPageAsks_data();
    void replacingAnUnwrittenPageAsks();
    void aPageIsWrittenOnlyWhenItIsInTheFile_data();
    void aPageIsWrittenOnlyWhenItIsInTheFile();
    void dragOfOtherThingsIsRefused_data();
    void dragOfOtherThingsIsRefused();
    void textDragStillReachesALine();
    void commandLine_data();
    void commandLine();
    void startUpOpensTheGivenFile();
    void startUpOpensANameThatIsNotUtf8_data();
    void startUpOpensANameThatIsNotUtf8();
    void programReadsANameThatIsNotUtf8();
    void startUpWithANewFile();
    void commandLineFile_data();
    void commandLineFile();
    void programRefusesAMistakenCommandLine_data();
    void programRefusesAMistakenCommandLine();
    void programAnswersHelpAndVersion_data();
    void programAnswersHelpAndVersion();
    void programWithoutADisplaySaysSo();
    void programIsAWindowProgram();
    void programAnswersInTheConsoleItWasStartedFrom_data();
    void programAnswersInTheConsoleItWasStartedFrom();
    void programWithADisplayThatDoesNotAnswerSaysSo_data();
    void programWithADisplayThatDoesNotAnswerSaysSo();
    void programPassesQtsMessagesOnWhereADisplayAnswers();
    void programGoesOnWhenQtSpeaksAfterStartUp();
    void displayNeeded_data();
    void displayNeeded();
    void unansweredDisplayNamesEach_data();
    void unansweredDisplayNamesEach();
    void desktopEntryMatchesTheProgram();
};

void OpenPageTest::opensAWrittenPage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, pageDocument(samplePage()));

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::mouseClick(w.wap->Display(3), Qt::LeftButton);
    test::type(QStringLiteral("alt"), w.wap.get());

    w.dialogs.answers = {true}; // replace the typed page
    // The opened page is checked three ways: what the widgets show, what the window's page object
    // holds, and the full path in Text1, from which a later write takes its target.
    QVERIFY(w.wap->openPage(path));
    QCOMPARE(shownPage(*w.wap), describe(samplePage()));
    QVERIFY(w.wap->page().snapshot() == samplePage());
    QCOMPARE(w.wap->Text1()->text(), shown(path));
    QTRY_COMPARE(QApplication::focusWidget(), w.wap->Display(0));
    QCOMPARE(w.wap->Display(0)->cursorPosition(), 0);
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0); // no "Sorry, Seite voll!"

    // Typing goes on as on any page: a full line still hands on the caret.
    QTest::keyClick(w.wap->Display(0), Qt::Key_End);
    QTest::mouseClick(w.wap->Display(2), Qt::LeftButton);
    test::type(QStringLiteral("0123456789"), w.wap.get());
    QTRY_COMPARE(QApplication::focusWidget(), w.wap->Display(3));
}

void OpenPageTest::refusedFileChangesNothing_data()
{
    // The kind decides what is put at the path: nothing, a folder, a pipe, or a file with the
    // bytes of the second column. The reason is the end of the message the window must show, word
    // for word.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << QByteArray() << "Sie ist nicht vorhanden.";
    QTest::newRow("folder") << "folder" << QByteArray() << "Der Pfad bezeichnet einen Ordner, keine Datei.";
    QTest::newRow("line over ten characters")
        << "file" << QByteArray("<wml><card><p>1</p><p>2</p><p>12345678901</p></card></wml>")
        << "Zeile 3 hat mehr als 10 Zeichen.";
    QTest::newRow("variable") << "file" << QByteArray("<wml><card><p>$(name)</p></card></wml>")
                              << "Zeile 1 enthält eine WML-Variable.";
    // Five of the six paragraphs are empty and still count as lines, so the page is one line too
    // long.
    QTest::newRow("six lines") << "file" << QByteArray("<wml><card><p/><p/><p/><p/><p/><p>6</p></card></wml>")
                               << "Sie hat mehr als 5 Zeilen.";
    QTest::newRow("not WML") << "file" << QByteArray("Hallo")
                             << "Sie ist kein wohlgeformtes XML (Fehler in Zeile 1 der Datei).";
    // That is 65537 bytes, one over the limit. Blanks alone would not be XML either, so the
    // expected reason also fixes the order: the size is judged before the content.
    QTest::newRow("over 64 KiB") << "file" << QByteArray(64 * 1024 + 1, ' ') << "Sie ist größer als 64 KiB.";
#ifdef Q_OS_UNIX
    // Nobody writes into the pipe: the window must not wait for it.
    QTest::newRow("pipe") << "pipe" << QByteArray()
                          << "Der Pfad bezeichnet keine gewöhnliche Datei, sondern etwa ein Gerät oder eine benannte "
                             "Pipe.";
#endif
}

void OpenPageTest::refusedFileChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    // The kind "missing" matches none of these branches and leaves the path empty on purpose.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("seite.wml")));
    else if (kind == QLatin1String("file"))
        test::writeFile(path, bytes);
#ifdef Q_OS_UNIX
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    // Taken after the file is set up and before the window exists, so the comparison at the end
    // would also reveal a file the window left behind.
    const QStringList before = folderState(dir.path());

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    typeOwnPage(w);
    const QString page = shownPage(*w.wap);
    // Makes sure the user's page was really typed and formatted. Without it, "nothing changed"
    // would hold for an empty page just as well.
    QVERIFY(page.contains(QLatin1String("[Seite b1")));

    QVERIFY(!w.wap->openPage(path));
    // One call in total, and it is a message. The typed page is unwritten, so a question would
    // have been due before replacing it; the file has to be found unusable first, and the user is
    // not asked about a page that cannot be opened.
    QCOMPARE(w.dialogs.calls.size(), 1);
    QCOMPARE(w.dialogs.calls[0].kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(w.dialogs.calls[0].title, QStringLiteral("KELF"));
    QCOMPARE(w.dialogs.calls[0].icon, ScriptedDialogs::Icon::Warning);
    QCOMPARE(w.dialogs.calls[0].text,
             QStringLiteral("Die Datei „") + shown(path) + QStringLiteral("“ kann KELF nicht anzeigen: ") + reason);
    QCOMPARE(shownPage(*w.wap), page);
    QCOMPARE(w.wap->Text1()->text(), QStringLiteral("/home/anna/eigene.wml"));
    QCOMPARE(folderState(dir.path()), before);
}

void OpenPageTest::openedPageIsWrittenBackEdited()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, pageDocument(samplePage()));

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // Opening puts the file's path into Text1, and the write below takes it from there; the test
    // does not set a path of its own.
    QVERIFY(w.wap->openPage(path));
    QTest::mouseClick(w.wap->Display(1), Qt::LeftButton);
    // The click lands in the middle of the line, so End is needed to put the exclamation mark
    // behind "Info".
    QTest::keyClick(w.wap->Display(1), Qt::Key_End);
    test::type(QStringLiteral("!"), w.wap.get());
    // Answers the question that Command13 asks before it writes.
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);

    Page edited = samplePage();
    edited[1].text += QLatin1Char('!');
    // Compared byte for byte with a fresh document of the edited page, so the formats and the
    // escaped characters of the other lines have to come back unchanged too.
    QCOMPARE(test::readFile(path), pageDocument(edited));
}

void OpenPageTest::nameThatIsNotUtf8OpensAndIsWrittenBack()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on POSIX systems only");
#else
    // "größe.wml" as a Latin-1 system names it: bytes that are no UTF-8.
    QTemporaryDir dir;
    // The literal is split after \xdf because a hex escape takes in as many hex digits as follow:
    // the "e" of "e.wml" would otherwise become part of it. The bytes fc and df are ü and ß in
    // Latin-1.
    const QByteArray name = QFile::encodeName(dir.path()) + "/gr\xfc\xdf"
                                                            "e.wml";
    {
        QFile file;
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        QCOMPARE(file.write(pageDocument(samplePage())), pageDocument(samplePage()).size());
    }
    // QTemporaryDir cannot remove it.
    const auto removeIt = qScopeGuard([&] { ::unlink(name.constData()); });
    // The arguments are built as main receives them, as bytes, and pass through programArguments
    // and parseCommandLine. This way the test covers the whole route from the raw bytes to the
    // string that openPage takes, not just openPage.
    QByteArray program("kelf");
    QByteArray argument = name;
    char *argv[] = {program.data(), argument.data(), nullptr};
    const CommandLine line = parseCommandLine(programArguments(2, argv));
    QVERIFY(line.action == CommandLine::Action::Start);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // If the file is refused, the test prints the refusal the window gave.
    QVERIFY2(w.wap->openPage(line.page), qPrintable(w.dialogs.calls.isEmpty() ? QString() : w.dialogs.calls[0].text));
    QCOMPARE(shownPage(*w.wap), describe(samplePage()));
    QTest::mouseClick(w.wap->Display(1), Qt::LeftButton);
    QTest::keyClick(w.wap->Display(1), Qt::Key_End);
    test::type(QStringLiteral("!"), w.wap.get());
    w.dialogs.answers = {true};
    // Alt+C asks the write question and writes as a click on Command13 does in the other tests, so
    // the keyboard route is covered here.
    QTest::keyClick(w.wap->focusWidget(), Qt::Key_C, Qt::AltModifier);
    QTRY_COMPARE(w.dialogs.count(ScriptedDialogs::Kind::Question), 1);
    // A failed write would have reported itself in a message, so none may have come.
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);

    // The same file has the edited page; no file of another name appeared.
    Page edited = samplePage();
    edited[1].text += QLatin1Char('!');
    QFile file;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QVERIFY(file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(file.readAll(), pageDocument(edited));
    // Qt's folder listing skips such a name; the system's does not.
    QStringList names;
    // The names are kept in hex so that bytes which are no valid text can still be compared and
    // printed.
    if (DIR *folder = ::opendir(QFile::encodeName(dir.path()).constData())) {
        while (const dirent *entry = ::readdir(folder))
            names << QString::fromLatin1(QByteArray(entry->d_name).toHex());
        ::closedir(folder);
    }
    // readdir promises no order, so the names are sorted before the comparison.
    names.sort();
    // "2e" and "2e2e" are the folder's own entries "." and "..". The third name becomes
    // 6772fcdf652e776d6c. A file under a converted name, or one left over from writing, would add
    // a fourth entry.
    QCOMPARE(names, (QStringList{"2e", "2e2e",
                                 QString::fromLatin1(QByteArray("gr\xfc\xdf"
                                                                "e.wml")
                                                         .toHex())}));
#endif
}

void OpenPageTest::dropOfANameThatIsNotUtf8Opens()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on POSIX systems only");
#else
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/gr\xfc\xdf"
                                                            "e.wml";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    // Held in a variable because the write below needs the pointer and the size of the same byte
    // array.
    const QByteArray page = pageDocument(samplePage());
    QCOMPARE(::write(fd, page.constData(), size_t(page.size())), ssize_t(page.size()));
    ::close(fd);
    const auto removeIt = qScopeGuard([&] { ::unlink(name.constData()); });

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // As a file manager offers it: the name's bytes percent-encoded.
    std::unique_ptr<QMimeData> data(files({QUrl::fromEncoded("file://" + name.toPercentEncoding("/"))}));
    // Asks first, without a drop, whether the window would take this data and under which name. A
    // failure here points at reading the URL, one further down at the drop or the opening.
    const std::optional<QString> dropped = Wap::droppedPage(data.get());
    QVERIFY2(dropped, qPrintable(data->urls().value(0).toString()));
    // The name as a string must turn back into exactly the bytes on disk. An empty optional, for a
    // string that cannot be turned back, would fail the comparison as well.
    QCOMPARE(encodeFileName(*dropped), std::optional<QByteArray>(name));
    QCOMPARE(dropCopy(w.wap.get(), data.get()), QString());
    // Waited for, so that the test does not depend on the page being opened before the drop event
    // returns.
    QTRY_COMPARE(shownPage(*w.wap), describe(samplePage()));
    // Nothing was typed into this window, so the page is replaced without a question.
    QCOMPARE(w.dialogs.calls.size(), 0);
    QCOMPARE(encodeFileName(w.wap->Text1()->text()), std::optional<QByteArray>(name));

    // Written back whole under the same name.
    QTest::mouseClick(w.wap->Display(1), Qt::LeftButton);
    QTest::keyClick(w.wap->Display(1), Qt::Key_End);
    test::type(QStringLiteral("!"), w.wap.get());
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
    Page edited = samplePage();
    edited[1].text += QLatin1Char('!');
    QCOMPARE(readByName(name), pageDocument(edited));
#endif
}

void OpenPageTest::dropOpensOneLocalWmlFile_data()
{
    QTest::addColumn<DropTarget>("target");
    QTest::addColumn<QString>("fileName");
    // The conversion to DropTarget is spelled out because the column takes that exact type. The
    // lambdas below also name QWidget * as their result: without it, one that returns a line edit
    // would have a different signature and would not convert.
    QTest::newRow("window surface") << DropTarget(&surface) << "seite.wml";
    QTest::newRow("display line") << DropTarget([](Wap &w) -> QWidget * { return w.Display(2); }) << "seite.wml";
    QTest::newRow("path box") << DropTarget([](Wap &w) -> QWidget * { return w.Text1(); }) << "seite.wml";
    QTest::newRow("a button") << DropTarget([](Wap &w) -> QWidget * { return w.button(Button::Command13); })
                              << "seite.wml";
    // The capital suffix has to be taken like the small one; this row tests it together with a
    // control that is a picture.
    QTest::newRow("the phone picture, upper-case suffix")
        << DropTarget([](Wap &w) -> QWidget * { return w.Image1(); }) << "SEITE.WML";
}

void OpenPageTest::dropOpensOneLocalWmlFile()
{
    QFETCH(DropTarget, target);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    test::writeFile(path, pageDocument(samplePage()));
    // Kept to show at the end that the drop copied from the file and changed nothing in it.
    const QByteArray before = test::readFile(path);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    typeOwnPage(w);
    QWidget *widget = target(*w.wap);
    QVERIFY(widget);
    // The event goes to the control itself, with a position in that control's own coordinates, as
    // Qt delivers it when the pointer is over it.
    const QPoint at = widget->rect().center();
    std::unique_ptr<QMimeData> data(files({QUrl::fromLocalFile(path)}));
    w.dialogs.answers = {true}; // replace the typed page

    // A file manager offers copy and move, and proposes move (as with Shift
    // held); the window takes a copy only, or the file manager would delete
    // the file once it is dropped.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    // The proposal is set to move by hand, so that the check after it proves the window switched
    // it to copy and did not merely find copy there. The move and drop events repeat this, since
    // each one carries an action of its own.
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(widget, &enter);
    QVERIFY(enter.isAccepted());
    QCOMPARE(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    move.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(widget, &move);
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(widget, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);

    QTRY_COMPARE(shownPage(*w.wap), describe(samplePage()));
    QCOMPARE(w.wap->Text1()->text(), shown(path));
    // The drop may have landed on a button, the path box or the picture; the caret still has to go
    // to the first line.
    QTRY_COMPARE(w.wap->focusWidget(), w.wap->Display(0));
    // Exactly one dialog: the question about the typed page. A second would mean that the drop was
    // handled twice, once by the control and once by the window.
    QCOMPARE(w.dialogs.calls.size(), 1);
    QCOMPARE(w.dialogs.calls[0].text, QStringLiteral("Die Seite ist noch nicht geschrieben. Trotzdem ersetzen?"));
    QCOMPARE(test::readFile(path), before);
}

void OpenPageTest::replacingAnUnwrittenPageAsks_data()
{
    // The steps run in order before the page is opened. The answer matters just where a question
    // is due; rows without one give No, so an unexpected question would also keep the page from
    // opening.
    QTest::addColumn<QStringList>("steps"); // what the user did before opening
    QTest::addColumn<bool>("answer");       // Yes or No, where asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opens");
    QTest::newRow("untouched") << QStringList{} << false << false << true;
    QTest::newRow("typed, No") << QStringList{"type"} << false << true << false;
    QTest::newRow("typed, Yes") << QStringList{"type"} << true << true << true;
    QTest::newRow("typed and written") << QStringList{"type", "write"} << false << false << true;
    // The page is back to what it was, so it holds nothing to lose. This row fails if the window
    // merely notes that something was typed instead of looking at the content.
    QTest::newRow("typed and cleared again") << QStringList{"type", "clear"} << false << false << true;
    QTest::newRow("only formatted, No") << QStringList{"format"} << false << true << false;
    QTest::newRow("an opened page, untouched") << QStringList{"open"} << false << false << true;
    QTest::newRow("an opened page, edited, No") << QStringList{"open", "type"} << false << true << false;
    // Writing settles the page as it was at that moment; one more edit makes the question due
    // again.
    QTest::newRow("written, then edited, No") << QStringList{"type", "write", "type"} << false << true << false;
}

void OpenPageTest::replacingAnUnwrittenPageAsks()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, pageDocument(samplePage()));

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    for (const QString &step : steps) {
        if (step == QLatin1String("open")) {
            Page other;
            other[0].text = QStringLiteral("Andere");
            const QString otherPath = dir.filePath(QStringLiteral("andere.wml"));
            test::writeFile(otherPath, pageDocument(other));
            // In these rows "open" comes first, on an untouched window, so this opening needs no
            // answer.
            QVERIFY(w.wap->openPage(otherPath));
        } else if (step == QLatin1String("type")) {
            QTest::mouseClick(w.wap->Display(2), Qt::LeftButton);
            test::type(QStringLiteral("Neu"), w.wap.get());
        } else if (step == QLatin1String("clear")) {
            // Three strokes, one for each letter of the "Neu" typed by the step before. If that
            // word changes, this count has to follow.
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(w.wap->Display(2), Qt::Key_Backspace);
        } else if (step == QLatin1String("format")) {
            QTest::mouseClick(w.wap->button(Button::Command1), Qt::LeftButton);
            QTest::mouseDClick(w.wap->Display(3), Qt::LeftButton);
            QVERIFY(w.wap->Display(3)->font().bold());
        } else if (step == QLatin1String("write")) {
            const QString written = dir.filePath(QStringLiteral("eigene.wml"));
            // The page is written to a file other than the one opened later, so that the write
            // does not change what the test opens.
            w.wap->Text1()->setText(written);
            w.dialogs.answers = {true};
            QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
            QVERIFY(QFileInfo::exists(written));
        }
    }
    // Taken after the steps: this is the state that a No must leave as it is.
    const QString pageBefore = shownPage(*w.wap);
    const QString pathBefore = w.wap->Text1()->text();
    // The write step leaves its own question in the record. Without clearing it, the count below
    // would include it.
    w.dialogs.calls.clear();
    w.dialogs.answers = {answer};

    QCOMPARE(w.wap->openPage(path), opens);
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Question), asked ? 1 : 0);
    if (asked) {
        const ScriptedDialogs::Call &question = w.dialogs.calls.constFirst();
        QCOMPARE(question.text, QStringLiteral("Die Seite ist noch nicht geschrieben. Trotzdem ersetzen?"));
        QCOMPARE(question.title, QStringLiteral("Sicherheitsfrage"));
        // No is the default, so confirming the box in haste keeps the page.
        QCOMPARE(question.byDefault, Dialogs::Answer::No);
    }
    if (opens) {
        QCOMPARE(shownPage(*w.wap), describe(samplePage()));
        QCOMPARE(w.wap->Text1()->text(), shown(path));
    } else {
        QCOMPARE(shownPage(*w.wap), pageBefore);
        QCOMPARE(w.wap->Text1()->text(), pathBefore);
    }
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
}

void OpenPageTest::aPageIsWrittenOnlyWhenItIsInTheFile_data()
{
    QTest::addColumn<QString>("outcome"); // of the write before
    QTest::addColumn<QString>("then");    // what the user does next
    QTest::addColumn<bool>("asked");
    for (const char *then : {"close", "open", "drop"}) {
        // Both outcomes show a message to the user, yet they differ in what counts here: after the
        // first the page is in no file, after the second it is. The loop makes a row of each
        // outcome with closing, opening and dropping, six in all.
        QTest::newRow(QByteArray("not written, then ") + then) << "not written" << then << true;
        QTest::newRow(QByteArray("folder not synced, then ") + then) << "folder not synced" << then << false;
    }
}

// After a write that failed, the page on screen is in no file and the
// window still asks before it goes; a write whose folder could not be
// synced put the page into the file, so the window does not ask.
void OpenPageTest::aPageIsWrittenOnlyWhenItIsInTheFile()
{
    QFETCH(QString, outcome);
    QFETCH(QString, then);
    QFETCH(bool, asked);
    const bool notSynced = outcome == QLatin1String("folder not synced");
#ifdef FAULT_SHIM
    // The folder's sync fails only under the fault shim: this row runs
    // again in a process of its own that has it.
    if (notSynced && qEnvironmentVariableIsEmpty("KELF_FAIL_FOLDER_SYNC")) {
        // The library has to be loaded when a process starts, so it cannot be added to this one.
        // The child has KELF_FAIL_FOLDER_SYNC set, skips this branch and does the real work, which
        // also keeps it from starting yet another child.
        QProcess self;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_SHIM));
        // The variable carries the number of the error that the sync is to report.
        env.insert(QStringLiteral("KELF_FAIL_FOLDER_SYNC"), QString::number(EIO));
        // A sanitizer build wants its runtime first; the library needs none.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
        self.setProcessEnvironment(env);
        self.setProcessChannelMode(QProcess::MergedChannels);
        // Test name, colon and row tag select this one row in the child, so it does not run the
        // rest of the tests.
        self.start(QCoreApplication::applicationFilePath(), {QStringLiteral("aPageIsWrittenOnlyWhenItIsInTheFile:") +
                                                             QString::fromUtf8(QTest::currentDataTag())});
        QVERIFY(self.waitForFinished(60000));
        const QByteArray output = self.readAll();
        QVERIFY2(self.exitStatus() == QProcess::NormalExit && self.exitCode() == 0, output.constData());
        // The three are the framework's own start and end steps and the one row. An exit status of
        // 0 alone would also come from a child that skipped the row.
        QVERIFY2(output.contains("Totals: 3 passed, 0 failed"), output.constData());
        // The child has checked everything for this row. Going on here, where the sync works,
        // would miss the expected message.
        return;
    }
#else
    if (notSynced)
        QSKIP("the folder's sync fails only under the fault shim");
#endif
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("andere.wml"));
    test::writeFile(other, pageDocument(samplePage()));
    // The folder "fehlt" is never made, so a write into it has to fail. The other path lies in the
    // test's own folder, where the write succeeds up to the sync.
    const QString path =
        notSynced ? dir.filePath(QStringLiteral("seite.wml")) : dir.filePath(QStringLiteral("fehlt/seite.wml"));

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::mouseClick(w.wap->Display(1), Qt::LeftButton);
    test::type(QStringLiteral("Neu"), w.wap.get());
    w.wap->Text1()->setText(path);
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    // One question before the write and one message after it, in both outcomes. The start of the
    // message tells the two apart.
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Question), 1);
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 1);
    QVERIFY2(w.dialogs.calls.constLast().text.startsWith(notSynced ? kWrittenFolderNotSynced : kWriteFailed),
             qPrintable(w.dialogs.calls.constLast().text));
    Page typed;
    typed[1].text = QStringLiteral("Neu");
    // The crux of the difference: despite its message, the unsynced write left the complete page
    // in the file, while the failed one left no file.
    if (notSynced)
        QCOMPARE(test::readFile(path), pageDocument(typed));
    else
        QVERIFY(!QFileInfo::exists(path));
    const QString page = shownPage(*w.wap);

    w.dialogs.calls.clear();
    // No to whatever comes next. Where a question is due the page therefore stays; where none is
    // due the answer goes unused.
    w.dialogs.answers = {false};
    if (then == QLatin1String("close")) {
        // Closing the native window takes the route of the title bar's button. After the No the
        // window is still visible; without a question it is gone at once.
        w.wap->windowHandle()->close();
        QCOMPARE(w.wap->isVisible(), asked);
    } else if (then == QLatin1String("open")) {
        QCOMPARE(w.wap->openPage(other), !asked);
    } else {
        std::unique_ptr<QMimeData> data(files({QUrl::fromLocalFile(other)}));
        // The drop is accepted in both cases. Whether the page may be replaced is decided after
        // that, so the outcome is waited for below.
        QCOMPARE(dropCopy(w.wap.get(), data.get()), QString());
        if (asked)
            QTRY_COMPARE(w.dialogs.calls.size(), 1);
        else
            QTRY_COMPARE(shownPage(*w.wap), describe(samplePage()));
    }
    // Checked again after the wait, which ends at the first match: it shows that the unasked case
    // brought no dialog at all.
    QCOMPARE(w.dialogs.calls.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(w.dialogs.calls[0].kind, ScriptedDialogs::Kind::Question);
        QCOMPARE(w.dialogs.calls[0].text, then == QLatin1String("close") ? kCloseQuestion : kReplaceQuestion);
        QCOMPARE(shownPage(*w.wap), page);
    }
}

void OpenPageTest::dragOfOtherThingsIsRefused_data()
{
    QTest::addColumn<DropTarget>("target");
    QTest::addColumn<QStringList>("urls"); // "local:" names a file in the test's folder
    QTest::addColumn<int>("actions");
    // Copy is among the actions in the first four rows, so they are refused for what is dragged
    // and not for the action.
    const int copyOrMove = int(Qt::CopyAction | Qt::MoveAction);
    const std::pair<QByteArray, DropTarget> targets[] = {
        {"Wap", &surface},
        {"Display(1)", [](Wap &w) -> QWidget * { return w.Display(1); }},
    };
    for (const auto &[t, target] : targets) {
        QTest::newRow(t + ": two files") << target << QStringList{"local:a.wml", "local:b.wml"} << copyOrMove;
        QTest::newRow(t + ": a remote file") << target << QStringList{"https://example.org/seite.wml"} << copyOrMove;
        QTest::newRow(t + ": a text file") << target << QStringList{"local:seite.txt"} << copyOrMove;
        // A file called "wml" ends in the right letters but has no dot and so no suffix.
        QTest::newRow(t + ": no suffix") << target << QStringList{"local:wml"} << copyOrMove;
        // The file itself would be taken. It is refused because a copy is not on offer, and taking
        // a move would let the file manager delete it.
        QTest::newRow(t + ": move only") << target << QStringList{"local:a.wml"} << int(Qt::MoveAction);
    }
}

void OpenPageTest::dragOfOtherThingsIsRefused()
{
    QFETCH(DropTarget, target);
    QFETCH(QStringList, urls);
    QFETCH(int, actions);
    QTemporaryDir dir;
    QList<QUrl> list;
    for (const QString &u : urls) {
        if (u.startsWith(QLatin1String("local:"))) {
            // Six is the length of "local:", so "local:a.wml" becomes "a.wml" in the test's
            // folder. The file gets a valid page, so that a refusal cannot come from its content.
            const QString path = dir.filePath(u.mid(6));
            test::writeFile(path, pageDocument(samplePage()));
            list << QUrl::fromLocalFile(path);
        } else {
            list << QUrl(u);
        }
    }

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    typeOwnPage(w);
    const QString page = shownPage(*w.wap);
    QWidget *widget = target(*w.wap);
    const QPoint at = widget->rect().center();
    std::unique_ptr<QMimeData> data(files(list));

    // The table holds the actions as a number, which is turned back into Qt's flags here.
    QDragEnterEvent enter(at, Qt::DropActions(actions), data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QVERIFY(!enter.isAccepted());
    // Even a drop that comes regardless opens nothing and types nothing.
    QDropEvent drop(at, Qt::DropActions(actions), data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    QVERIFY(!drop.isAccepted());
    // Gives an opening that was merely put off by the drop the chance to run, so that it would be
    // seen in the checks below.
    QCoreApplication::processEvents();
    QCOMPARE(shownPage(*w.wap), page);
    QCOMPARE(w.wap->Text1()->text(), QStringLiteral("/home/anna/eigene.wml"));
    // The typed page is unwritten, so even the start of an opening would have brought up a
    // question here.
    QVERIFY(w.dialogs.calls.isEmpty());
}

void OpenPageTest::textDragStillReachesALine()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // Lives on the stack, as the events just point to it. It has text but no URLs, which sets it
    // apart from what a file manager offers.
    QMimeData data;
    data.setText(QStringLiteral("Hallo"));
    QLineEdit *line = w.wap->Display(2);
    const QPoint at = line->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(line, &drop);
    // The line took the text itself. The window's watch over file drags on its controls has to let
    // other drags through, or dragging text between lines would stop working.
    QCOMPARE(line->text(), QStringLiteral("Hallo"));
}

void OpenPageTest::commandLine_data()
{
    using Action = CommandLine::Action;
    // The page column is empty wherever no page is to be opened, which covers the mistakes, help
    // and version as well as a start without arguments.
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("page");
    QTest::newRow("nothing") << QStringList{} << Action::Start << QString();
    QTest::newRow("one page") << QStringList{"seite.wml"} << Action::Start << "seite.wml";
    QTest::newRow("a path with blanks") << QStringList{"/home/a/meine seite.wml"} << Action::Start
                                        << "/home/a/meine seite.wml";
    QTest::newRow("two pages") << QStringList{"a.wml", "b.wml"} << Action::Mistake << QString();
    QTest::newRow("an option") << QStringList{"--foo"} << Action::Mistake << QString();
    QTest::newRow("an option after the page") << QStringList{"a.wml", "-x"} << Action::Mistake << QString();
    QTest::newRow("a lone dash") << QStringList{"-"} << Action::Mistake << QString();
    // After "--" an argument is a name even if it begins with a dash. Without that there would be
    // no way to open such a file by its bare name.
    QTest::newRow("a name with a dash after --") << QStringList{"--", "-seite.wml"} << Action::Start << "-seite.wml";
    QTest::newRow("two after --") << QStringList{"--", "a", "b"} << Action::Mistake << QString();
    QTest::newRow("--help") << QStringList{"--help"} << Action::Help << QString();
    // Help is found although the mistakes stand before it, so the arguments are not judged one by
    // one with a stop at the first mistake.
    QTest::newRow("-h among mistakes") << QStringList{"a", "b", "--foo", "-h"} << Action::Help << QString();
    QTest::newRow("--version") << QStringList{"--version"} << Action::Version << QString();
    QTest::newRow("-V after a page") << QStringList{"seite.wml", "-V"} << Action::Version << QString();
    // The counterpart to the rows above: behind "--" even --help is just the name of a page.
    QTest::newRow("--help after -- is a page") << QStringList{"--", "--help"} << Action::Start << "--help";
    QTest::newRow("-v is not the version") << QStringList{"-v"} << Action::Mistake << QString();
    // Qt takes its own options, with their values, before KELF sees the rest.
    QTest::newRow("Qt's options and a page")
        << QStringList{"-platform", "offscreen", "-style", "fusion", "seite.wml"} << Action::Start << "seite.wml";
    // Shows the forms that have to be told apart: "--style" takes the next argument as its value,
    // "-style=fusion" brings its own, and "-reverse" has none. Were one misread, "fusion" or
    // "seite.wml" would end up in the wrong role.
    QTest::newRow("Qt's options with two dashes or =")
        << QStringList{"--style", "fusion", "-style=fusion", "-reverse", "seite.wml"} << Action::Start << "seite.wml";
    // "a.qss" and "Titel" look like pages but belong to the options before them. Counted as pages,
    // they would make three and turn the line into a mistake.
    QTest::newRow("a Qt option's value that looks like a page")
        << QStringList{"-stylesheet", "a.qss", "-qwindowtitle", "Titel", "b.wml"} << Action::Start << "b.wml";
    QTest::newRow("a Qt option without its value")
        << QStringList{"seite.wml", "-style"} << Action::Mistake << QString();
}

void OpenPageTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, page);
    // The parser expects the program's name first, as main receives it, and does not count it as a
    // page.
    const CommandLine line = parseCommandLine(QStringList{"kelf"} + arguments);
    QCOMPARE(line.action, action);
    QCOMPARE(line.page, page);
}

void OpenPageTest::startUpOpensTheGivenFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, pageDocument(samplePage()));
    // A name relative to the working folder ends up in Text1 in full.
    const QString before = QDir::currentPath();
    // The working folder belongs to the whole process. It is put back right after the start,
    // before the first check that could leave the function early.
    QVERIFY(QDir::setCurrent(dir.path()));
    // A refusal would be a real box, waiting for an answer: take it away.
    BoxAnswerer boxes;
    // The result holds the window and has to stay alive for the checks; it goes away at the end of
    // the test.
    const auto program = startProgram(*qApp, QStringLiteral("seite.wml"));
    QDir::setCurrent(before);
    // Neither a refusal nor a question may have come up. The list would show the text of the box
    // that did.
    QCOMPARE(boxes.texts, QStringList{});
    QVERIFY(test::waitForActive(&program->wap));
    QCOMPARE(shownPage(program->wap), describe(samplePage()));
    // The working folder has changed back by now, so the full path must have been formed while the
    // program started.
    QCOMPARE(program->wap.Text1()->text(), shown(path));
    QTRY_COMPARE(QApplication::focusWidget(), program->wap.Display(0));
}

void OpenPageTest::startUpOpensANameThatIsNotUtf8_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QByteArray>("folderName");
    QTest::newRow("absolute path") << false << QByteArray("Seiten");
    QTest::newRow("name in the working folder") << true << QByteArray("Seiten");
    // Here the escape needs no split literal, because the "r" after \xfc is not a hex digit.
    QTest::newRow("absolute, folder not UTF-8 either") << false << QByteArray("Entw\xfcrfe");
    QTest::newRow("working folder not UTF-8 either") << true << QByteArray("Entw\xfcrfe");
}

void OpenPageTest::startUpOpensANameThatIsNotUtf8()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on POSIX systems only");
#else
    QFETCH(bool, relative);
    QFETCH(QByteArray, folderName);
    // "größe.wml" as a Latin-1 system names it.
    QTemporaryDir dir;
    // Both parts are joined as bytes. Passing the folder's name through a QString could already
    // change it.
    const QByteArray folder = QFile::encodeName(dir.path()) + '/' + folderName;
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    const QByteArray name = folder + "/gr\xfc\xdf"
                                     "e.wml";
    QVERIFY(writeByName(name, pageDocument(samplePage())));
    // QTemporaryDir cannot remove these names itself. The file goes first, since rmdir removes
    // empty folders only.
    const auto removeIt = qScopeGuard([&] {
        ::unlink(name.constData());
        ::rmdir(folder.constData());
    });
    QByteArray programName("kelf");
    // The relative row hands over just the file's name, so the program has to add the working
    // folder's bytes on its own.
    QByteArray argument = relative ? QByteArray("gr\xfc\xdf"
                                                "e.wml")
                                   : name;
    char *argv[] = {programName.data(), argument.data(), nullptr};
    const CommandLine line = parseCommandLine(programArguments(2, argv));
    QVERIFY(line.action == CommandLine::Action::Start);

    const QString before = QDir::currentPath();
    // The system's call, since the folder's name may not be UTF-8. The way back at the end can use
    // Qt, as it goes to an ordinary path.
    QCOMPARE(::chdir(folder.constData()), 0);
    BoxAnswerer boxes;
    const auto program = startProgram(*qApp, line.page);
    QDir::setCurrent(before);
    QCOMPARE(boxes.texts, QStringList{});
    QVERIFY(test::waitForActive(&program->wap));
    QCOMPARE(shownPage(program->wap), describe(samplePage()));
    // The path box must give back the full name in its original bytes, in the relative rows too,
    // where part of it came from the working folder.
    QCOMPARE(encodeFileName(program->wap.Text1()->text()), std::optional<QByteArray>(name));

    // Written back under its own name, edited: not the empty page of a new file.
    QTest::mouseClick(program->wap.Display(1), Qt::LeftButton);
    QTest::keyClick(program->wap.Display(1), Qt::Key_End);
    test::type(QStringLiteral("!"), &program->wap);
    QTest::mouseClick(program->wap.button(Button::Command13), Qt::LeftButton);
    // The single box is the question before writing, which the answerer met with Yes. An extra
    // text would be a refusal at the start or a failed write.
    QCOMPARE(boxes.texts, QStringList{kWriteQuestion});
    Page edited = samplePage();
    edited[1].text += QLatin1Char('!');
    // Read by the name's bytes. Had the name been changed on the way, the program could have
    // started with an empty page under a new name, and this file would lack the edit.
    QCOMPARE(readByName(name), pageDocument(edited));
#endif
}

void OpenPageTest::programReadsANameThatIsNotUtf8()
{
#if !defined(Q_OS_UNIX) || !defined(FAULT_SHIM)
    QSKIP("needs a preloaded library and names that are bytes");
#else
    // The program itself, given the name's bytes on its command line, reads
    // that file whole. It keeps running afterwards and is ended here.
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/gr\xfc\xdf"
                                                            "e.wml";
    const QByteArray page = pageDocument(samplePage());
    QVERIFY(writeByName(name, page));
    const auto removeIt = qScopeGuard([&] { ::unlink(name.constData()); });
    // The preloaded library writes the reads here, named through KELF_READ_LOG. The program shows
    // nothing of the page on its output, so this is how the test learns what it read.
    const QString log = dir.filePath(QStringLiteral("reads.log"));

    // A sanitizer build wants its runtime first; the library needs none.
    QByteArrayList environment{"QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" FAULT_SHIM,
                               "KELF_READ_LOG=" + QFile::encodeName(log), "ASAN_OPTIONS=verify_asan_link_order=0"};
    // Copies the rest of the test's environment but leaves out the names set above: with two
    // entries of one name it would be open which one the program sees. The display variables are
    // dropped so that it cannot reach a real screen.
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!entry.startsWith("DISPLAY=") && !entry.startsWith("WAYLAND_") && !entry.startsWith("QT_QPA_PLATFORM=") &&
            !entry.startsWith("LD_PRELOAD=") && !entry.startsWith("KELF_") && !entry.startsWith("ASAN_OPTIONS="))
            environment << entry;
    }
    // The pointers lead into the byte arrays of the list above, so the list must not change from
    // here until the program is started.
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // posix_spawn passes the name on as it is. QProcess takes its arguments as QString, which
    // these bytes would have to survive first.
    QByteArray binary(KELF_BINARY);
    QByteArray argument = name;
    char *argv[] = {binary.data(), argument.data(), nullptr};
    pid_t pid = 0;
    QCOMPARE(::posix_spawn(&pid, binary.constData(), nullptr, nullptr, argv, envp.data()), 0);
    // The program would run on in its window. It is killed and then waited for, so that no zombie
    // process is left behind.
    const auto endIt = qScopeGuard([&] {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    });
    // The log line looked for: the name's bytes in hex, a blank and the number of bytes read. For
    // a file "/a" of 300 bytes that would be "2f61 300". The full size shows that the file was
    // read whole.
    const QByteArray wanted = name.toHex() + ' ' + QByteArray::number(page.size());
    QByteArray reads;
    QDeadlineTimer deadline(30000);
    // Compared line by line and not as a substring, so that a size of 300 is not found in a line
    // that says 3000.
    while (!reads.split('\n').contains(wanted) && !deadline.hasExpired()) {
        int status = 0;
        // With WNOHANG a result of 0 means that the program is still running. If it ended early
        // the test fails at once instead of waiting out the deadline.
        QCOMPARE(::waitpid(pid, &status, WNOHANG), 0); // still running
        QTest::qWait(50);
        reads = test::readFile(log);
    }
    QVERIFY2(reads.split('\n').contains(wanted), reads.constData());
#endif
}

namespace {

// Runs the program itself, on the offscreen platform or with no display at all.
struct ProgramRun {
    // The defaults describe a run that did not come to a proper end; a status of -1 also stands
    // for a crash, as the program's own statuses are 0, 1 and 2.
    bool finished = false;
    int status = -1;
    QString out, err;
};

// environment: "NAME=value" entries set besides.
ProgramRun runProgram(const QStringList &arguments, bool display, const QStringList &environment = {})
{
    QProcess kelf;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The test may itself run in a desktop session. Without this the program would inherit that
    // display and open a window on it.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(variable));
    if (display)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Applied last, so that a test can bring back a variable removed above or replace the
    // offscreen platform.
    env = withEntries(env, environment);
    kelf.setProcessEnvironment(env);
    kelf.start(QStringLiteral(KELF_BINARY), arguments);
    ProgramRun run;
    // A program that opened a window or a box instead of ending would block here, so it is stopped
    // after 30 seconds and reported as not finished.
    run.finished = kelf.waitForFinished(30000);
    if (!run.finished)
        kelf.kill();
    run.status = kelf.exitStatus() == QProcess::NormalExit ? kelf.exitCode() : -1;
#ifdef Q_OS_WIN
    // Into a pipe KELF writes UTF-8, not the ANSI code page, which lacks „“.
    run.out = QString::fromUtf8(kelf.readAllStandardOutput());
    run.err = QString::fromUtf8(kelf.readAllStandardError());
#else
    run.out = QString::fromLocal8Bit(kelf.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(kelf.readAllStandardError());
#endif
    return run;
}

} // namespace

void OpenPageTest::startUpWithANewFile()
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // A refusal would be a real box, waiting for an answer: take it away.
    QString refusal;
    // Fires inside the box's own event loop, like BoxAnswerer, and keeps the text so that the
    // check below can print why the file was refused.
    QTimer watchdog;
    connect(&watchdog, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            refusal = box->text();
            box->reject();
        }
    });
    watchdog.start(50);
    const auto program = startProgram(*qApp, QStringLiteral("neu.wml"));
    watchdog.stop();
    QDir::setCurrent(before);
    QCOMPARE(refusal, QString());
    QVERIFY(test::waitForActive(&program->wap));
    // The file does not exist, which on the command line means a new page and not an error: the
    // window starts empty with the path already filled in.
    QVERIFY(program->wap.page().snapshot() == Page{});
    QCOMPARE(program->wap.Text1()->text(), shown(dir.filePath(QStringLiteral("neu.wml"))));
    QVERIFY(QFileInfo(program->wap.Text1()->text()).isAbsolute());
    // Starting with a new name leaves the folder empty; the file comes into being when the user
    // writes.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList{});
}

void OpenPageTest::commandLineFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");   // in the test's folder
    QTest::addColumn<QString>("reason"); // empty: taken
    QTest::newRow("a new file") << "new"
                                << "neu.wml" << QString();
    // The command line takes a name without the .wml suffix, unlike a drop, where such a file is
    // refused.
    QTest::newRow("a new file without suffix") << "new"
                                               << "neu" << QString();
    QTest::newRow("an existing page") << "page"
                                      << "seite.wml" << QString();
    // A new file is accepted if its folder exists. Here the folder is missing, so a later write
    // could not succeed, and the name is refused at the start.
    QTest::newRow("a missing folder") << "new"
                                      << "fehlt/neu.wml"
                                      << "Sie ist nicht vorhanden.";
    QTest::newRow("a file as folder") << "new"
                                      << "seite.wml/neu.wml"
                                      << "Sie ist nicht vorhanden.";
#ifdef Q_OS_UNIX
    // The path is taken by a link although nothing can be read through it. It has to be refused
    // and not treated as a free name.
    QTest::newRow("a link that points nowhere") << "dangling"
                                                << "link.wml"
                                                << "Sie ist nicht vorhanden.";
#endif
}

void OpenPageTest::commandLineFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Made in all rows, as one of them opens it and another uses it as if it were a folder.
    test::writeFile(dir.filePath(QStringLiteral("seite.wml")), pageDocument(samplePage()));
    const QString path = dir.filePath(name);
#ifdef Q_OS_UNIX
    if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nirgends.wml")), path));
#endif
    const QStringList before = folderState(dir.path());

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    const bool taken = w.wap->startWith(path);
    QCOMPARE(taken, reason.isEmpty());
    if (!taken) {
        QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 1);
        QCOMPARE(w.dialogs.calls[0].text,
                 QStringLiteral("Die Datei „") + shown(path) + QStringLiteral("“ kann KELF nicht anzeigen: ") + reason);
        // After a refusal the path box keeps its default, so that a later write does not go to the
        // refused name.
        QCOMPARE(w.wap->Text1()->text(), test::homeIndexPath());
        QCOMPARE(folderState(dir.path()), before);
        return;
    }
    QVERIFY(w.dialogs.calls.isEmpty());
    QCOMPARE(w.wap->Text1()->text(), shown(path));
    // An existing file brings its page, a new one an empty page.
    QVERIFY(w.wap->page().snapshot() == (kind == QLatin1String("page") ? samplePage() : Page{}));
    QCOMPARE(folderState(dir.path()), before); // nothing made before Schreiben
    // The remaining steps are for files that do not exist yet; the existing page has been checked
    // by now.
    if (kind != QLatin1String("new"))
        return;
    // Schreiben makes the new file with the page typed into it.
    QTest::mouseClick(w.wap->Display(0), Qt::LeftButton);
    test::type(QStringLiteral("Neu"), w.wap.get());
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    Page typed;
    typed[0].text = QStringLiteral("Neu");
    QCOMPARE(test::readFile(path), pageDocument(typed));
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
}

void OpenPageTest::programRefusesAMistakenCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QString>("mistake"); // the first line on stderr
    const QString second = QStringLiteral("kelf: nur eine DATEI lässt sich öffnen, „%1“ ist die zweite");
    const QString unknown = QStringLiteral("kelf: unbekannte Option „%1“");
    // The mistakes have to be reported in the same way with and without a display, so the command
    // line must be judged before the search for one.
    for (const bool display : {true, false}) {
        const QByteArray where = display ? "offscreen: " : "no display: ";
        QTest::newRow(where + "two paths") << QStringList{"a.wml", "b.wml"} << display << second.arg("b.wml");
        // The second path is named even if more follow, so the message does not depend on how many
        // there are.
        QTest::newRow(where + "three paths") << QStringList{"a", "b", "c"} << display << second.arg("b");
        QTest::newRow(where + "an option of its own") << QStringList{"--bogus"} << display << unknown.arg("--bogus");
        // Qt takes its own options; what is left is still checked.
        QTest::newRow(where + "Qt's options, then two paths")
            << QStringList{"-platform", "offscreen", "-style", "fusion", "a", "b"} << display << second.arg("b");
        QTest::newRow(where + "Qt's option, then an unknown one")
            << QStringList{"-style", "fusion", "--foo"} << display << unknown.arg("--foo");
        // The option is named because it comes first, although the two paths are a mistake of
        // their own.
        QTest::newRow(where + "the first mistake is named")
            << QStringList{"-x", "a", "b"} << display << unknown.arg("-x");
        QTest::newRow(where + "a Qt option without its value")
            << QStringList{"seite.wml", "-style"} << display << "kelf: der Option „-style“ fehlt ihr Wert";
        // Windows' argv holds only what the ANSI code page can.
        QTest::newRow(where + "a name beyond the ANSI code page")
            << QStringList{"a.wml", "Доклад.wml"} << display << second.arg("Доклад.wml");
        // The line end appears as a backslash and an n, so that the message stays on one line and
        // an argument cannot add lines of its own to the output.
        QTest::newRow(where + "a line end in the option")
            << QStringList{"--a\nb"} << display << "kelf: unbekannte Option „--a\\nb“";
    }
}

void OpenPageTest::programRefusesAMistakenCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, display);
    QFETCH(QString, mistake);
    const ProgramRun run = runProgram(arguments, display);
    QVERIFY2(run.finished, "the program did not end");
    // Status 2 stands for a mistake in the command line; a missing display gives 1, and help and
    // version give 0.
    QCOMPARE(run.status, 2);
    // Compared in full: exactly two lines, the mistake and the hint, and nothing from Qt among
    // them.
    QCOMPARE(run.err, mistake + QStringLiteral("\n„kelf --help“ zeigt mehr.\n"));
    QCOMPARE(run.out, QString());
}

void OpenPageTest::programAnswersHelpAndVersion_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine");
    for (const char *help : {"--help", "-h"})
        QTest::newRow(help) << QStringList{help} << "Aufruf: kelf [DATEI]";
    // The two paths would be a mistake on their own; the request for help still wins and the
    // status stays 0.
    QTest::newRow("--help with a mistake") << QStringList{"a", "b", "--help"} << "Aufruf: kelf [DATEI]";
    for (const char *version : {"--version", "-V"})
        QTest::newRow(version) << QStringList{version} << "kelf " KELF_VERSION;
}

void OpenPageTest::programAnswersHelpAndVersion()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    // As in a terminal over ssh or a build chroot: no display at all.
    const ProgramRun run = runProgram(arguments, false);
    QVERIFY2(run.finished, "the program did not end");
    QCOMPARE(run.status, 0);
    // The lack of a display must not be mentioned, as neither answer needs one.
    QCOMPARE(run.err, QString());
    const QStringList lines = run.out.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), firstLine);
    QVERIFY(run.out.endsWith(QLatin1Char('\n')));
    if (firstLine.startsWith(QLatin1String("Aufruf"))) {
        QVERIFY2(run.out.contains(QLatin1String("DATEI ist eine WML-Seite")), qPrintable(run.out));
        QVERIFY2(run.out.contains(QLatin1String("--version")), qPrintable(run.out));
    } else {
        // The output is one line with a line end. Splitting it gives that line and an empty rest,
        // hence two.
        QCOMPARE(lines.size(), 2);
    }
}

// A console program would get a console window of its own beside KELF's
// when started from Explorer or the Start menu.
void OpenPageTest::programIsAWindowProgram()
{
#ifndef Q_OS_WIN
    QSKIP("subsystems are Windows'");
#else
    QFile program(QStringLiteral(KELF_BINARY));
    QVERIFY2(program.open(QIODevice::ReadOnly), qPrintable(program.errorString()));
    const QByteArray head = program.read(4096);
    // The four bytes at 0x3C end at 0x40, so the file has to be at least that long before they can
    // be read.
    QVERIFY(head.startsWith("MZ") && head.size() >= 0x40);
    // Tells where the PE signature begins. The value is checked against the bytes read before it
    // is used as a position.
    const quint32 pe = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    // The optional header follows the signature (4 bytes) and the file
    // header (20); its subsystem field is at 68 in PE32 and PE32+ alike.
    QVERIFY(pe + 24 + 70 <= quint32(head.size()));
    // The length is given because the literal contains zero bytes, at the first of which it would
    // otherwise end.
    QCOMPARE(head.mid(pe, 4), QByteArray("PE\0\0", 4));
    constexpr quint16 windowsGui = 2; // IMAGE_SUBSYSTEM_WINDOWS_GUI; the console's is 3
    // With the signature at 128, for example, the field is at 128 + 24 + 68 = 220 and takes two
    // bytes. The check above allows for them by adding 70 and not 68.
    QCOMPARE(qFromLittleEndian<quint16>(head.constData() + pe + 24 + 68), windowsGui);
#endif
}

void OpenPageTest::programAnswersInTheConsoleItWasStartedFrom_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("--version") << "--version"
                               << "kelf " KELF_VERSION;
    QTest::newRow("--help") << "--help"
                            << "Aufruf: kelf [DATEI]";
    QTest::newRow("a mistake") << "--bogus"
                               << "kelf: unbekannte Option „--bogus“";
}

// Started from a console without its handles, as from cmd.exe: the
// window program has no console of its own, attaches to the one it was
// started from and writes there in UTF-16, so that „“ show whatever the
// console's code page. The console shows the lines a pipe gets, each at
// the start of a row of its own, no empty row between them, and the cursor
// at the start of the row after them.
void OpenPageTest::programAnswersInTheConsoleItWasStartedFrom()
{
#ifndef Q_OS_WIN
    QSKIP("consoles are Windows'");
#else
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);
    // The same lines as a pipe gets them, as UTF-8.
    const ProgramRun piped = runProgram(QStringList{argument}, false);
    QVERIFY2(piped.finished, "the program did not end");
    // One of the two streams is empty, depending on the argument, so joining them gives the text
    // whichever it went to.
    const QString pipedText = piped.out + piped.err;
    QVERIFY2(pipedText.endsWith(QLatin1Char('\n')), qPrintable(pipedText));
    // The last line end is cut off first; otherwise the split would add an empty line that the
    // console does not show as a row.
    const QStringList expected = pipedText.chopped(1).split(QLatin1Char('\n'));
    QCOMPARE(expected.first(), firstLine);

    // The test's own console, or a new one where it has none.
    const bool own = ::AllocConsole();
    const auto leave = qScopeGuard([own] {
        if (own)
            ::FreeConsole();
    });
    // CONOUT$ is the console's screen itself, even where the test's own output goes to a file or a
    // pipe.
    const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    const auto closeIt = qScopeGuard([&] {
        if (screen != INVALID_HANDLE_VALUE)
            ::CloseHandle(screen);
    });
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    if (screen == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(screen, &buffer)) {
        // Seen with Wine 8: a program started without a terminal gets a
        // console without a screen buffer to open or read
        // (ERROR_INVALID_HANDLE); started in one, the same test reads it.
        // CTest's runs under Wine give it one (tests/wine_run.sh, through
        // script). Windows always has one.
        const DWORD error = ::GetLastError();
        const bool wine = ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
        QVERIFY2(wine, qPrintable(QStringLiteral("no console to read, error %1").arg(error)));
        QSKIP("Wine's console without a terminal has no screen buffer to read: run the test in one (script, Debian "
              "package bsdutils)");
    }
    // On a fresh line, as a shell's prompt leaves it; at the top where the
    // lines might not fit below, so that the buffer does not scroll.
    DWORD written = 0;
    QVERIFY(::WriteConsoleW(screen, L"\n", 1, &written, nullptr));
    QVERIFY(::GetConsoleScreenBufferInfo(screen, &buffer));
    const int width = buffer.dwSize.X;
    // Each expected line is compared with one row, so a narrow console that wraps lines would make
    // the comparison fail for no fault of the program.
    QVERIFY2(width >= 80, qPrintable(QString::number(width)));
    // With 25 rows, the cursor in row 20 and 5 lines to come, 20 + 5 + 2 = 27 does not fit. The
    // screen is then blanked and the cursor set to the top, since scrolling would move the rows
    // away from the numbers noted here.
    if (buffer.dwCursorPosition.Y + expected.size() + 2 >= buffer.dwSize.Y) {
        DWORD filled = 0;
        QVERIFY(
            ::FillConsoleOutputCharacterW(screen, L' ', DWORD(width) * DWORD(buffer.dwSize.Y), COORD{0, 0}, &filled));
        QVERIFY(::SetConsoleCursorPosition(screen, COORD{0, 0}));
        QVERIFY(::GetConsoleScreenBufferInfo(screen, &buffer));
    }
    QVERIFY2(buffer.dwCursorPosition.Y + expected.size() + 2 < buffer.dwSize.Y,
             qPrintable(QStringLiteral("%1 rows").arg(buffer.dwSize.Y)));
    // Noted right before the program starts: reading begins at this row.
    const COORD start = buffer.dwCursorPosition;
    QCOMPARE(start.X, SHORT(0));

    // The path is quoted because it may contain blanks. CreateProcessW may write into the command
    // line it is given, so this is a string of its own and not a constant.
    std::wstring command =
        L"\"" + QDir::toNativeSeparators(QStringLiteral(KELF_BINARY)).toStdWString() + L"\" " + argument.toStdWString();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // No handles are passed on and none are named in the start-up data, so the program has to find
    // the console by itself.
    QVERIFY(
        ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    ::CloseHandle(process.hThread);
    // Matters when the wait below times out: the test returns early there, and the program must
    // not run on. After a normal end the call has no effect.
    const auto endIt = qScopeGuard([&] {
        ::TerminateProcess(process.hProcess, 1);
        ::CloseHandle(process.hProcess);
    });
    QCOMPARE(::WaitForSingleObject(process.hProcess, 30000), DWORD(WAIT_OBJECT_0));
    DWORD status = 0;
    QVERIFY(::GetExitCodeProcess(process.hProcess, &status));
    // The way the text is put out must not change the status, so it is the same as with a pipe.
    QCOMPARE(int(status), piped.status);

    // Every row from the first to the cursor's.
    QVERIFY(::GetConsoleScreenBufferInfo(screen, &buffer));
    const COORD end = buffer.dwCursorPosition;
    QStringList shown;
    // The cursor's own row is left out: it is where a shell would write its next prompt and is
    // expected to be empty.
    for (SHORT row = start.Y; row < end.Y; ++row) {
        std::wstring cells(size_t(width), L' ');
        DWORD read = 0;
        QVERIFY(::ReadConsoleOutputCharacterW(screen, cells.data(), DWORD(width), COORD{0, row}, &read));
        QString text = QString::fromStdWString(cells.substr(0, read));
        // A row comes back filled up with blanks to the console's width, so they are removed
        // before the comparison.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        shown << text;
    }
    QCOMPARE(shown, expected);
    QCOMPARE(end.X, SHORT(0));
#endif
}

void OpenPageTest::programWithoutADisplaySaysSo()
{
#ifdef Q_OS_WIN
    QSKIP("Windows itself is the display: a program there always has one");
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    test::writeFile(path, pageDocument(samplePage()));
    // A page on the command line or a platform that itself needs a display must not change the
    // answer. The file exists, so the message cannot be about the page.
    for (const QStringList &arguments : {QStringList{}, QStringList{path}, QStringList{"-platform", "xcb"}}) {
        const ProgramRun run = runProgram(arguments, false);
        QVERIFY2(run.finished, "the program did not end");
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QStringLiteral("KELF braucht eine grafische Oberfläche, findet aber keine: weder DISPLAY "
                                         "noch WAYLAND_DISPLAY ist gesetzt.\n"));
        QCOMPARE(run.out, QString());
    }
}

namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// An X display number that no server serves: no socket, no lock file and,
// on Linux, no abstract socket of that number.
QString unservedXDisplay()
{
    // Lists the system's local sockets. Where the file does not exist the content stays empty, and
    // the other two checks decide alone.
    QFile sockets(QStringLiteral("/proc/net/unix"));
    const QByteArray listening = sockets.open(QIODevice::ReadOnly) ? sockets.readAll() : QByteArray();
    // Starts far above the low numbers that running servers usually have.
    for (int n = 150; n < 1000; ++n) {
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        // The leading "@" marks an abstract socket, and the line end closes the name: without it,
        // looking for X150 would also match a longer number such as X1500.
        if (!QFileInfo::exists(socket) && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
            !listening.contains(" @" + socket.toLatin1() + '\n'))
            return QStringLiteral(":%1").arg(n);
    }
    qFatal("no free X display number");
}

// A socket that nobody serves any more: bound, never listened on, closed.
bool makeDeadSocket(const QString &path)
{
    // Cleared to zeros, so the copied name is terminated without adding a null by hand.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Equal length is refused too, because one byte has to be left for the terminating null. A
    // very long temporary folder would thus fail the test clearly instead of binding a shortened
    // name.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // The bind puts the socket into the file system, and closing the descriptor does not remove
    // it. The path then exists, but connecting to it is refused, as after a server that went away.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}
#endif

} // namespace

void OpenPageTest::programWithADisplayThatDoesNotAnswerSaysSo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment"); // "%x": an X display that nobody serves, "%w": a dead socket
    QTest::addColumn<QString>("reasons");
    QTest::newRow("an X display with no server")
        << QStringList{} << QStringList{"DISPLAY=%x"} << "DISPLAY=%x antwortet nicht";
    // The reason names the option and not a variable, since that is where the display came from.
    QTest::newRow("-display with no server")
        << QStringList{"-display", "%x"} << QStringList{} << "-display %x antwortet nicht";
    QTest::newRow("a Wayland socket nobody serves, no X")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=%w"}
        << "WAYLAND_DISPLAY=%w antwortet nicht; DISPLAY ist nicht gesetzt";
    QTest::newRow("neither the Wayland socket nor the X display answers")
        << QStringList{"seite.wml"} << QStringList{"WAYLAND_DISPLAY=%w", "DISPLAY=%x"}
        << "WAYLAND_DISPLAY=%w antwortet nicht; DISPLAY=%x antwortet nicht";
    // X would be there to try, but only Wayland was asked for, so DISPLAY does not appear among
    // the reasons.
    QTest::newRow("QT_QPA_PLATFORM=wayland without a compositor")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland", "DISPLAY=%x"} << "WAYLAND_DISPLAY ist nicht gesetzt";
    // A bare name like wayland-0 is looked up in the runtime folder, which the test leaves empty.
    QTest::newRow("a Wayland session whose compositor is gone")
        << QStringList{} << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=wayland-0"}
        << "WAYLAND_DISPLAY=wayland-0 antwortet nicht; DISPLAY ist nicht gesetzt";
}

// Qt itself would print five English lines and abort.
void OpenPageTest::programWithADisplayThatDoesNotAnswerSaysSo()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, reasons);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("run")));
    // A runtime folder is expected to belong to its user alone; with wider permissions Qt would
    // add a warning of its own to the output.
    QVERIFY(QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString dead = dir.filePath(QStringLiteral("dead"));
    QVERIFY(makeDeadSocket(dead));
    const QString x = unservedXDisplay();
    // Used for the arguments, the environment and the expected reasons alike, so that the three
    // agree on the display and the socket.
    const auto fill = [&](QString text) {
        return text.replace(QLatin1String("%x"), x).replace(QLatin1String("%w"), dead);
    };
    for (QString &argument : arguments)
        argument = fill(argument);
    for (QString &entry : environment)
        entry = fill(entry);
    // The runtime folder is empty: no compositor's socket is there.
    environment << QStringLiteral("XDG_RUNTIME_DIR=") + dir.filePath(QStringLiteral("run"));
    const QString before = QDir::currentPath();
    // One row passes the relative name "seite.wml". Run in the test's folder, a file made by
    // mistake would appear there and be found at the end.
    QVERIFY(QDir::setCurrent(dir.path()));
    const ProgramRun run = runProgram(arguments, false, environment);
    QDir::setCurrent(before);
    QVERIFY2(run.finished, "the program did not end");
    // The whole error output is compared, so it holds this one line and none of Qt's.
    QCOMPARE(run.err,
             QStringLiteral("KELF braucht eine grafische Oberfläche, findet aber keine: %1.\n").arg(fill(reasons)));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("seite.wml"))));
#else
    QSKIP("only X and Wayland displays can be named and not answer");
#endif
}

// Qt's messages while it looks for a display are held back, not lost: where
// Wayland does not answer and the next platform does, they come once the
// window stands.
void OpenPageTest::programPassesQtsMessagesOnWhereADisplayAnswers()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    QTemporaryDir dir;
    const QString dead = dir.filePath(QStringLiteral("dead"));
    QVERIFY(makeDeadSocket(dead));
    QProcess kelf;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_SOCKET"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), dead);
    // Qt tries the platforms in this order: the dead socket makes the first one fail, and the
    // second needs no display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland;offscreen"));
    kelf.setProcessEnvironment(env);
    kelf.setReadChannel(QProcess::StandardError);
    kelf.start(QStringLiteral(KELF_BINARY), QStringList{});
    QByteArray err;
    QDeadlineTimer deadline(30000);
    // The quoted name is part of Qt's message about the platform that failed. The loop also ends
    // if the program does or if time runs out; the checks below tell which it was.
    while (!err.contains("\"wayland\"") && kelf.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        kelf.waitForReadyRead(int(deadline.remainingTime()));
        err += kelf.readAllStandardError();
    }
    // Asked before the kill, which would otherwise make the program look as if it had ended by
    // itself.
    const bool running = kelf.state() == QProcess::Running;
    kelf.kill();
    kelf.waitForFinished();
    QVERIFY2(running, err.constData());
    QVERIFY2(err.contains("\"wayland\""), err.constData());
    // The program found a platform in the end, so its own complaint about a missing display must
    // not appear.
    QVERIFY2(!err.contains("KELF braucht"), err.constData());
#else
    QSKIP("only X and Wayland displays can be named and not answer");
#endif
}

// Once the application stands, Qt's messages go to the handler that was
// there before start-up: a message while the window is drawn (Qt's painting
// category, switched on as a user debugging Qt would) is printed and the
// program goes on.
void OpenPageTest::programGoesOnWhenQtSpeaksAfterStartUp()
{
    QProcess kelf;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_LOGGING_CONF goes too, so that a developer's own logging settings cannot change what Qt
    // prints here.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE", "QT_LOGGING_CONF"})
        env.remove(QString::fromLatin1(variable));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
#ifdef Q_OS_WIN
    // A window program without a console gives Qt's messages to the
    // debugger, as Windows programs do; asked, Qt gives them to stderr.
    env.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
#endif
    kelf.setProcessEnvironment(env);
    kelf.setReadChannel(QProcess::StandardError);
    kelf.start(QStringLiteral(KELF_BINARY), QStringList{});
    QVERIFY2(kelf.waitForStarted(), qPrintable(kelf.errorString()));
    // A message that names the main window comes only after it was shown.
    const QByteArray spoken = "qt.widgets.painting: ";
    QByteArray err;
    QDeadlineTimer deadline(30000);
    // Both texts are needed: the category shows that Qt's message got through, the window's name
    // that it came after the start-up.
    while (!(err.contains(spoken) && err.contains("name=\"Wap\"")) && kelf.state() != QProcess::NotRunning &&
           !deadline.hasExpired()) {
        // At least one millisecond, as the deadline may pass between the check above and this
        // call.
        kelf.waitForReadyRead(int(qMax<qint64>(deadline.remainingTime(), 1)));
        err += kelf.readAllStandardError();
    }
    const bool running = kelf.state() == QProcess::Running;
    // Put together before the kill below, while the exit code still tells how the program itself
    // ended.
    const QString ended = running
                              ? QString()
                              : QStringLiteral("the program ended (%1 %2): ")
                                    .arg(kelf.exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed, signal")
                                                                                  : QStringLiteral("status"))
                                    .arg(kelf.exitCode());
    kelf.kill();
    kelf.waitForFinished();
    // Picks up what arrived after the last read, so that a failure prints the messages closest to
    // the end.
    err += kelf.readAllStandardError();
    QVERIFY2(running, qPrintable(ended + QString::fromLocal8Bit(err.right(2000))));
    QVERIFY2(err.contains(spoken), err.right(2000).constData());
}

void OpenPageTest::displayNeeded_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("refused");
    QTest::newRow("nothing set") << QStringList{} << QStringList{} << true;
    QTest::newRow("DISPLAY") << QStringList{} << QStringList{"DISPLAY=:0"} << false;
    QTest::newRow("WAYLAND_DISPLAY") << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false;
    // An empty variable counts as not set.
    QTest::newRow("DISPLAY empty") << QStringList{} << QStringList{"DISPLAY="} << true;
    QTest::newRow("-display") << QStringList{"-display", ":1"} << QStringList{} << false;
    QTest::newRow("xcb asked for") << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb"} << true;
    // Both platforms in the list need a display, so having two to choose from does not help.
    QTest::newRow("wayland, then xcb") << QStringList{} << QStringList{"QT_QPA_PLATFORM=wayland;xcb"} << true;
    QTest::newRow("offscreen") << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen"} << false;
    QTest::newRow("offscreen with options")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=offscreen:configfile=/tmp/s.json"} << false;
    QTest::newRow("minimal") << QStringList{} << QStringList{"QT_QPA_PLATFORM=minimal"} << false;
    QTest::newRow("vnc") << QStringList{} << QStringList{"QT_QPA_PLATFORM=vnc:size=800x600"} << false;
    // One platform that needs no display is enough, even if it comes last in the list.
    QTest::newRow("xcb, else eglfs") << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb;eglfs"} << false;
    QTest::newRow("-platform offscreen") << QStringList{"-platform", "offscreen"} << QStringList{} << false;
    // The option decides over the variable: xcb needs a display, although the variable asks for
    // offscreen.
    QTest::newRow("--platform over the variable")
        << QStringList{"--platform", "xcb"} << QStringList{"QT_QPA_PLATFORM=offscreen"} << true;
    // Behind "--" this is a page and not an option, so it names no platform and the missing
    // display is still reported.
    QTest::newRow("a page named like the option after --") << QStringList{"--", "-platform"} << QStringList{} << true;
}

void OpenPageTest::displayNeeded()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, refused);
    // Starts from an empty environment and not the test's own, so that the result does not depend
    // on where the test runs.
    const QProcessEnvironment env = withEntries(QProcessEnvironment(), environment);
    const std::optional<QString> missing = missingDisplay(QStringList{"kelf"} + arguments, env);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Only whether there is a message is compared here; its wording is checked by running the
    // program.
    QCOMPARE(missing.has_value(), refused);
#else
    // Elsewhere the system itself is the display.
    QVERIFY(!missing);
    Q_UNUSED(refused);
#endif
}

void OpenPageTest::unansweredDisplayNamesEach_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("waylandPlatform");
    QTest::addColumn<QString>("reasons"); // empty: not a display that Qt would try
    QTest::newRow("X") << QStringList{} << QStringList{"DISPLAY=:7"} << true << "DISPLAY=:7 antwortet nicht";
    // The message uses the spelling with one dash even where the option was given with two.
    QTest::newRow("the option over the variable")
        << QStringList{"--display", ":8"} << QStringList{"DISPLAY=:7"} << true << "-display :8 antwortet nicht";
    // The missing Wayland support is named instead of a socket that does not answer, as the socket
    // was never tried.
    QTest::newRow("Wayland without Qt's Wayland platform")
        << QStringList{} << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false
        << "Qt fehlt die Wayland-Anbindung (Paket qt6-wayland); DISPLAY ist nicht gesetzt";
    // The socket handed over goes before the named one, which is then not mentioned.
    QTest::newRow("Wayland by the socket handed over")
        << QStringList{} << QStringList{"WAYLAND_SOCKET=5", "WAYLAND_DISPLAY=wayland-0"} << true
        << "WAYLAND_SOCKET=5 antwortet nicht; DISPLAY ist nicht gesetzt";
    // The reasons follow the order of the list, and wayland-egl is treated as Wayland.
    QTest::newRow("in the order asked for")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=xcb;wayland-egl", "DISPLAY=:7", "WAYLAND_DISPLAY=w"} << true
        << "DISPLAY=:7 antwortet nicht; WAYLAND_DISPLAY=w antwortet nicht";
    QTest::newRow("X asked for, Wayland named")
        << QStringList{"-platform", "xcb"} << QStringList{"DISPLAY=:7", "WAYLAND_DISPLAY=w"} << true
        << "DISPLAY=:7 antwortet nicht";
    // The escape character becomes a question mark. Printed as it is, the sequence would clear the
    // user's terminal.
    QTest::newRow("a control character is not passed on")
        << QStringList{} << QStringList{"DISPLAY=:7\x1b[2J"} << true << "DISPLAY=:7?[2J antwortet nicht";
    // Such a platform does not depend on either display, so there is nothing to say about them.
    QTest::newRow("a platform without a display")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=eglfs"} << true << QString();
}

void OpenPageTest::unansweredDisplayNamesEach()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(bool, waylandPlatform);
    QFETCH(QString, reasons);
    const QProcessEnvironment env = withEntries(QProcessEnvironment(), environment);
    const std::optional<QString> line = unansweredDisplay(QStringList{"kelf"} + arguments, env, waylandPlatform);
#if !defined(Q_OS_UNIX) || defined(Q_OS_DARWIN)
    // Elsewhere the system itself is the display.
    reasons.clear();
#endif
    // An empty reason stands for no line at all. Otherwise the reasons are set into the full
    // sentence, here without a line end.
    if (reasons.isEmpty())
        QVERIFY2(!line, qPrintable(line.value_or(QString())));
    else
        QCOMPARE(line.value_or(QString()),
                 QStringLiteral("KELF braucht eine grafische Oberfläche, findet aber keine: %1.").arg(reasons));
}

void OpenPageTest::desktopEntryMatchesTheProgram()
{
    const QString entryPath = QStringLiteral(KELF_DESKTOP_ENTRY);
    QFile file(entryPath);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QString wmClass;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("StartupWMClass="))
            wmClass = QString::fromUtf8(line.mid(int(qstrlen("StartupWMClass="))));
    // Sets the application's name and the desktop file name that are compared next, so it has to
    // come first.
    identifyProgram();
    // The window system's class of a Qt window is the application's name;
    // Wayland's application id is the desktop entry's name.
    QCOMPARE(wmClass, QCoreApplication::applicationName());
    // Qt holds the name without its suffix, so ".desktop" is added before comparing it with the
    // file's name.
    QCOMPARE(QGuiApplication::desktopFileName() + QStringLiteral(".desktop"), QFileInfo(entryPath).fileName());
}

KELF_TEST_MAIN(OpenPageTest)
#include "tst_open_page.moc"
