// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// A page goes back to the file it came from: whatever way its name took
// (links, "..", unusual characters, a drop) and whatever another program
// did to that file meanwhile. Each case is judged by the bytes on disk.
#include "app/startup.h"
#include "files/file_names.h"
#include "mainwindow/write_request.h"
#include "support/kelf_test.h"
#include "support/page_description.h"
#include "wml/page_document.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <QScopeGuard>

using namespace kelf;

namespace {

Page pageSaying(const QString &text)
{
    Page page;
    page[0].text = text;
    return page;
}

// The page with "!" typed at the end of line 0, as the user edits it.
Page edited(Page page)
{
    page[0].text += QLatin1Char('!');
    return page;
}

// The click gives the line the focus but may put the cursor anywhere in the text, so End moves it
// behind the last character. Without that the typed page could differ from what edited() predicts.
void typeExclamationMark(Wap &wap)
{
    QTest::mouseClick(wap.Display(0), Qt::LeftButton);
    QTest::keyClick(wap.Display(0), Qt::Key_End);
    test::type(QStringLiteral("!"), &wap);
}

// Presses Schreiben with the answers given, in turn, to the boxes it asks.
void pressWrite(test::MainWindow &w, std::deque<bool> answers)
{
    // The answers must be in place before the click, because the boxes come up while the click is
    // being handled. The assignment also drops answers left over from an earlier press.
    w.dialogs.answers = std::move(answers);
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
}

#ifdef Q_OS_UNIX
// Bytes of the file of that name, the name given as bytes.
QByteArray readByName(const QByteArray &name)
{
    // The file is opened by its raw bytes and not through Qt's own name encoding, so a mistake in
    // converting names can't hide itself by happening in the check as well. AutoCloseHandle hands
    // the descriptor to QFile, which closes it on return. The text "(missing)" keeps an absent
    // file apart from an empty one in a failed comparison.
    QFile file;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "(missing)";
    return file.readAll();
}

// Creates the file or empties an existing one, again by raw bytes. A short write counts as a
// failure.
bool writeByName(const QByteArray &name, const QByteArray &bytes)
{
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
    // close() stands first so that it runs even after a failed write; with the operands swapped,
    // && would skip it and leave the descriptor open.
    return ::close(fd) == 0 && written;
}

// Runs in folder as the working folder, and goes back afterwards.
class InFolder {
public:
    // getcwd() with a null buffer allocates the result itself, which is why the destructor frees
    // it. It has to run before chdir(), or the folder to return to would be lost.
    explicit InFolder(const QByteArray &folder) : before_(::getcwd(nullptr, 0))
    {
        ok = ::chdir(folder.constData()) == 0;
    }
    ~InFolder()
    {
        // If getcwd() failed, before_ is null and there is no folder to go back to; free() accepts
        // the null pointer.
        if (before_ && ::chdir(before_) != 0)
            qWarning("could not return to the working folder");
        std::free(before_);
    }
    // A copy would free before_ a second time and change the working folder once more.
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;
    // A constructor can't return the result of chdir(), so the caller has to check this before
    // relying on relative names.
    bool ok = false;

private:
    char *before_;
};
#endif

} // namespace

// Qt Test runs the private slots as tests, and a slot with a partner ending in _data once for
// every row of it. The QFETCH names and types must match the columns added there. Each test builds
// its own folder and window, so no row depends on another.
class WriteBackTest : public QObject {
    Q_OBJECT
private slots:
    void nameThroughLinksIsTheSystemsName_data();
    void nameThroughLinksIsTheSystemsName();
    void byteOrderMarkInANameIsKept_data();
    void byteOrderMarkInANameIsKept();
    void anotherProgramsFileIsReplacedOnlyWhenAllowed_data();
    void anotherProgramsFileIsReplacedOnlyWhenAllowed();
    void dropOfALocalFileByAnyOfItsUrls_data();
    void dropOfALocalFileByAnyOfItsUrls();
    void pageOnAShareGoesBack_data();
    void pageOnAShareGoesBack();
};

void WriteBackTest::nameThroughLinksIsTheSystemsName_data()
{
    // In a folder with real/inner, real/seite.wml ("echt") and seite.wml
    // ("fremd"): the links the row makes, the working folder (relative to
    // that folder), the name given, and the file the system takes for it
    // ("" where that name is no file yet and the page starts empty).
    QTest::addColumn<QByteArrayList>("links"); // "name>target" each
    QTest::addColumn<QByteArray>("workingFolder");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("taken");
    QTest::addColumn<bool>("existing");
    // The system follows lnk to real/inner first, and ".." from there is real, so the file is
    // real/seite.wml. Shortening the text "lnk/../seite.wml" to "seite.wml" would reach the other
    // file, the one saying "fremd".
    QTest::newRow("link to a folder, then ..")
        << QByteArrayList{"lnk>real/inner"} << QByteArray(".") << QByteArray("lnk/../seite.wml")
        << QByteArray("real/seite.wml") << true;
    // Two steps are needed here: eins leads to zwei, zwei to real/inner, and ".." from there to
    // real.
    QTest::newRow("a chain of links, then ..")
        << QByteArrayList{"eins>zwei", "zwei>real/inner"} << QByteArray(".") << QByteArray("eins/../seite.wml")
        << QByteArray("real/seite.wml") << true;
    // The "@" stands for the temporary folder, which is not known until the test runs. The "."
    // parts of the given name must change nothing about where it leads.
    QTest::newRow("link to a link by an absolute target")
        << QByteArrayList{"weit>@/real/inner"} << QByteArray(".") << QByteArray("./weit/./../seite.wml")
        << QByteArray("real/seite.wml") << true;
    // The given name holds no link; the link is in the way to the working folder. After chdir()
    // the process is in real/inner, so "../seite.wml" is real/seite.wml.
    QTest::newRow("working folder reached through a link")
        << QByteArrayList{"lnk>real/inner"} << QByteArray("lnk") << QByteArray("../seite.wml")
        << QByteArray("real/seite.wml") << true;
    // A file neu.wml does stand in the outer folder, as a decoy. The name leads to real/neu.wml,
    // which doesn't exist, so the page must start empty and the decoy must stay as it is.
    QTest::newRow("a new name behind a link and ..")
        << QByteArrayList{"lnk>real/inner"} << QByteArray(".") << QByteArray("lnk/../neu.wml")
        << QByteArray("real/neu.wml") << false;
    // Here the link is the last part of the name. The box keeps the link's own name, while the
    // bytes go to the file it points to.
    QTest::newRow("a link to the file itself is followed")
        << QByteArrayList{"verweis.wml>real/seite.wml"} << QByteArray(".") << QByteArray("verweis.wml")
        << QByteArray("real/seite.wml") << true;
    // The counterpart without links: shortening the text and asking the system both give
    // real/seite.wml.
    QTest::newRow(".. in a plain folder")
        << QByteArrayList{} << QByteArray(".") << QByteArray("real/inner/../seite.wml") << QByteArray("real/seite.wml")
        << true;
}

void WriteBackTest::nameThroughLinksIsTheSystemsName()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links of this kind are POSIX ones");
#else
    QFETCH(QByteArrayList, links);
    QFETCH(QByteArray, workingFolder);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, taken);
    QFETCH(bool, existing);
    QTemporaryDir dir;
    // Names are put together as bytes, and base ends with a slash, so the parts can simply be
    // appended.
    const QByteArray base = QFile::encodeName(dir.path()) + '/';
    QCOMPARE(::mkdir(base + "real", 0700), 0);
    QCOMPARE(::mkdir(base + "real/inner", 0700), 0);
    // The two texts tell the files apart: a page that shows "fremd" was read from the wrong one.
    const QByteArray real = pageDocument(pageSaying(QStringLiteral("echt")));
    const QByteArray other = pageDocument(pageSaying(QStringLiteral("fremd")));
    QVERIFY(writeByName(base + "real/seite.wml", real));
    QVERIFY(writeByName(base + "seite.wml", other));
    QVERIFY(writeByName(base + "neu.wml", other));
    // The links may be made in any order, since symlink() doesn't need its target to exist:
    // "eins>zwei" is made before zwei is there. A relative target counts from the folder that
    // holds the link.
    for (const QByteArray &link : links) {
        const QByteArrayList parts = link.split('>');
        // "@/real/inner" becomes base + "/real/inner". The double slash this leaves in the path
        // counts as one.
        const QByteArray target = parts[1].startsWith('@') ? base + parts[1].mid(1) : parts[1];
        QCOMPARE(::symlink(target.constData(), (base + parts[0]).constData()), 0);
    }

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    {
        // The working folder is changed just while the name is taken in. It is back to the old one
        // before the page is written, so a relative name that was merely remembered as given would
        // lead elsewhere by then.
        InFolder in(base + workingFolder);
        QVERIFY(in.ok);
        QVERIFY(w.wap->startWith(decodeFileName(given)));
    }
    QCOMPARE(w.dialogs.calls.size(), 0);
    // The box names the file that was read, and the page is that file's.
    char *expectedFolder = ::realpath(QByteArray(base + "real").constData(), nullptr);
    // The temporary folder may itself be reached through a link, so the expected name starts from
    // the resolved path of real. From taken just the part from the slash on is appended:
    // "real/seite.wml" gives "/seite.wml". realpath() allocated the string, so it is freed once
    // copied.
    QVERIFY(expectedFolder);
    const QByteArray expectedName = QByteArray(expectedFolder) + taken.mid(taken.indexOf('/'));
    std::free(expectedFolder);
    // Without ".." in it, the name is expected as given behind base, with the link unresolved. In
    // the other rows the box shows the resolved folder.
    const bool followsLink = given == "verweis.wml";
    QCOMPARE(encodeFileName(w.wap->Text1()->text()),
             std::optional<QByteArray>(followsLink ? base + given : expectedName));
    const Page before = existing ? pageSaying(QStringLiteral("echt")) : Page{};
    QCOMPARE(test::describe(w.wap->page().snapshot()), test::describe(before));

    typeExclamationMark(*w.wap);
    pressWrite(w, {true});
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
    // The file is read by its resolved name, so this also proves that a write through verweis.wml
    // reached the target.
    QCOMPARE(readByName(expectedName), pageDocument(edited(before)));
    // Nothing else changed: the other files keep their bytes, links stay links.
    QCOMPARE(readByName(base + "seite.wml"), other);
    QCOMPARE(readByName(base + "neu.wml"), other);
    for (const QByteArray &link : links) {
        struct stat status = {};
        // lstat() looks at the link itself and not at what it points to. Had the write put a new
        // file in the link's place, S_ISLNK would fail here.
        QCOMPARE(::lstat((base + link.split('>')[0]).constData(), &status), 0);
        QVERIFY(S_ISLNK(status.st_mode));
    }
#endif
}

void WriteBackTest::byteOrderMarkInANameIsKept_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("name");
    // U+FEFF is three bytes in UTF-8, EF BB BF. It is invisible, and text decoders may drop it as
    // a byte order mark, which would turn the name into that of another file.
    const QChar mark(0xFEFF);
    const QList<std::pair<const char *, QString>> names{
        {"at the start", mark + QStringLiteral("bom.wml")},
        {"in the middle", QStringLiteral("b") + mark + QStringLiteral("om.wml")},
        {"at the end", QStringLiteral("bom") + mark + QStringLiteral(".wml")},
    };
    // Four ways times three positions make twelve rows. The way is also the text the test compares
    // with, so changing one here means changing it there.
    for (const char *way : {"command line", "command line, new file", "drop", "path box"}) {
        for (const auto &[where, name] : names)
            QTest::addRow("%s, %s", way, where) << QString::fromLatin1(way) << name;
    }
}

void WriteBackTest::byteOrderMarkInANameIsKept()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on POSIX systems only");
#else
    QFETCH(QString, way);
    QFETCH(QString, name);
    // Beside the name with U+FEFF stands the same name without it: another
    // program's file, which must keep its bytes.
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray own = folder + name.toUtf8();
    const QByteArray plain = folder + "bom.wml";
    // Without the mark, own and plain would be the same file and the test would prove nothing.
    QVERIFY(own.contains("\xef\xbb\xbf"));
    const QByteArray other = pageDocument(pageSaying(QStringLiteral("fremd")));
    QVERIFY(writeByName(plain, other));
    // "command line, new file" and "path box" start from an empty page with no file of that name.
    // The comparison is exact, so "command line, new file" doesn't count as "command line" here,
    // though startsWith() below treats both alike.
    const bool existing = way == QLatin1String("command line") || way == QLatin1String("drop");
    const Page before = existing ? pageSaying(QStringLiteral("echt")) : Page{};
    if (existing)
        QVERIFY(writeByName(own, pageDocument(before)));

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    if (way.startsWith(QLatin1String("command line"))) {
        // main() gets modifiable strings ending with a null pointer, so the same is built here.
        // argument.data() detaches from own, which stays unchanged for the later checks. Index 1
        // is the name, as index 0 holds the program.
        QByteArray program("kelf");
        QByteArray argument = own;
        char *argv[] = {program.data(), argument.data(), nullptr};
        QVERIFY(w.wap->startWith(programArguments(2, argv).value(1)));
    } else if (way == QLatin1String("drop")) {
        auto *data = new QMimeData;
        // The slashes are left as they are and other special bytes are escaped, so the mark
        // travels as %EF%BB%BF.
        data->setUrls({QUrl::fromEncoded("file://" + own.toPercentEncoding("/"))});
        const QPoint at = w.wap->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.wap.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.wap.get(), &drop);
        QVERIFY(drop.isAccepted());
        // The data goes away before the page is checked, as it does after a real drop. Whatever is
        // opened later must not need it any more, and the page may take a moment to appear, hence
        // the waiting comparison.
        delete data;
        QTRY_COMPARE(test::describe(w.wap->page().snapshot()), test::describe(before));
    } else {
        QTest::mouseClick(w.wap->Text1(), Qt::LeftButton);
        // Ctrl+A selects the name already in the box, so that the typed one replaces it and isn't
        // added to it.
        QTest::keyClick(w.wap->Text1(), Qt::Key_A, Qt::ControlModifier);
        test::type(decodeFileName(own), w.wap.get());
    }
    QCOMPARE(w.dialogs.calls.size(), 0);
    // The name is compared as bytes, because a lost mark would be invisible in the text.
    QCOMPARE(encodeFileName(w.wap->Text1()->text()), std::optional<QByteArray>(own));
    QCOMPARE(test::describe(w.wap->page().snapshot()), test::describe(before));

    typeExclamationMark(*w.wap);
    pressWrite(w, {true});
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
    QCOMPARE(readByName(own), pageDocument(edited(before)));
    QCOMPARE(readByName(plain), other);
#endif
}

void WriteBackTest::anotherProgramsFileIsReplacedOnlyWhenAllowed_data()
{
    // How the page came to seite.wml ("new": begun for a file not there
    // yet; "opened"; "written": begun new and written once), what another
    // program then does there, the answer to a question about it, and
    // whether that question comes.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("meanwhile");
    // This is also whether the page is on disk at the end. Rows without a second question need
    // true here, since the write then goes ahead unasked.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question"); // empty: none beside the write question
    // Both texts hold a %1 for the quoted path, which the test fills in.
    const QString created = kCreatedMeanwhileQuestion, changed = kChangedMeanwhileQuestion;
    QTest::newRow("new page, name taken meanwhile, Nein") << "new"
                                                          << "create" << false << created;
    QTest::newRow("new page, name taken meanwhile, Ja") << "new"
                                                        << "create" << true << created;
    QTest::newRow("opened, bytes changed, Nein") << "opened"
                                                 << "rewrite" << false << changed;
    QTest::newRow("opened, bytes changed, Ja") << "opened"
                                               << "rewrite" << true << changed;
    // Here the name leads to a different file with different bytes, and not to the old file with
    // new contents; the question is the same.
    QTest::newRow("opened, another file put in its place, Nein") << "opened"
                                                                 << "replace" << false << changed;
    // The file was written again but holds what the page was read from, so nothing of the other
    // program's would be lost and no question comes.
    QTest::newRow("opened, same bytes written again by another") << "opened"
                                                                 << "same" << true << QString();
    QTest::newRow("written, then changed, Nein") << "written"
                                                 << "rewrite" << false << changed;
    QTest::newRow("written, then replaced, Ja") << "written"
                                                << "replace" << true << changed;
    // With the file gone there is nothing to overwrite, and the write creates it again.
    QTest::newRow("opened, removed meanwhile") << "opened"
                                               << "remove" << true << QString();
    QTest::newRow("opened, nothing happened") << "opened"
                                              << "nothing" << true << QString();
    QTest::newRow("new page, nothing happened") << "new"
                                                << "nothing" << true << QString();
}

void WriteBackTest::anotherProgramsFileIsReplacedOnlyWhenAllowed()
{
    QFETCH(QString, start);
    QFETCH(QString, meanwhile);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seite.wml"));
    const QByteArray mine = pageDocument(pageSaying(QStringLiteral("meins")));
    if (start == QLatin1String("opened"))
        test::writeFile(path, mine);

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QVERIFY(w.wap->startWith(path));
    if (start == QLatin1String("written")) {
        test::type(QStringLiteral("meins"), w.wap.get());
        pressWrite(w, {true});
        // This first write sets the state that later changes are measured against, so it has to
        // have succeeded.
        QCOMPARE(test::readFile(path), mine);
    }
    QCOMPARE(test::describe(w.wap->page().snapshot()),
             test::describe(start == QLatin1String("new") ? Page{} : pageSaying(QStringLiteral("meins"))));
    // Drops the question of the first write, so that the list compared below holds just the boxes
    // of the write under test.
    w.dialogs.calls.clear();

    // Another program's doing, while the page is on screen.
    const QByteArray theirs = pageDocument(pageSaying(QStringLiteral("fremd")));
    // Both do the same to the path; whether a file stood there before depends on the start of the
    // row.
    if (meanwhile == QLatin1String("create") || meanwhile == QLatin1String("rewrite")) {
        QFile file(path); // in place: the same file, other bytes
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(theirs), theirs.size());
    } else if (meanwhile == QLatin1String("replace")) {
        test::writeFile(path + QStringLiteral(".neu"), theirs);
        // QFile::rename() doesn't overwrite an existing file, so the old one has to go first.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(path + QStringLiteral(".neu"), path));
    } else if (meanwhile == QLatin1String("same")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(mine), mine.size());
    } else if (meanwhile == QLatin1String("remove")) {
        QVERIFY(QFile::remove(path));
    }
    // What must still be there if the answer is "Nein". It is taken after the other program's
    // change, so it holds that program's bytes and not the page's.
    const QByteArray before = QFile::exists(path) ? test::readFile(path) : QByteArray();

    typeExclamationMark(*w.wap);
    const Page page = w.wap->page().snapshot();
    // The first answer is for the write question, the second for the one about the other program's
    // file. Where that question doesn't come, the second stays unused.
    pressWrite(w, {true, answer});
    QStringList asked;
    for (const ScriptedDialogs::Call &call : std::as_const(w.dialogs.calls))
        asked << call.text;
    // The order counts: first whether to write at all, then whether the other program's file may
    // be replaced.
    QStringList expected{kWriteQuestion};
    if (!question.isEmpty())
        expected << question.arg(QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path)));
    QCOMPARE(asked, expected);
    if (!question.isEmpty()) // "Nein" is the default
        QVERIFY(w.dialogs.calls.constLast().byDefault == Dialogs::Answer::No);
    QCOMPARE(test::readFile(path), answer ? pageDocument(page) : before);
    // A page kept back stays unwritten: closing still asks.
    w.dialogs.calls.clear();
    w.dialogs.answers = {false};
    w.wap->close();
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Question), answer ? 0 : 1);
}

void WriteBackTest::dropOfALocalFileByAnyOfItsUrls_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<bool>("page"); // a page that opens, or bytes that do not
    // "LocalHost" is there because host names don't depend on upper or lower case.
    for (const char *host : {"", "localhost", "LocalHost"}) {
        QTest::addRow("file://%s/, a page", host) << QByteArray(host) << true;
        QTest::addRow("file://%s/, refused", host) << QByteArray(host) << false;
    }
}

// A file manager names a dropped file file:///… or file://localhost/…,
// both local (RFC 8089), with the name's bytes percent-encoded; here the
// bytes are no UTF-8 ("größe" as Latin-1 names it).
void WriteBackTest::dropOfALocalFileByAnyOfItsUrls()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on POSIX systems only");
#else
    QFETCH(QByteArray, host);
    QFETCH(bool, page);
    QTemporaryDir dir;
    // The literal is split after \xdf because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it.
    const QByteArray name = QFile::encodeName(dir.path()) + "/gr\xfc\xdf"
                                                            "e.wml";
    const QByteArray bytes = page ? pageDocument(pageSaying(QStringLiteral("echt"))) : QByteArray("kein WML");
    QVERIFY(writeByName(name, bytes));
    // Removes the file by its bytes, without a detour through a QString that might not name it.
    // Declared after dir, it runs before dir's destructor, so the folder is empty by the time that
    // is removed. It also runs when a check fails and returns early.
    const auto removeIt = qScopeGuard([&] { ::unlink(name.constData()); });

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + host + name.toPercentEncoding("/"))});
    const QPoint at = w.wap->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.wap.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.wap.get(), &drop);
    // The drop is accepted in both cases; that the bytes are no page shows later, in a message.
    QVERIFY(drop.isAccepted());
    if (!page) {
        // The refusal names the file with its bytes as escapes.
        QTRY_COMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 1);
        const QString text = w.dialogs.calls.constLast().text;
        // The closing quotation mark is part of the search, so the name must end right there.
        QVERIFY2(text.contains(QStringLiteral("gr\\xFC\\xDFe.wml“")), qPrintable(text));
        QVERIFY2(!text.contains(QChar(QChar::ReplacementCharacter)), qPrintable(text));
        return;
    }
    QTRY_COMPARE(test::describe(w.wap->page().snapshot()), test::describe(pageSaying(QStringLiteral("echt"))));
    QCOMPARE(w.dialogs.calls.size(), 0);
    // The text in the box has to lead back to the very same bytes, though they are no valid UTF-8;
    // otherwise the write below would go to another file.
    QCOMPARE(encodeFileName(w.wap->Text1()->text()), std::optional<QByteArray>(name));
    typeExclamationMark(*w.wap);
    pressWrite(w, {true});
    QCOMPARE(readByName(name), pageDocument(edited(pageSaying(QStringLiteral("echt")))));
#endif
}

KELF_TEST_MAIN(WriteBackTest)
// Started with a page on a share by its network path, KELF shows that path
// and writes the page back there: the file in the folder behind the share
// has the edited page's bytes; a new name there is created.
void WriteBackTest::pageOnAShareGoesBack_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("slashes");
    QTest::newRow("a page, backslashes") << true << false;
    QTest::newRow("a page, slashes") << true << true;
    QTest::newRow("a new name") << false << false;
}

void WriteBackTest::pageOnAShareGoesBack()
{
#ifndef Q_OS_WIN
    QSKIP("network paths are Windows'");
#else
    QFETCH(bool, existing);
    QFETCH(bool, slashes);
    QTemporaryDir dir;
    // A share can't be made on every machine. The row is then skipped with the reason, as that
    // says nothing about the program.
    const test::TestShare share = test::makeTestShare(dir.path());
    if (!share.whyNot.isEmpty())
        QSKIP(qPrintable(share.whyNot));
    // The same file by its local path. Preparing and checking it this way keeps the share out of
    // the judgement.
    const QString behind = share.folder + QStringLiteral("\\seite.wml");
    const Page before = existing ? pageSaying(QStringLiteral("geteilt")) : Page{};
    if (existing)
        test::writeFile(behind, pageDocument(before));
    const QString given = share.share + QStringLiteral("\\seite.wml");

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // The row with slashes gives the same path with "/" for each backslash; the box must show it
    // with backslashes either way.
    QVERIFY(w.wap->startWith(slashes ? QDir::fromNativeSeparators(given) : given));
    QCOMPARE(w.dialogs.calls.size(), 0);
    QCOMPARE(w.wap->Text1()->text(), given);
    QCOMPARE(test::describe(w.wap->page().snapshot()), test::describe(before));

    typeExclamationMark(*w.wap);
    pressWrite(w, {true});
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
    QCOMPARE(test::readFile(behind), pageDocument(edited(before)));
    // Hidden and system files are listed too, so a helper file left behind by the write would show
    // up beside the page.
    QCOMPARE(QDir(share.folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("seite.wml")});
#endif
}

#include "tst_write_back.moc"
