// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/bounded_read.h"
#include "files/file_errors.h"
#include "files/file_names.h"
#include "files/safe_replace.h"
#include "files/windows_names.h"
#include "mainwindow/write_request.h"
#include "support/kelf_test.h"
#include "wml/page_document.h"
#include "wml/quoting.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

using namespace kelf;
using kelf::test::folderSnapshot;
using kelf::test::readFile;
using kelf::test::writeFile;

namespace kelf {
// For QCOMPARE's message on a mismatch.
char *toString(WriteOutcome outcome)
{
    // There is no default label, so GCC and Clang can warn here when an enumerator is added to
    // WriteOutcome and this switch does not name it. A value outside the three cases reaches the
    // nullptr below.
    switch (outcome) {
    case WriteOutcome::Written:
        // QCOMPARE releases the returned text with delete[], so it must come from qstrdup, which
        // allocates with new[]. Returning the literal itself would end in freeing static memory.
        return qstrdup("Written");
    case WriteOutcome::FolderNotSynced:
        return qstrdup("FolderNotSynced");
    case WriteOutcome::NotWritten:
        return qstrdup("NotWritten");
    }
    return nullptr;
}
} // namespace kelf

namespace {

// FolderNotSynced counts as false here too: a test that uses this helper also fails when the page
// did reach the file but the sync of its folder failed.
bool written(const WriteResult &result) { return result.outcome == WriteOutcome::Written; }

// Ends the test program with a message when the step it watches has not
// returned by its deadline, so that a step that blocks fails instead of
// hanging the suite.
class Watchdog {
public:
    // The thread starts inside the initializer list and sleeps on the condition variable until the
    // destructor reports the end of the step or the time is up. The step's name is kept as a bare
    // pointer, so the caller must pass a string that outlives the object, such as a literal.
    Watchdog(int seconds, const char *step)
        : thread_([this, seconds, step] {
              std::unique_lock lock(mutex_);
              // wait_for with a predicate returns false only when the time is over and finished_
              // is still false. The predicate also covers a spurious wake-up, and a step that
              // ended before this thread began to wait: it then returns true at once and the
              // thread simply ends.
              if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; }))
                  qFatal("%s has not returned after %d s", step, seconds);
          })
    {
    }
    // Leaving the scope of the watched step ends the watch. The join matters twice over: a
    // std::thread destroyed while joinable calls std::terminate, and the thread uses the mutex and
    // the flag, which must not go away before it has returned.
    ~Watchdog()
    {
        {
            // The flag changes under the mutex so that the change cannot fall between the thread's
            // look at the flag and its going to sleep, where the notification would be lost. The
            // inner block gives the mutex back before the notification, so the woken thread can
            // take it at once.
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    // Must stay the last member. Members are initialized in the order of their declaration, and
    // the thread uses the mutex, the condition variable and the flag as soon as it starts.
    std::thread thread_;
};

QStringList entries(const QString &folder)
{
    // Hidden is needed to see the writer's temporary files, whose names begin with ".kelf-".
    // System adds what QDir otherwise leaves out on Unix: pipes, sockets and links that lead
    // nowhere. The list is sorted by name, so two listings of an unchanged folder compare equal.
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
}

#ifdef Q_OS_UNIX
// The writer in a child process (tests/write_probe.cpp); setUp runs in the
// child before the writer starts.
struct ProbeRun {
    // The defaults describe a run that did not happen: not started, not finished, a crash, code
    // -1. A ProbeRun returned as {} is therefore taken by unreachable() as not started and can
    // satisfy no endedWith().
    bool started = false;
    bool finished = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    // Standard output and standard error together, without white space at either end; for a
    // program that did not start, QProcess's own error text instead.
    QString output;
};

ProbeRun runProbe(const QString &program, const QStringList &arguments, std::function<void()> setUp = {},
                  const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    // setUp runs between fork and exec, so a changed user, limit, umask or mount namespace belongs
    // to the child and the test program keeps its own. Only plain system calls belong there, since
    // the child is a copy of a process that may have had several threads. Starting and finishing
    // are given 30 seconds each.
    QProcess p;
    p.setProcessEnvironment(environment);
    if (setUp)
        p.setChildProcessModifier(setUp);
    // With both channels in one string, comparing the output with "ok" also proves that nothing
    // was written to standard error, where Qt's log messages go.
    // quietFallbacksAreLoggedOnlyWhenAsked depends on this.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    ProbeRun run;
    run.started = p.waitForStarted(30000);
    // A program that did not start is not waited for. When the time runs out, finished stays false
    // and the status and code read below say nothing about the run, which is why endedWith looks
    // at finished first.
    run.finished = run.started && p.waitForFinished(30000);
    run.status = p.exitStatus();
    run.code = p.exitCode();
    run.output = QString::fromUtf8(p.readAll()).trimmed();
    // There is no output to read from a program that never ran; the error text takes its place and
    // ends up in the skip message of SKIP_WHERE_NO_OTHER_USER_RAN.
    if (!run.started)
        run.output = p.errorString();
    return run;
}

// The writer as an ordinary user (12345, group 12345) in a folder all may
// write, belonging to the group extra as well where it is given.
ProbeRun runAsOrdinaryUser(const QString &folder, const QString &target, gid_t extra = 0)
{
    // Qt gives owner, current user, group and others one hexadecimal digit each, so 0x7777 is mode
    // 0777. QTemporaryDir makes its folder for its owner alone, and without this the other user
    // could neither enter it nor create the temporary file in it.
    if (!QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)))
        return {};
    // The groups go first and the user last: once setuid has given up the superuser's rights,
    // setgroups and setgid would be refused. With extra 0 the count is 0 and every supplementary
    // group is dropped; with 12346 the list is that one group. _exit leaves the copied test
    // program's exit handlers alone, and code 3 without output is what the skip macro looks for.
    return runProbe(QStringLiteral(WRITE_PROBE), {target}, [extra] {
        const gid_t groups[] = {extra};
        if (::setgroups(extra ? 1 : 0, groups) != 0 || ::setgid(12345) != 0 || ::setuid(12345) != 0)
            ::_exit(3);
    });
}

// The test program may lie where another user cannot reach it.
bool unreachable(const ProbeRun &run) { return !run.started; }

// Run in the probe's child: the superuser becomes the ordinary user 12345
// (the child ends with 3 where it cannot); anyone else stays who they are,
// since the system refuses them already.
void ordinaryUserIfSuperuser()
{
    // For anyone but the superuser the first condition is false, so no call is made and the child
    // goes on as it is. That lets a test with this setUp run under an ordinary account as well,
    // unlike runAsOrdinaryUser, whose setgroups needs the superuser.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(12345) != 0 || ::setuid(12345) != 0))
        ::_exit(3);
}

#ifdef FAULT_SHIM
// The writer with the fault shim preloaded and its variables set
// (tests/fault_shim.cpp); setUp runs in the child as for runProbe.
ProbeRun runWithShim(const QStringList &arguments, std::initializer_list<std::pair<const char *, QString>> variables,
                     std::function<void()> setUp = {})
{
    // Starts from the test program's own environment, so PATH and the like stay. The dynamic
    // linker loads what LD_PRELOAD names ahead of the program's other libraries, which lets the
    // shim's functions take the place of the C library's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(FAULT_SHIM));
    // A sanitizer's runtime wants to come first; the shim is no concern of it.
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("verify_asan_link_order=0"));
    // Inserted last, so a caller's value wins over an inherited one of the same name. An empty
    // QString still sets the variable, to an empty value; the logging test uses that to clear
    // QT_LOGGING_RULES.
    for (const auto &[name, value] : variables)
        environment.insert(QString::fromLatin1(name), value);
    return runProbe(QStringLiteral(WRITE_PROBE), arguments, std::move(setUp), environment);
}
#endif

// Whether the writer ran to its end and ended with code (0: written; 1:
// not written, or written with a warning).
bool endedWith(const ProbeRun &run, int code)
{
    // The order of the conditions matters: status and code describe the run only if it finished,
    // and the code is an exit code only after a normal exit. A child ended by a signal thus
    // matches no code at all.
    return run.finished && run.status == QProcess::NormalExit && run.code == code;
}

// Skips the test where the probe could not run as another user: the test
// program lies where that user cannot reach it, or the superuser here may
// not change users.
#define SKIP_WHERE_NO_OTHER_USER_RAN(run)                                                                              \
    do {                                                                                                               \
        if (unreachable(run))                                                                                          \
            QSKIP(qPrintable(QStringLiteral("another user cannot start the test program here: ") + (run).output));     \
        if (endedWith(run, 3) && (run).output.isEmpty())                                                               \
            QSKIP("the superuser here cannot become another user (no CAP_SETUID)");                                    \
    } while (false)

// The word struct is needed because the system has a function named stat as well, which hides the
// type's plain name.
struct stat statusOf(const QString &path)
{
    // lstat describes a symbolic link itself, so a test can tell a link from the file behind it. A
    // missing name leaves mode 0, for which S_ISREG and S_ISLNK are both false; owner and group
    // are then 0 as well, which looks like the superuser's, so check the mode too.
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_mode = 0;
    return status;
}

// The value that chown reads as "leave the group alone", so no file carries it and it can mark a
// comparison to be skipped. insideAUserNamespace passes it.
constexpr gid_t kAnyGroup = gid_t(-1);

// How seite.wml in folder differs from what a write must leave: the
// document, under the owner, group and mode given, alone in the folder.
// Empty where it does not.
QString differsFromWritten(const QString &folder, const QByteArray &document, uid_t owner, gid_t group, int mode)
{
    // Collects the differences instead of stopping at the first, so one failed run shows owner,
    // group, mode, content and leftovers together. Callers check that the result is empty and
    // print it otherwise.
    const QString file = folder + QStringLiteral("/seite.wml");
    const struct stat status = statusOf(file);
    QStringList differences;
    if (status.st_uid != owner)
        differences << QStringLiteral("owner %1, not %2").arg(status.st_uid).arg(owner);
    if (group != kAnyGroup && status.st_gid != group)
        differences << QStringLiteral("group %1, not %2").arg(status.st_gid).arg(group);
    // The mask 07777 covers set-user-ID, set-group-ID and the sticky bit besides the nine
    // permission bits, so a special bit that stayed is noticed. Both numbers are printed in octal:
    // a file left at 04755 where 0755 is due reads "mode 4755, not 755".
    if (int(status.st_mode & 07777) != mode)
        differences << QStringLiteral("mode %1, not %2").arg(status.st_mode & 07777, 0, 8).arg(mode, 0, 8);
    // The whole content is compared, but just the first 60 bytes go into the message, enough to
    // tell an old page from a cut-off one.
    if (const QByteArray bytes = readFile(file); bytes != document)
        differences << QStringLiteral("it holds ") + QString::fromUtf8(bytes.left(60));
    // entries() includes hidden names, so a temporary file left behind shows up here. A test using
    // this helper must put nothing but seite.wml into the folder, which rules out a log file
    // beside it.
    if (const QStringList names = entries(folder); names != QStringList{QStringLiteral("seite.wml")})
        differences << QStringLiteral("the folder holds ") + names.join(QStringLiteral(", "));
    return differences.join(QStringLiteral("; "));
}

QString describe(const ProbeRun &run)
{
    return QStringLiteral("finished %1, status %2, code %3: %4")
        .arg(run.finished)
        .arg(int(run.status))
        .arg(run.code)
        .arg(run.output);
}
#endif

} // namespace

// QTest runs each private slot as a test, once for every row that the slot of the same name ending
// in _data has filled in. The tests call replaceFile directly where they can. Those that need
// another user, a limit or a mount for the writer alone start the probe, and those that need a
// failure or a swap between two system calls start it with the shim. The last ones press the
// button in the real window and read the scripted dialogs.
class PageWriterTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this before each test and again before each row, so no row sees files of the one
    // before.
    void init();

    void createsMissingFile();
    void replacesLongerFileWhole();
    void writingTwiceGivesTheSameFile();
    void pathIsUsedUnchanged();
    void namesKeepTheirBytes_data();
    void namesKeepTheirBytes();
    void windowsPathsAsWindowsReadsThem_data();
    void windowsPathsAsWindowsReadsThem();
    void namesBeyondTheAnsiCodePage_data();
    void namesBeyondTheAnsiCodePage();
    void pagesOnAShare_data();
    void pagesOnAShare();
    void badPathsTouchNothing_data();
    void badPathsTouchNothing();
    void readOnlyFileSurvives();
    void failureInTheMiddleKeepsTheOldFile();

    void reasonsAreGerman_data();
    void reasonsAreGerman();
    void otherErrorsGetAGermanSentenceWithTheirNumber();
    void windowsErrorsAreGerman_data();
    void windowsErrorsAreGerman();
    void fileInUseKeepsTheOldFile();
    void longNamesAreReplaced_data();
    void longNamesAreReplaced();
    void nonRegularTargetsAreRefusedUnopened_data();
    void nonRegularTargetsAreRefusedUnopened();
    void ownerGroupAndModeAreKept_data();
    void ownerGroupAndModeAreKept();
    void newFileGetsTheDefaultMode();
    void anotherUsersFileIsStillWritten();
    void readOnlyFileSurvivesAnOrdinaryUser();
    void permissionsAreToldToAnOrdinaryUser_data();
    void permissionsAreToldToAnOrdinaryUser();
    void readOnlyFileSystemIsTold_data();
    void readOnlyFileSystemIsTold();
    void fileSizeLimitFailsTheWriteNotTheProgram();
    void folderIsSyncedAfterTheRename();
    void folderSyncFailureHasItsOwnWarning_data();
    void folderSyncFailureHasItsOwnWarning();
    void symbolicLinkStaysALink_data();
    void symbolicLinkStaysALink();
    void anotherHardLinkKeepsTheOldContent();
    void groupIsKeptForAMember_data();
    void groupIsKeptForAMember();
    void temporaryFileIsPrivateUntilItsModeIsSet();
    void interruptedWriteGoesOn();
    void ownerThatCannotBeKeptStillWrites_data();
    void ownerThatCannotBeKeptStillWrites();
    void ownFileIsNotGivenAway();
    void insideAUserNamespace();
    void fileSwappedMeanwhileIsRefused_data();
    void fileSwappedMeanwhileIsRefused();
    void fileSwappedLateIsNotReplaced_data();
    void fileSwappedLateIsNotReplaced();
    void writtenWhereNamesCannotBeExchanged();
    void quietFallbacksAreLoggedOnlyWhenAsked_data();
    void quietFallbacksAreLoggedOnlyWhenAsked();
    void failedExchangeBackKeepsTheOthersFile();
    void unfinishedCopyThatCannotGoIsNamed();
    void descriptorsAreClosedOnce();

    void writeButtonAsksThenWrites();
    void answeringNoTouchesNothing();
    void failureIsReportedAndNothingChanges();
    void warningShowsThePathAsAValue_data();
    void warningShowsThePathAsAValue();
    void pastedNulInThePathIsRefused();

private:
    // Owns the folder of the current row. Replacing it destroys the previous QTemporaryDir, which
    // removes its folder with everything that can be deleted by then; tests that lower a folder's
    // mode have to raise it again for this to work.
    std::unique_ptr<QTemporaryDir> dir_;
    // Puts the folder in front of name and looks at nothing on disk. The name has to be relative:
    // QTemporaryDir::filePath returns an empty string for an absolute one.
    QString path(const QString &name) const { return dir_->filePath(name); }
};

// The new folder exists before the assignment destroys the old one, so two rows that follow each
// other cannot share a path.
void PageWriterTest::init() { dir_ = std::make_unique<QTemporaryDir>(); }

void PageWriterTest::createsMissingFile()
{
    const QByteArray doc = pageDocument(Page{});
    const WriteResult r = replaceFile(path("new.wml"), doc);
    QVERIFY2(written(r), qPrintable(r.reason));
    QCOMPARE(readFile(path("new.wml")), doc);
    // The listing includes hidden names, so it proves that the temporary file is gone as well as
    // that the page is there.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"new.wml"});
}

void PageWriterTest::replacesLongerFileWhole()
{
    // Far longer than the page, which is a few hundred bytes. A writer that wrote over the old
    // bytes without cutting the file would leave a tail of x that the comparison below finds.
    writeFile(path("old.wml"), QByteArray(5000, 'x'));
    // Mode 0640. The group may read and others may not, which differs from what a new file gets
    // under the usual umask of 022 (0644), so a replacement that ignored the old mode would be
    // noticed.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path("old.wml"), permissions));
    const QByteArray doc = pageDocument(Page{});
#ifdef Q_OS_WIN
    // There what the user sets on a file are its attributes.
    const auto nativeOld = reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path("old.wml")).utf16());
    QVERIFY(::SetFileAttributesW(nativeOld, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
#endif
    QVERIFY(written(replaceFile(path("old.wml"), doc)));
    QCOMPARE(readFile(path("old.wml")), doc);
    // The replacement keeps what the user had set on the file.
#ifdef Q_OS_WIN
    QCOMPARE(::GetFileAttributesW(nativeOld) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
             DWORD(FILE_ATTRIBUTE_HIDDEN));
#else
    // Qt's digits are owner, current user, group, others, and the second is worked out for whoever
    // asks. The mode set above is 0x6040; read back by the owner it is 0x6640, and the mask 0x7077
    // takes the second digit out again, leaving 0x6040 on both sides.
    const int ownerGroupOther = 0x7077; // not the bits Qt derives for the current user
    QCOMPARE(QFile::permissions(path("old.wml")) & ownerGroupOther, permissions & ownerGroupOther);
#endif
}

void PageWriterTest::writingTwiceGivesTheSameFile()
{
    Page page;
    page[0].text = QStringLiteral("Handy");
    const QByteArray doc = pageDocument(page);
    // The first call creates the file and the next one replaces it, so both ways through the
    // writer must give the same bytes, with nothing appended.
    QVERIFY(written(replaceFile(path("twice.wml"), doc)));
    QVERIFY(written(replaceFile(path("twice.wml"), doc)));
    QCOMPARE(readFile(path("twice.wml")), doc);
}

void PageWriterTest::pathIsUsedUnchanged()
{
#ifdef Q_OS_WIN
    // Windows would drop a blank at the end (refused: badPathsTouchNothing);
    // one at the start it keeps.
    const QString blanks = QStringLiteral(" blank at the start");
#else
    const QString blanks = QStringLiteral(" blank at both ends ");
#endif
    const QString name = path(blanks);
    QVERIFY(written(replaceFile(name, "x")));
    QVERIFY(QFile::exists(name));
    // One entry with exactly this name. The checks below name the two likely changes, blanks cut
    // off and an extension added, so that a failure says which of them happened.
    QCOMPARE(entries(dir_->path()), QStringList{blanks});
    QVERIFY(!QFile::exists(path(blanks.trimmed())));
    QVERIFY(!QFile::exists(path(blanks + QStringLiteral(".wml"))));
}

void PageWriterTest::namesKeepTheirBytes_data()
{
    // The names are bytes rather than text, because most rows are no valid UTF-8 and could not be
    // written down as a QString.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("text"); // empty: not UTF-8, no text to compare with
    QTest::newRow("UTF-8") << QByteArray("grüße.wml") << QStringLiteral("grüße.wml");
    QTest::newRow("UTF-8 beyond 16 bits")
        << QByteArray("\xf0\x9f\x98\x80.wml") << QString::fromUtf8("\xf0\x9f\x98\x80.wml");
    // The literal is split after \xdf because a hexadecimal escape takes in every hexadecimal
    // digit that follows: written in one piece, the e would become part of the escape. Joined, the
    // bytes are g r FC DF e, "grüße" in Latin-1.
    QTest::newRow("Latin-1") << QByteArray("gr\xfc\xdf"
                                           "e.wml")
                             << QString();
    // C3 A4 is a valid "ä" and the E4 after it begins a sequence that never continues, so one name
    // needs both kinds of decoding.
    QTest::newRow("Latin-1 beside UTF-8") << QByteArray("\xc3\xa4\xe4.wml") << QString();
    // E2 82 are two bytes of a three-byte sequence; the dot comes where the third should be.
    QTest::newRow("cut-off sequence") << QByteArray("a\xe2\x82.wml") << QString();
    // C0 80 is NUL written in two bytes, which UTF-8 forbids. A decoder that accepted it would put
    // a NUL into the path.
    QTest::newRow("overlong NUL") << QByteArray("a\xc0\x80.wml") << QString();
    // ED A0 80 would be U+D800, one half of a surrogate pair, and F4 90 80 80 in the next row
    // would be U+110000, one past the last code point. UTF-8 allows neither, so both must be kept
    // as single bytes.
    QTest::newRow("encoded surrogate") << QByteArray("a\xed\xa0\x80.wml") << QString();
    QTest::newRow("above U+10FFFF") << QByteArray("a\xf4\x90\x80\x80.wml") << QString();
    QTest::newRow("lone continuation bytes") << QByteArray("\x80\xbf\xff.wml") << QString();
}

void PageWriterTest::namesKeepTheirBytes()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on POSIX systems only");
#else
    QFETCH(QByteArray, name);
    QFETCH(QString, text);
    // Two properties are checked: valid UTF-8 decodes to its ordinary text, and encoding gives
    // back the original bytes for every row. For the rows without text the second is the whole
    // check. encodeFileName returns an optional because some strings stand for no name; here it
    // must hold a value.
    const QString decoded = decodeFileName(name);
    if (!text.isEmpty())
        QCOMPARE(decoded, text);
    QCOMPARE(encodeFileName(decoded), std::optional<QByteArray>(name));

    // Written under exactly these bytes, and read back from them.
    const QString path = decodeFileName(QFile::encodeName(dir_->path()) + '/' + name);
    // The same path in bytes, put together without the decoder under test. The checks with ::stat
    // and the removal use it, so a mistake in decodeFileName cannot hide itself by finding the
    // wrong file again.
    const QByteArray bytes = QFile::encodeName(dir_->path()) + '/' + name;
    // A guard rather than a call at the end, because a failing QCOMPARE or QVERIFY returns from
    // the function at once and the file would then stay in the folder.
    const auto removeIt = qScopeGuard([&] { ::unlink(bytes.constData()); }); // QTemporaryDir cannot
    const WriteResult r = replaceFile(path, pageDocument(Page{}));
    QVERIFY2(written(r), qPrintable(r.reason));
    struct stat status = {};
    QCOMPARE(::stat(bytes.constData(), &status), 0);
    QVERIFY(S_ISREG(status.st_mode));
    // Reading goes back through the decoded path, so writer and reader must agree on how such a
    // name is turned into bytes. The bytes member is tested before it is used, and the reason is
    // printed if there are none.
    const FileBytes read = readPageFile(path);
    QVERIFY2(read.bytes, qPrintable(read.reason));
    QCOMPARE(*read.bytes, pageDocument(Page{}));
#endif
}

// Windows' rules for names, as text: asked on every system.
void PageWriterTest::windowsPathsAsWindowsReadsThem_data()
{
    // The paths are judged as text and need not exist. An empty reason means that the path is
    // accepted, and the first block of rows holds those. The sentences are written out here, so a
    // change of wording has to be made in this table too.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason"); // empty: taken
    const QString device = QStringLiteral("Der Name „%1“ ist unter Windows einem Gerät vorbehalten; so kann keine "
                                          "Datei und kein Ordner heißen.");
    const QString endsInDotOrBlank = QStringLiteral("Ein Name im Pfad endet auf einen Punkt oder ein Leerzeichen, die "
                                                    "Windows weglassen und so eine andere Datei schreiben würde.");
    const QString character =
        QStringLiteral("Der Pfad enthält das Zeichen „%1“, das Windows in Datei- und Ordnernamen nicht erlaubt.");
    const QString folder = QStringLiteral("Der Pfad bezeichnet einen Ordner, keine Datei.");
    const QString notAFile = QStringLiteral("Der Pfad bezeichnet keine gewöhnliche Datei, sondern etwa ein Gerät oder "
                                            "eine benannte Pipe.");
    const QString noShare =
        QStringLiteral("Der Netzwerkpfad nennt nicht Rechner und Freigabe (\\\\Rechner\\Freigabe\\...).");
    const QString unencodable =
        QStringLiteral("Der Pfad enthält ein Zeichen, das das Dateisystem nicht darstellen kann.");

    QTest::newRow("drive, backslashes") << QStringLiteral("C:\\Users\\anna\\seite.wml") << QString();
    QTest::newRow("drive, slashes") << QStringLiteral("c:/Users/anna/seite.wml") << QString();
    // A path relative to the current folder of drive D. The colon after one letter at the start is
    // the single place where a colon is accepted; the rows "a stream" and "a colon after the
    // drive" have it elsewhere and are refused.
    QTest::newRow("drive-relative") << QStringLiteral("D:seite.wml") << QString();
    QTest::newRow("root of the drive") << QStringLiteral("\\seite.wml") << QString();
    QTest::newRow("relative, mixed") << QStringLiteral("ordner\\unter/seite.wml") << QString();
    QTest::newRow("share") << QStringLiteral("\\\\server\\freigabe\\ordner\\seite.wml") << QString();
    QTest::newRow("share, slashes") << QStringLiteral("//server/freigabe/seite.wml") << QString();
    QTest::newRow("verbatim drive") << QStringLiteral("\\\\?\\C:\\ordner\\seite.wml") << QString();
    QTest::newRow("verbatim share") << QStringLiteral("\\\\?\\UNC\\server\\freigabe\\seite.wml") << QString();
    QTest::newRow("Cyrillic") << QStringLiteral("C:\\Доклад.wml") << QString();
    QTest::newRow("CJK") << QStringLiteral("報告.wml") << QString();
    // One character that takes two UTF-16 code units, a complete surrogate pair. It is accepted,
    // while the row "half a character" holds one unit of such a pair and is refused.
    QTest::newRow("beyond 16 bits") << QString::fromUcs4(U"\U0001F600.wml") << QString();
    QTest::newRow("blank at the start, dots inside") << QStringLiteral(" a.b.c.wml") << QString();
    QTest::newRow("up and here") << QStringLiteral("ordner\\..\\.\\seite.wml") << QString();
    // The first of three rows that keep the device check from being too greedy: CON, COM1 and AUX
    // are refused, but names that merely begin with the same letters are ordinary ones.
    QTest::newRow("longer than a device") << QStringLiteral("CONSOLE.wml") << QString();
    QTest::newRow("COM10") << QStringLiteral("COM10.wml") << QString();
    QTest::newRow("auxiliary") << QStringLiteral("auxiliary.wml") << QString();
    // 251 letters and the 4 of ".wml" make 255 code units, the longest name NTFS takes; the row
    // "256 code units" has one letter more and is refused. The letter is Cyrillic and takes two
    // bytes in UTF-8, so a limit counted in bytes would refuse this row wrongly.
    QTest::newRow("255 code units") << QString(251, QChar(0x0414)) + QStringLiteral(".wml") << QString();

    QTest::newRow("CON") << QStringLiteral("CON") << device.arg("CON");
    QTest::newRow("nul in a folder") << QStringLiteral("C:\\ordner\\nul") << device.arg("nul");
    QTest::newRow("aux.wml") << QStringLiteral("aux.wml") << device.arg("aux");
    // The name is compared up to its first dot and without the blanks before it: "prn  .tar.gz"
    // comes down to "prn". The message repeats the letters as they were typed, so the case of the
    // row is kept.
    QTest::newRow("prn, blanks, two extensions") << QStringLiteral("prn  .tar.gz") << device.arg("prn");
    QTest::newRow("COM1") << QStringLiteral("COM1.wml") << device.arg("COM1");
    QTest::newRow("lpt9") << QStringLiteral("lpt9") << device.arg("lpt9");
    // Windows counts the superscript digits one, two and three as digits in COM and LPT names, so
    // this is a port like COM1.
    QTest::newRow("COM superscript one") << QStringLiteral("COM\u00B9.wml") << device.arg("COM\u00B9");
    QTest::newRow("CONOUT$") << QStringLiteral("CONOUT$") << device.arg("CONOUT$");
    // The rule holds for every part of the path, not just the last: here the folder carries the
    // device's name.
    QTest::newRow("a device as folder") << QStringLiteral("C:\\aux\\seite.wml") << device.arg("aux");
    QTest::newRow("a dot at the end") << QStringLiteral("seite.wml.") << endsInDotOrBlank;
    QTest::newRow("a blank at the end") << QStringLiteral("seite.wml ") << endsInDotOrBlank;
    QTest::newRow("a folder ending in a dot") << QStringLiteral("C:\\ordner.\\seite.wml") << endsInDotOrBlank;
    QTest::newRow("verbatim, a dot at the end") << QStringLiteral("\\\\?\\C:\\seite.") << endsInDotOrBlank;
    QTest::newRow("a stream") << QStringLiteral("seite.wml:strom") << character.arg(":");
    QTest::newRow("a colon after the drive") << QStringLiteral("C:\\a:b.wml") << character.arg(":");
    // One row for each forbidden character, with the character as the row's name. It is passed
    // through "%s" because addRow expects a format string as its first argument.
    for (const char *c : {"<", ">", "\"", "|", "?", "*"})
        QTest::addRow("%s", c) << QStringLiteral("seite%1.wml").arg(QLatin1String(c))
                               << character.arg(QLatin1String(c));
    QTest::newRow("a tab")
        << QStringLiteral("sei\tte.wml")
        << QStringLiteral("Der Pfad enthält ein Steuerzeichen; Windows erlaubt keines in Datei- oder Ordnernamen.");
    QTest::newRow("256 code units") << QString(252, QChar(0x0414)) + QStringLiteral(".wml")
                                    << QStringLiteral("Der Dateiname oder der Pfad ist zu lang.");
    // A high surrogate without its partner has no meaning in UTF-16, so the sentence about
    // characters that cannot be represented is due rather than one about forbidden characters.
    QTest::newRow("half a character") << QStringLiteral("seite") + QChar(0xD83D) + QStringLiteral(".wml")
                                      << unencodable;
    QTest::newRow("folder") << QStringLiteral("C:\\ordner\\") << folder;
    QTest::newRow("a drive alone") << QStringLiteral("C:") << folder;
    QTest::newRow("a drive's root") << QStringLiteral("C:/") << folder;
    QTest::newRow("up") << QStringLiteral("ordner\\..") << folder;
    QTest::newRow("a share alone") << QStringLiteral("\\\\server\\freigabe") << folder;
    // A network path needs both a server and a share. This one stops after the server, the next
    // row has an empty server name, and the row before names a share but no file in it, which
    // makes it a folder.
    QTest::newRow("a server alone") << QStringLiteral("\\\\server") << noShare;
    QTest::newRow("no server") << QStringLiteral("\\\\\\freigabe\\seite.wml") << noShare;
    QTest::newRow("device namespace") << QStringLiteral("\\\\.\\COM1") << notAFile;
    QTest::newRow("a pipe") << QStringLiteral("\\\\.\\pipe\\kelf") << notAFile;
    QTest::newRow("an object path") << QStringLiteral("\\??\\C:\\seite.wml") << notAFile;
    QTest::newRow("a volume") << QStringLiteral("\\\\?\\Volume{0}\\seite.wml") << notAFile;
}

void PageWriterTest::windowsPathsAsWindowsReadsThem()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    QCOMPARE(windowsPathRefusal(path), reason);
}

// Names that the ANSI code page (1252 in Germany) cannot hold, written on
// Windows under exactly that name and read back from it.
void PageWriterTest::namesBeyondTheAnsiCodePage_data()
{
    // The last row fits into code page 1252 and serves as the comparison: if it passes and the
    // others fail, the name went through the ANSI functions somewhere.
    QTest::addColumn<QString>("name");
    QTest::newRow("Cyrillic") << QStringLiteral("Доклад.wml");
    QTest::newRow("Greek") << QStringLiteral("Ελληνικά.wml");
    QTest::newRow("Polish") << QStringLiteral("Łódź.wml");
    QTest::newRow("CJK") << QStringLiteral("報告.wml");
    QTest::newRow("beyond 16 bits") << QString::fromUcs4(U"\U0001F600.wml");
    QTest::newRow("Latin-1") << QStringLiteral("grüße.wml");
}

void PageWriterTest::namesBeyondTheAnsiCodePage()
{
#ifndef Q_OS_WIN
    QSKIP("names are UTF-16 on Windows only; POSIX names: namesKeepTheirBytes");
#else
    QFETCH(QString, name);
    const QByteArray doc = pageDocument(Page{});
    // The folder with backslashes, the name after a slash.
    const QString target = QDir::toNativeSeparators(dir_->path()) + QStringLiteral("/") + name;
    const WriteResult r = replaceFile(target, doc);
    QVERIFY2(written(r), qPrintable(r.reason));
    // The folder holds this name and nothing else, as Windows lists it.
    QStringList found;
    WIN32_FIND_DATAW entry{};
    // Asks Windows itself with a wide-character function, so neither Qt nor the ANSI code page
    // stands between the folder and the comparison. The QString made for the pattern lives until
    // the end of the whole expression, hence its buffer is valid during the call.
    const HANDLE search =
        ::FindFirstFileW(reinterpret_cast<const wchar_t *>(
                             QString(QDir::toNativeSeparators(dir_->path()) + QStringLiteral("\\*")).utf16()),
                         &entry);
    QVERIFY(search != INVALID_HANDLE_VALUE);
    // FindFirstFileW has already filled entry with the first name, so the body has to run once
    // before the next is fetched. Every folder but a drive's root lists "." and ".." as well, and
    // these are left out.
    do {
        const QString listed = QString::fromWCharArray(entry.cFileName);
        if (listed != QLatin1String(".") && listed != QLatin1String(".."))
            found << listed;
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    QCOMPARE(found, QStringList{name});
    const FileBytes read = readPageFile(target);
    QVERIFY2(read.bytes, qPrintable(read.reason));
    QCOMPARE(*read.bytes, doc);
    // isNewFile is asked about a name that is not there and about the one just written, so both
    // answers are seen with the same characters.
    QVERIFY(isNewFile(dir_->filePath(QStringLiteral("neu-") + name)));
    QVERIFY(!isNewFile(target));
    // Written again: replaced, still alone.
    QVERIFY(written(replaceFile(target, "zweite")));
    QCOMPARE(readFile(dir_->filePath(name)), QByteArray("zweite"));
    QCOMPARE(entries(dir_->path()), QStringList{name});
#endif
}

// A page written to a share by its network path (\\server\share\...,
// with backslashes or slashes, and the verbatim form) is the file in the
// folder behind the share, byte for byte; it opens from there, is replaced
// whole, and a folder missing on the share is told in German.
void PageWriterTest::pagesOnAShare_data()
{
    // %1 becomes the share and %2 the name below it. The forms with backslashes and slashes expect
    // the share with its two leading separators, the verbatim one without them.
    QTest::addColumn<QString>("form");
    QTest::newRow("backslashes") << QStringLiteral("%1\\%2");
    QTest::newRow("slashes") << QStringLiteral("%1/%2");
    QTest::newRow("verbatim") << QStringLiteral("\\\\?\\UNC\\%1\\%2");
}

void PageWriterTest::pagesOnAShare()
{
#ifndef Q_OS_WIN
    QSKIP("network paths are Windows'");
#else
    QFETCH(QString, form);
    const test::TestShare share = test::makeTestShare(dir_->path());
    // A share cannot be set up on every machine; whyNot then holds the reason and becomes the skip
    // message.
    if (!share.whyNot.isEmpty())
        QSKIP(qPrintable(share.whyNot));
    QString shared = share.share;
    // The verbatim form has its own prefix, so the two leading backslashes go: \\host\share turns
    // into host\share, and the path into \\?\UNC\host\share\name. For the form with slashes the
    // share is converted too, giving //host/share/name.
    if (form.startsWith(QLatin1String("\\\\?\\")))
        shared = shared.mid(2);
    else if (form.contains(QLatin1Char('/')))
        shared = QDir::fromNativeSeparators(shared);
    // Both values are filled in by one call of arg. Two calls in a row would search the share's
    // name again for placeholders and could replace a "%2" inside it.
    const auto onTheShare = [&](const QString &name) { return form.arg(shared, name); };
    const QString target = onTheShare(QStringLiteral("Доклад.wml"));
    // The same file by its local path. Comparing through it shows that the bytes arrived in the
    // folder itself and are not just what the network path reports back.
    const QString behind = share.folder + QStringLiteral("\\Доклад.wml");

    QVERIFY(isNewFile(target));
    const QByteArray doc = pageDocument(Page{});
    const WriteResult created = replaceFile(target, doc);
    QVERIFY2(written(created), qPrintable(created.reason));
    QCOMPARE(readFile(behind), doc);
    QCOMPARE(entries(share.folder), QStringList{QStringLiteral("Доклад.wml")});
    QVERIFY(!isNewFile(target));
    const FileBytes read = readPageFile(target);
    QVERIFY2(read.bytes, qPrintable(read.reason));
    QCOMPARE(*read.bytes, doc);

    const WriteResult replaced = replaceFile(target, "zweite");
    QVERIFY2(written(replaced), qPrintable(replaced.reason));
    QCOMPARE(readFile(behind), QByteArray("zweite"));
    QCOMPARE(entries(share.folder), QStringList{QStringLiteral("Доклад.wml")});

    // The folder "fehlt" does not exist on the share. The error must come out as the sentence a
    // local missing folder gets, and the listing after it shows that the folder was not created.
    const WriteResult missing = replaceFile(onTheShare(QStringLiteral("fehlt\\seite.wml")), doc);
    QCOMPARE(missing.outcome, WriteOutcome::NotWritten);
    QCOMPARE(missing.reason, reasonForError(ENOENT));
    QCOMPARE(entries(share.folder), QStringList{QStringLiteral("Доклад.wml")});
#endif
}

void PageWriterTest::badPathsTouchNothing_data()
{
    // The names are relative to the files that the test sets up for every row: "folder" with a
    // file in it, "plain.txt" and, on Unix, the links "loop" and "dangling".
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    const QString folder = QStringLiteral("Der Pfad bezeichnet einen Ordner, keine Datei.");
    QTest::newRow("empty") << QString() << QStringLiteral("Es ist kein Dateiname angegeben.");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/page.wml") << reasonForError(ENOENT);
    QTest::newRow("folder") << QStringLiteral("folder") << folder;
    QTest::newRow("folder with slash") << QStringLiteral("folder/") << folder;
    // Unlike "folder", this one does not exist. The slash at the end alone makes it a folder, so
    // the writer must not create a file named "newfolder".
    QTest::newRow("new folder with slash") << QStringLiteral("newfolder/") << folder;
    QTest::newRow("parent is a file") << QStringLiteral("plain.txt/page.wml") << reasonForError(ENOTDIR);
    // 300 characters, beyond the 255 that the usual file systems take for one name.
    QTest::newRow("name too long") << QString(300, QLatin1Char('n')) << reasonForError(ENAMETOOLONG);
    // The system would stop at the NUL and write "seite".
    QTest::newRow("NUL") << QStringLiteral("seite") + QChar(0) + QStringLiteral(".wml")
                         << QStringLiteral("Der Pfad enthält ein Nullzeichen; so kann keine Datei heißen.");
    QTest::newRow("lone surrogate") << QStringLiteral("seite") + QChar(0xD83D) + QStringLiteral(".wml")
                                    << QStringLiteral(
                                           "Der Pfad enthält ein Zeichen, das das Dateisystem nicht darstellen kann.");
#ifdef Q_OS_WIN
    // Names that Windows would change, or take for a device or a stream of
    // another file: refused, and nothing is written under another name.
    const QString device = QStringLiteral("Der Name „%1“ ist unter Windows einem Gerät vorbehalten; so kann keine "
                                          "Datei und kein Ordner heißen.");
    const QString endsInDotOrBlank = QStringLiteral("Ein Name im Pfad endet auf einen Punkt oder ein Leerzeichen, die "
                                                    "Windows weglassen und so eine andere Datei schreiben würde.");
    QTest::newRow("the device NUL") << QStringLiteral("NUL") << device.arg("NUL");
    QTest::newRow("aux.wml") << QStringLiteral("aux.wml") << device.arg("aux");
    QTest::newRow("con .wml") << QStringLiteral("con .wml") << device.arg("con");
    QTest::newRow("COM1 in a folder") << QStringLiteral("folder/COM1.wml") << device.arg("COM1");
    QTest::newRow("a dot at the end") << QStringLiteral("plain.txt.") << endsInDotOrBlank;
    QTest::newRow("a blank at the end") << QStringLiteral("plain.txt ") << endsInDotOrBlank;
    QTest::newRow("a folder with a dot at the end") << QStringLiteral("folder./page.wml") << endsInDotOrBlank;
    QTest::newRow("a stream of another file")
        << QStringLiteral("plain.txt:page.wml")
        << QStringLiteral("Der Pfad enthält das Zeichen „:“, das Windows in Datei- und Ordnernamen nicht erlaubt.");
    QTest::newRow("a pattern")
        << QStringLiteral("*.wml")
        << QStringLiteral("Der Pfad enthält das Zeichen „*“, das Windows in Datei- und Ordnernamen nicht erlaubt.");
    QTest::newRow("back and forward slashes, a missing folder")
        << QStringLiteral("folder\\nowhere/page.wml") << reasonForError(ENOENT);
#endif
#ifdef Q_OS_UNIX
    // Bytes that stand for themselves but together spell "ä": the name
    // would be another file's.
    QTest::newRow("escaped bytes that are UTF-8")
        << QStringLiteral("seite") + QChar(0xDCC3) + QChar(0xDCA4) + QStringLiteral(".wml")
        << QStringLiteral("Der Pfad enthält ein Zeichen, das das Dateisystem nicht darstellen kann.");
    // The link points to itself, so following it never arrives. The next row's link leads to a
    // missing file: the page is refused there instead of being created behind the link, and the
    // reason names the link because "a folder does not exist" would be wrong.
    QTest::newRow("link loop") << QStringLiteral("loop") << reasonForError(ELOOP);
    QTest::newRow("dangling link") << QStringLiteral("dangling")
                                   << QStringLiteral(
                                          "Der Pfad ist eine Verknüpfung auf eine Datei, die es nicht gibt.");
#endif
}

void PageWriterTest::badPathsTouchNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    writeFile(path("folder/inside.wml"), "inside");
    writeFile(path("plain.txt"), "plain");
#ifdef Q_OS_UNIX
    QCOMPARE(::symlink("loop", QFile::encodeName(path("loop")).constData()), 0);
    QCOMPARE(::symlink("nothing.wml", QFile::encodeName(path("dangling")).constData()), 0);
#endif
    // Taken after the fixture is complete and compared at the end, so a refused path must leave
    // the content of the other files as it was, too.
    const auto before = folderSnapshot(dir_->path());

    // The empty name is passed on as it is; path() would put the folder in front of it and the row
    // would test a folder instead.
    const WriteResult r = replaceFile(name.isEmpty() ? QString() : path(name), pageDocument(Page{}));
    QCOMPARE(r.outcome, WriteOutcome::NotWritten);
    QCOMPARE(r.reason, reason);
    QCOMPARE(folderSnapshot(dir_->path()), before);
}

void PageWriterTest::readOnlyFileSurvives()
{
    // On Windows the read-only attribute holds for every user.
#ifdef Q_OS_UNIX
    if (geteuid() == 0)
        QSKIP("the superuser may write any file");
#endif
    writeFile(path("locked.wml"), "keep me");
    // The file may only be read, but its folder is still writable, so creating a temporary file
    // and renaming it over this one would succeed. The refusal must therefore come from a question
    // about the old file, not from the rename.
    QVERIFY(QFile::setPermissions(path("locked.wml"), QFile::ReadOwner));
    const auto before = folderSnapshot(dir_->path());
    const WriteResult r = replaceFile(path("locked.wml"), "new");
    QCOMPARE(r.outcome, WriteOutcome::NotWritten);
    QCOMPARE(r.reason, QStringLiteral("Sie haben keine Berechtigung, diese Datei oder diesen Ordner zu schreiben."));
    QCOMPARE(folderSnapshot(dir_->path()), before);
}

void PageWriterTest::failureInTheMiddleKeepsTheOldFile()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file-size limit");
#else
    // A low file-size limit makes the write fail part-way, as a full disk would.
    writeFile(path("index.wml"), "the old page");
    const auto before = folderSnapshot(dir_->path());

    Page page;
    // Ten characters in every line make sure that the document is longer than the limit of 100
    // bytes set below, so that the write really stops part-way.
    for (auto &line : page)
        line.text = QStringLiteral("0123456789");
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // A process that writes past its limit gets SIGXFSZ, which by default ends it, here the whole
    // test program. With the signal ignored, write fails with EFBIG instead. The child in
    // fileSizeLimitFailsTheWriteNotTheProgram is run without this help.
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    low.rlim_cur = 100;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &low) == 0);
    const WriteResult r = replaceFile(path("index.wml"), pageDocument(page));
    // The limit and the handler are put back before the first comparison: a failing QCOMPARE
    // returns at once, and later tests would then run with a limit of 100 bytes for every file.
    // The limit goes first, while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    QCOMPARE(r.outcome, WriteOutcome::NotWritten);
    QCOMPARE(r.reason, QStringLiteral("Die Datei würde größer, als das System erlaubt."));
    QCOMPARE(folderSnapshot(dir_->path()), before);
#endif
}

void PageWriterTest::reasonsAreGerman_data()
{
    // This table fixes the wording. Most other tests take their expected text from reasonForError
    // itself, so they show which error was reported and would not notice a changed sentence.
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const QString permission =
        QStringLiteral("Sie haben keine Berechtigung, diese Datei oder diesen Ordner zu schreiben.");
    QTest::newRow("EACCES") << EACCES << permission;
    QTest::newRow("EPERM") << EPERM << permission;
    QTest::newRow("EROFS") << EROFS << QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    QTest::newRow("ENOSPC") << ENOSPC << QStringLiteral("Auf dem Datenträger ist kein Platz mehr frei.");
#ifdef EDQUOT
    QTest::newRow("EDQUOT") << EDQUOT
                            << QStringLiteral("Ihr Speicherplatzkontingent auf dem Datenträger ist erschöpft.");
#endif
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << QStringLiteral("Der Dateiname oder der Pfad ist zu lang.");
    QTest::newRow("ENOENT") << ENOENT << QStringLiteral("Ein Ordner im Pfad existiert nicht.");
    QTest::newRow("EISDIR") << EISDIR << QStringLiteral("Der Pfad bezeichnet einen Ordner, keine Datei.");
    QTest::newRow("ENOTDIR") << ENOTDIR << QStringLiteral("Ein Teil des Pfades ist eine Datei, kein Ordner.");
    QTest::newRow("ELOOP") << ELOOP << QStringLiteral("Der Pfad führt über zu viele symbolische Verknüpfungen.");
    QTest::newRow("EMLINK") << EMLINK << QStringLiteral("Die Datei oder der Ordner hat zu viele Verknüpfungen.");
    QTest::newRow("EFBIG") << EFBIG << QStringLiteral("Die Datei würde größer, als das System erlaubt.");
    QTest::newRow("EIO") << EIO
                         << QStringLiteral("Beim Zugriff auf den Datenträger ist ein Ein-/Ausgabefehler aufgetreten.");
    QTest::newRow("EMFILE") << EMFILE << QStringLiteral("KELF hat zu viele Dateien gleichzeitig geöffnet.");
    QTest::newRow("ENFILE") << ENFILE << QStringLiteral("Im System sind zu viele Dateien gleichzeitig geöffnet.");
    QTest::newRow("EBUSY") << EBUSY << QStringLiteral("Die Datei wird gerade von einem anderen Programm benutzt.");
    // Reading /proc/self/attr/current, /proc/self/clear_refs or
    // /proc/self/pagemap says EINVAL.
    QTest::newRow("EINVAL") << EINVAL << QStringLiteral("Das System lässt diesen Zugriff auf die Datei nicht zu.");
    QTest::newRow("EAGAIN") << EAGAIN << QStringLiteral("Die Datei ist gerade gesperrt.");
    QTest::newRow("ETIMEDOUT") << ETIMEDOUT << QStringLiteral("Die Verbindung zum Netzlaufwerk ist unterbrochen.");
}

void PageWriterTest::reasonsAreGerman()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(reasonForError(error), reason);
}

void PageWriterTest::otherErrorsGetAGermanSentenceWithTheirNumber()
{
    // Never the system's text, which is English in most systems.
    QList<int> errors = {EXDEV, 100000};
#ifdef ENOTUNIQ // Linux's, not MinGW's
    errors.insert(1, ENOTUNIQ);
#endif
    for (const int error : errors) {
        QCOMPARE(reasonForError(error),
                 QStringLiteral("Das System hat einen Fehler gemeldet, für den KELF keine Beschreibung hat "
                                "(Fehlernummer %1).")
                     .arg(error));
        // Catches a fallback that adds the system's own text to the German sentence. The text is
        // fetched for the same number, whatever the language of the system is.
        QVERIFY(!reasonForError(error).contains(QString::fromLocal8Bit(std::strerror(error))));
    }
}

void PageWriterTest::windowsErrorsAreGerman_data()
{
    // The codes are plain numbers rather than the constants of windows.h, so that the table is
    // checked on every system. They are unsigned because the large ones need all 32 bits: the last
    // row, 0x80070005, must appear in its message as 2147942405, not as a negative number.
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("reason");
    // Where POSIX has the same error, the same sentence.
    QTest::newRow("ERROR_FILE_NOT_FOUND") << 2u << reasonForError(ENOENT);
    QTest::newRow("ERROR_PATH_NOT_FOUND") << 3u << reasonForError(ENOENT);
    QTest::newRow("ERROR_TOO_MANY_OPEN_FILES") << 4u << reasonForError(EMFILE);
    QTest::newRow("ERROR_ACCESS_DENIED") << 5u << reasonForError(EACCES);
    QTest::newRow("ERROR_SHARING_VIOLATION") << 32u << reasonForError(EBUSY);
    QTest::newRow("ERROR_LOCK_VIOLATION") << 33u << reasonForError(EAGAIN);
    QTest::newRow("ERROR_DISK_FULL") << 112u << reasonForError(ENOSPC);
    QTest::newRow("ERROR_HANDLE_DISK_FULL") << 39u << reasonForError(ENOSPC);
    // Written out instead of taken from reasonForError(EDQUOT), since EDQUOT is not defined
    // everywhere, as the #ifdef in reasonsAreGerman_data shows.
    QTest::newRow("ERROR_DISK_QUOTA_EXCEEDED")
        << 1295u << QStringLiteral("Ihr Speicherplatzkontingent auf dem Datenträger ist erschöpft.");
    QTest::newRow("ERROR_FILENAME_EXCED_RANGE") << 206u << reasonForError(ENAMETOOLONG);
    QTest::newRow("ERROR_DIRECTORY") << 267u << reasonForError(ENOTDIR);
    QTest::newRow("ERROR_CRC") << 23u << reasonForError(EIO);
    QTest::newRow("ERROR_NETNAME_DELETED") << 64u << reasonForError(ETIMEDOUT);
    QTest::newRow("ERROR_NOT_SUPPORTED") << 50u << reasonForError(EINVAL);
    QTest::newRow("ERROR_OUTOFMEMORY") << 14u << reasonForError(ENOMEM);
    // Windows' own.
    QTest::newRow("ERROR_INVALID_DRIVE") << 15u << QStringLiteral("Das Laufwerk im Pfad gibt es nicht.");
    QTest::newRow("ERROR_WRITE_PROTECT") << 19u << QStringLiteral("Der Datenträger ist schreibgeschützt.");
    QTest::newRow("ERROR_NOT_READY")
        << 21u << QStringLiteral("Das Laufwerk ist nicht bereit; vielleicht ist kein Datenträger eingelegt.");
    QTest::newRow("ERROR_BAD_NETPATH") << 53u
                                       << QStringLiteral(
                                              "Den Rechner im Netzwerkpfad gibt es nicht, oder er antwortet nicht.");
    QTest::newRow("ERROR_BAD_NET_NAME") << 67u
                                        << QStringLiteral(
                                               "Die Freigabe im Netzwerkpfad gibt es auf diesem Rechner nicht.");
    QTest::newRow("ERROR_ALREADY_EXISTS")
        << 183u << QStringLiteral("Unter diesem Namen gibt es schon eine Datei oder einen Ordner.");
    QTest::newRow("ERROR_INVALID_NAME") << 123u
                                        << QStringLiteral("Windows nimmt diesen Datei- oder Ordnernamen nicht an.");
    QTest::newRow("ERROR_VIRUS_INFECTED")
        << 225u << QStringLiteral("Der Virenschutz hat die Datei gesperrt, weil er sie für schädlich hält.");
    QTest::newRow("ERROR_DELETE_PENDING") << 303u << QStringLiteral("Die Datei wird gerade gelöscht.");
    // Any other: its code, never Windows' text in its display language.
    for (const quint32 code : {1u, 1392u, 0x80070005u})
        QTest::addRow("code %u", code) << code
                                       << QStringLiteral("Windows hat einen Fehler gemeldet, für den KELF keine "
                                                         "Beschreibung hat (Fehlercode %1).")
                                              .arg(code);
}

void PageWriterTest::windowsErrorsAreGerman()
{
    QFETCH(quint32, code);
    QFETCH(QString, reason);
    QCOMPARE(reasonForWindowsError(code), reason);
}

// Another program holds the file open and shares it with no one: the
// page is not written, the old file stays whole, nothing is left beside
// it, and the reason is KELF's German sentence.
void PageWriterTest::fileInUseKeepsTheOldFile()
{
#ifndef Q_OS_WIN
    QSKIP("sharing modes are Windows'");
#else
    writeFile(path("index.wml"), "the old page");
    const auto before = folderSnapshot(dir_->path());
    // The third argument, 0, is the sharing mode: until the handle is closed, nobody else can open
    // the file for reading, writing or deleting.
    const HANDLE held =
        ::CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path("index.wml")).utf16()),
                      GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    // The handle is closed right after the call and before the checks. A failing check would
    // otherwise return with the file still held, and the snapshot has to read it.
    const WriteResult r = replaceFile(path("index.wml"), pageDocument(Page{}));
    ::CloseHandle(held);
    QCOMPARE(r.outcome, WriteOutcome::NotWritten);
    QCOMPARE(r.reason, QStringLiteral("Die Datei wird gerade von einem anderen Programm benutzt."));
    QCOMPARE(folderSnapshot(dir_->path()), before);
    QCOMPARE(entries(dir_->path()), QStringList{"index.wml"});
#endif
}

void PageWriterTest::longNamesAreReplaced_data()
{
    // 255 is the usual limit for one name. The writer's temporary files begin with ".kelf-", six
    // characters: put before a name of 249 they just reach 255, put before one of 255 they pass
    // it. A temporary name must therefore not be the target's name made longer.
    QTest::addColumn<int>("bytes");
    QTest::newRow("249") << 249;
    QTest::newRow("255") << 255;
}

void PageWriterTest::longNamesAreReplaced()
{
    QFETCH(int, bytes);
#ifdef Q_OS_WIN
    // NTFS counts UTF-16 code units; beside the test's folder the path is
    // longer than MAX_PATH. ASCII, since Wine keeps names in its host's file
    // system, which counts bytes of UTF-8.
    const QString name = QString(bytes - 4, QLatin1Char('n')) + QStringLiteral(".wml");
    QCOMPARE(name.size(), bytes);
#else
    // Umlauts take two bytes each: the limit is the file system's, in bytes.
    const QString name =
        QString(bytes / 2 - 2, QChar(0x00E4)) + QString(bytes % 2, QLatin1Char('x')) + QStringLiteral(".wml");
    // Checks the sum: for 255 there are 255 / 2 - 2 = 125 umlauts of two bytes, one x for the odd
    // byte and four bytes of ".wml", 250 + 1 + 4. For 249 it is 244 + 1 + 4.
    QCOMPARE(QFile::encodeName(name).size(), bytes);
#endif
    writeFile(path(name), QByteArray(5000, 'o'));
    writeFile(path("other.txt"), "other");
    // The expectation is the folder as it was with one entry changed. Comparing whole snapshots
    // covers other.txt and a leftover temporary file along with the page.
    auto expected = folderSnapshot(dir_->path());
    const QByteArray doc = pageDocument(Page{});
    expected[path(name)] = doc;

    const WriteResult replaced = replaceFile(path(name), doc);
    QVERIFY2(written(replaced), qPrintable(replaced.reason));
    QCOMPARE(folderSnapshot(dir_->path()), expected);

    // A new file of that length, too.
    QVERIFY(QFile::remove(path(name)));
    expected.remove(path(name));
    const WriteResult created = replaceFile(path(name), doc);
    QVERIFY2(written(created), qPrintable(created.reason));
    expected[path(name)] = doc;
    QCOMPARE(folderSnapshot(dir_->path()), expected);
}

void PageWriterTest::nonRegularTargetsAreRefusedUnopened_data()
{
    // The row's text is the name that is written to; the test creates the pipe, the link and the
    // socket for every row.
    QTest::addColumn<QString>("name");
    QTest::newRow("named pipe") << QStringLiteral("pipe");
    QTest::newRow("link to a named pipe") << QStringLiteral("link");
    QTest::newRow("socket") << QStringLiteral("socket");
}

void PageWriterTest::nonRegularTargetsAreRefusedUnopened()
{
#ifndef Q_OS_UNIX
    QSKIP("named pipes and sockets in a folder are POSIX");
#else
    QFETCH(QString, name);
    // Opening a pipe that has no reader blocks: a writer that opens it
    // hangs here until the watchdog ends the test.
    QCOMPARE(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0644), 0);
    QCOMPARE(::symlink("pipe", QFile::encodeName(path("link")).constData()), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listening >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(path("socket"));
    // "Less than" leaves room for the closing NUL that strcpy writes. sun_path is short, about a
    // hundred bytes, so a temporary folder with a long path fails here with a message instead of
    // overrunning the array.
    QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.constData());
    // Binding is what creates the socket's entry in the folder. It stays there when the descriptor
    // is closed, so the listing at the end can be compared with the one taken next.
    QCOMPARE(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    const QStringList before = entries(dir_->path());

    // Declared outside the block so that the result outlives the watchdog, whose scope is the one
    // call that might block.
    WriteResult r;
    {
        const Watchdog watchdog(10, "writing to a named pipe or socket");
        r = replaceFile(path(name), pageDocument(Page{}));
    }
    ::close(listening);
    QCOMPARE(r.outcome, WriteOutcome::NotWritten);
    QCOMPARE(r.reason, QStringLiteral("Der Pfad bezeichnet keine gewöhnliche Datei, sondern etwa ein Gerät oder eine "
                                      "benannte Pipe."));
    QCOMPARE(entries(dir_->path()), before);
    struct stat status = {};
    // lstat, without opening the pipe. It must still be a pipe and not a regular file put in its
    // place by a rename.
    QCOMPARE(::lstat(QFile::encodeName(path("pipe")).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
#endif
}

void PageWriterTest::ownerGroupAndModeAreKept_data()
{
    // The second column is the mode after the write. The nine permission bits stay, even for a
    // file that its owner may not write; set-user-ID and set-group-ID go, so new content does not
    // inherit the right to run as somebody else.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kept");
    QTest::newRow("0444") << 0444 << 0444;
    QTest::newRow("0640") << 0640 << 0640;
    QTest::newRow("4755 loses set-user-ID") << 04755 << 0755;
    QTest::newRow("2750 loses set-group-ID") << 02750 << 0750;
}

void PageWriterTest::ownerGroupAndModeAreKept()
{
#ifndef Q_OS_UNIX
    QSKIP("owners and modes are POSIX");
#else
    QFETCH(int, mode);
    QFETCH(int, kept);
    if (geteuid() != 0)
        QSKIP("only the superuser can give a file to another user");
    const QByteArray file = QFile::encodeName(path("seite.wml"));
    writeFile(path("seite.wml"), "old");
    // The ids are used as bare numbers and need no account. They differ from each other and from
    // the superuser's, so exchanging owner and group by mistake would be seen.
    QCOMPARE(::chown(file.constData(), 12345, 12346), 0);
    QCOMPARE(::chmod(file.constData(), mode_t(mode)), 0); // after chown, which clears set-user-ID

    const QByteArray doc = pageDocument(Page{});
    const WriteResult r = replaceFile(path("seite.wml"), doc);
    QVERIFY2(written(r), qPrintable(r.reason));

    const QString differs = differsFromWritten(dir_->path(), doc, 12345, 12346, kept);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
#endif
}

void PageWriterTest::newFileGetsTheDefaultMode()
{
#ifndef Q_OS_UNIX
    QSKIP("the umask is POSIX");
#else
    // The umask belongs to the whole process, so it is set just for the one call and put back
    // before any check can return. A new file asks for 0666, and without the bits of 027 that
    // leaves 0640.
    const mode_t saved = ::umask(027);
    const WriteResult r = replaceFile(path("neu.wml"), "x");
    ::umask(saved);
    QVERIFY2(written(r), qPrintable(r.reason));
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(path("neu.wml")).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), 0640);
    QCOMPARE(status.st_uid, geteuid());
#endif
}

void PageWriterTest::anotherUsersFileIsStillWritten()
{
#ifndef Q_OS_UNIX
    QSKIP("owners are POSIX");
#else
    if (geteuid() != 0)
        QSKIP("needs the superuser to become another user");
    // An ordinary user replaces the superuser's file, which all may write:
    // the owner cannot be kept, the page is written all the same.
    const QByteArray file = QFile::encodeName(path("seite.wml"));
    writeFile(path("seite.wml"), "old");
    // Everybody may write the file, so the writer's permission check passes for the other user
    // too, and what remains is the owner, which an ordinary user cannot hand to the superuser.
    QCOMPARE(::chmod(file.constData(), 0666), 0);
    const ProbeRun run = runAsOrdinaryUser(dir_->path(), path("seite.wml"));
    SKIP_WHERE_NO_OTHER_USER_RAN(run);
    QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));

    // Owner and group are now the writer's, 12345 both, while the mode is still the old file's
    // 0666.
    const QString differs = differsFromWritten(dir_->path(), pageDocument(Page{}), 12345, 12345, 0666);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
#endif
}

void PageWriterTest::readOnlyFileSurvivesAnOrdinaryUser()
{
#ifndef Q_OS_UNIX
    QSKIP("owners are POSIX");
#else
    if (geteuid() != 0)
        QSKIP("needs the superuser to become another user; readOnlyFileSurvives covers it");
    // The folder lets the user rename over the file; the file itself is
    // not theirs to write.
    writeFile(path("locked.wml"), "keep me");
    // Others may read but not write. This is the case of readOnlyFileSurvives for a test program
    // run by the superuser, where the writer has to be started as somebody else.
    QCOMPARE(::chmod(QFile::encodeName(path("locked.wml")).constData(), 0644), 0);
    const auto before = folderSnapshot(dir_->path());
    const ProbeRun run = runAsOrdinaryUser(dir_->path(), path("locked.wml"));
    SKIP_WHERE_NO_OTHER_USER_RAN(run);
    // Code 1 is the probe's "not written"; it prints the reason, which is compared next without
    // the line end that runProbe has trimmed.
    QVERIFY2(endedWith(run, 1), qPrintable(describe(run)));
    QCOMPARE(run.output, QStringLiteral("Sie haben keine Berechtigung, diese Datei oder diesen Ordner zu schreiben."));
    QCOMPARE(folderSnapshot(dir_->path()), before);
#endif
}

void PageWriterTest::permissionsAreToldToAnOrdinaryUser_data()
{
    // The folder's and the file's modes give owner, group and others the
    // same, so that they hold for whoever runs the probe; fileMode 0: no file.
    QTest::addColumn<QString>("step"); // the probe's option: write, or --read
    // Read the folder modes with a folder's meaning of the bits: 0555 lets names be looked up but
    // not created, so the temporary file fails; 0666 lacks the search bit, so nothing inside can
    // be reached, whatever the file's own mode allows.
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<QString>("reason");
    const QString writing =
        QStringLiteral("Sie haben keine Berechtigung, diese Datei oder diesen Ordner zu schreiben.");
    const QString reading = QStringLiteral("Sie darf nicht gelesen werden.");
    QTest::newRow("new file in a folder not to be written") << QString() << 0555 << 0 << writing;
    QTest::newRow("file all may write in a folder not to be written") << QString() << 0555 << 0666 << writing;
    QTest::newRow("write through a folder not to be searched") << QString() << 0666 << 0666 << writing;
    // Mode 0222 may be written but not read, the reverse of the usual read-only file. Reading has
    // its own sentence, so the expected text differs from the writing rows.
    QTest::newRow("file not to be read") << QStringLiteral("--read") << 0777 << 0222 << reading;
    QTest::newRow("read through a folder not to be searched") << QStringLiteral("--read") << 0666 << 0666 << reading;
}

// What the system refuses an ordinary user is told in the words for it,
// and nothing in the folder changes. The superuser may do all of it, so
// the probe then runs as another user.
void PageWriterTest::permissionsAreToldToAnOrdinaryUser()
{
#ifndef Q_OS_UNIX
    QSKIP("modes and owners are POSIX");
#else
    QFETCH(QString, step);
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(QString, reason);
    // QTemporaryDir's folder is closed to others. It is opened here so that the refusal comes from
    // the inner folder or the file, the two things the row is about, and not from the way there.
    QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0755), 0);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
    const QString target = path(QStringLiteral("folder/seite.wml"));
    // The file is made while the folder still has its default mode; afterwards a test program
    // without the superuser's rights could not create it.
    if (fileMode) {
        writeFile(target, "keep me");
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), mode_t(fileMode)), 0);
    }
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("folder")));
    QCOMPARE(::chmod(folder.constData(), mode_t(folderMode)), 0);
    // The owner needs all rights on the folder again before QTemporaryDir can delete what is in
    // it. As a guard this also happens after a failed check or a skip.
    const auto restore = qScopeGuard([&] { ::chmod(folder.constData(), 0700); });
    const auto before = folderSnapshot(dir_->path());
    // The option comes first and the path last; an empty step leaves the path alone, which means
    // writing.
    QStringList arguments{target};
    if (!step.isEmpty())
        arguments.prepend(step);
    const ProbeRun run = runProbe(QStringLiteral(WRITE_PROBE), arguments, ordinaryUserIfSuperuser);
    SKIP_WHERE_NO_OTHER_USER_RAN(run);
    QVERIFY2(endedWith(run, 1), qPrintable(describe(run)));
    QCOMPARE(run.output, reason);
    QCOMPARE(folderSnapshot(dir_->path()), before);
#endif
}

void PageWriterTest::readOnlyFileSystemIsTold_data()
{
    QTest::addColumn<QString>("step"); // the probe's option: write, or --read
    // Reading needs a file, so the combination of --read with no file has no row. The reading row
    // shows that the read-only mount stops the writer and not the opening of a page.
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("answer");
    const QString readOnly = QStringLiteral("Das Dateisystem ist schreibgeschützt.");
    QTest::newRow("new file") << QString() << false << readOnly;
    QTest::newRow("file there") << QString() << true << readOnly;
    QTest::newRow("reading it") << QStringLiteral("--read") << true << QStringLiteral("ok");
}

// A folder on a file system mounted read-only, which holds even for the
// superuser: the write is told so in its words, nothing changes, and the
// page there still opens. The probe mounts the folder read-only in a mount
// namespace of its own, which ends with it.
void PageWriterTest::readOnlyFileSystemIsTold()
{
#ifndef Q_OS_LINUX
    QSKIP("mount namespaces are Linux");
#else
    QFETCH(QString, step);
    QFETCH(bool, fileThere);
    QFETCH(QString, answer);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
    const QString target = path(QStringLiteral("folder/seite.wml"));
    if (fileThere)
        writeFile(target, pageDocument(Page{}));
    const auto before = folderSnapshot(dir_->path());
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("folder")));
    QStringList arguments{target};
    if (!step.isEmpty())
        arguments.prepend(step);
    // The order is fixed: a mount namespace of the child's own, then private mounts throughout, so
    // that nothing spreads back to the system, then the folder bound onto itself to make it a
    // mount, then that mount turned read-only. The last two are separate calls because Linux
    // ignores MS_RDONLY when a bind mount is first made. Code 4 tells this failure from the
    // writer's own codes.
    const ProbeRun run = runProbe(QStringLiteral(WRITE_PROBE), arguments, [folder] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            ::_exit(4);
    });
    if (run.finished && run.status == QProcess::NormalExit && run.code == 4 && run.output.isEmpty())
        QSKIP("no mount namespace here to mount a folder read-only (needs the superuser, outside a container)");
    // "ok" goes with code 0 and any other answer with code 1, so the text and the exit code are
    // checked against each other.
    QVERIFY2(run.finished && run.status == QProcess::NormalExit && run.code == (answer == QLatin1String("ok") ? 0 : 1),
             qPrintable(describe(run)));
    QCOMPARE(run.output, answer);
    // Taken by the test program, which has stayed outside the child's namespace and sees the
    // folder as the plain writable one it was.
    QCOMPARE(folderSnapshot(dir_->path()), before);
#endif
}

void PageWriterTest::fileSizeLimitFailsTheWriteNotTheProgram()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a file-size limit");
#else
    // The child starts as KELF would under "prlimit --fsize=100": the
    // signal at its default, which ends a process that writes beyond it.
    writeFile(path("index.wml"), "the old page");
    const auto before = folderSnapshot(dir_->path());
    // An ignored signal stays ignored across exec, so the default is set explicitly; otherwise the
    // result would depend on how the tests were started. No restoring is needed, since limit and
    // signal are the child's. The limit concerns files, so the probe can still print its reason
    // into the pipe.
    const ProbeRun run = runProbe(QStringLiteral(WRITE_PROBE), {path("index.wml")}, [] {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit low{};
        getrlimit(RLIMIT_FSIZE, &low);
        low.rlim_cur = 100;
        if (setrlimit(RLIMIT_FSIZE, &low) != 0)
            ::_exit(3);
    });
    // A writer ended by the signal would show up as CrashExit. A normal exit proves that the
    // program dealt with SIGXFSZ itself.
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(describe(run)));
    QCOMPARE(run.code, 1);
    QCOMPARE(run.output, QStringLiteral("Die Datei würde größer, als das System erlaubt."));
    QCOMPARE(folderSnapshot(dir_->path()), before);
#endif
}

void PageWriterTest::folderIsSyncedAfterTheRename()
{
#ifndef Q_OS_UNIX
    QSKIP("folder sync is POSIX");
#else
    // strace records the system calls, which is the one way to see the order of syncs and rename
    // from outside; the finished files look the same whether they were synced or not.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed (scripts/setup.sh installs it)");
    writeFile(path("seite.wml"), "old");
    const QString log = path("trace.log");
    // -y names the file behind each descriptor.
    const ProbeRun run =
        runProbe(strace, {"-f", "-y", "-o", log, "-e", "trace=fsync,fdatasync,rename,renameat,renameat2",
                          QStringLiteral(WRITE_PROBE), path("seite.wml")});
    if (run.code != 0 && run.output.contains(QLatin1String("ptrace")))
        QSKIP(qPrintable(QStringLiteral("strace cannot trace here: ") + run.output));
    QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
    QCOMPARE(readFile(path("seite.wml")), pageDocument(Page{}));

    const QStringList calls = QString::fromUtf8(readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // strace shows resolved paths behind the descriptors. If the temporary folder is reached
    // through a link, its plain path would not match them.
    const QString folder = QFileInfo(dir_->path()).canonicalFilePath();
    // Matches a successful rename, renameat or renameat2 whose last name is the page, with or
    // without a flag such as RENAME_EXCHANGE or RENAME_NOREPLACE. It is not tied to the start of
    // the line, because strace -f puts the process number there.
    const QRegularExpression renameOfTarget(QStringLiteral(R"(rename\w*\(.*"seite\.wml"(, RENAME_\w+)?\) = 0$)"));
    // A sync of the data, by either call, on a descriptor whose file name begins with ".kelf-",
    // the temporary file. The next pattern has the folder itself between the angle brackets,
    // escaped since a path may contain characters special to regular expressions.
    const QRegularExpression fileSync(QStringLiteral(R"(f(data)?sync\(\d+<.*/\.kelf-[^/>]*>\) = 0$)"));
    const QRegularExpression folderSync(
        QStringLiteral(R"(fsync\(\d+<%1>\) = 0$)").arg(QRegularExpression::escape(folder)));
    // The index of the first rename onto the page. It divides the log: what must have happened
    // earlier is looked for before it and the rest after it.
    qsizetype renamed = -1;
    for (qsizetype i = 0; i < calls.size() && renamed < 0; ++i)
        if (renameOfTarget.match(calls[i]).hasMatch())
            renamed = i;
    const QString seen = calls.join(QLatin1Char('\n'));
    QVERIFY2(renamed >= 0, qPrintable(seen));
    const auto any = [](const QStringList &lines, const QRegularExpression &e) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return e.match(l).hasMatch(); });
    };
    // The data must be on the disk before the name points to it, or a crash could leave the name
    // with an empty or partial file. The folder's sync has to come after the rename, since it is
    // the changed entry that is to be made lasting.
    QVERIFY2(any(calls.mid(0, renamed), fileSync), qPrintable(seen));
    QVERIFY2(any(calls.mid(renamed + 1), folderSync), qPrintable(seen));
#endif
}

void PageWriterTest::folderSyncFailureHasItsOwnWarning_data()
{
    QTest::addColumn<int>("error");
    // Whether the user hears of it. Without a warning the probe ends with 0 and says "ok"; with
    // one it ends with 1, although the page is written in both cases.
    QTest::addColumn<bool>("warned");
    QTest::newRow("EIO") << EIO << true;
    QTest::newRow("ENOSPC") << ENOSPC << true;
    // A file system that cannot sync a folder at all says so; nothing is
    // wrong then.
    QTest::newRow("EINVAL") << EINVAL << false;
}

void PageWriterTest::folderSyncFailureHasItsOwnWarning()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to make the folder's sync fail");
#else
    QFETCH(int, error);
    QFETCH(bool, warned);
    writeFile(path("seite.wml"), "old");
    // With --ask the probe prints the full text of the warning, several lines, and not just the
    // reason, so the wording can be checked without a window.
    const ProbeRun run =
        runWithShim({QStringLiteral("--ask"), path("seite.wml")}, {{"KELF_FAIL_FOLDER_SYNC", QString::number(error)}});
    QVERIFY2(endedWith(run, warned ? 1 : 0), qPrintable(describe(run)));
    // The rename was done: the page is in the file either way.
    QCOMPARE(readFile(path("seite.wml")), pageDocument(Page{}));
    QCOMPARE(entries(dir_->path()), QStringList{"seite.wml"});
    if (!warned) {
        QCOMPARE(run.output, QStringLiteral("ok"));
        return;
    }
    const QStringList lines = run.output.split(QLatin1Char('\n'));
    // The lines are the statement, the path in quotation marks, the reason for the error and what
    // it means for the user. The path has its own line so that a long one does not hide the
    // sentence.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], QStringLiteral("Die Seite steht in der Datei, aber der Ordner konnte nicht auf den "
                                      "Datenträger geschrieben werden:"));
    QCOMPARE(lines[1], QStringLiteral("„%1“").arg(path("seite.wml")));
    QCOMPARE(lines[2], reasonForError(error));
    QCOMPARE(lines[3], QStringLiteral("Fällt jetzt der Strom aus oder stürzt das System ab, kann die Datei wieder "
                                      "die alte Fassung enthalten."));
    // The general failure says that the file could not be written, which would be untrue here. The
    // first line above has other words between "nicht" and "geschrieben", so it does not trip this
    // check.
    QVERIFY(!run.output.contains(QStringLiteral("nicht geschrieben werden")));
#endif
}

void PageWriterTest::symbolicLinkStaysALink_data()
{
    // link is the name written to, pointsTo the text stored in it, and target the file finally
    // reached. The last two are the same file in the first three rows; in the fourth, pointsTo
    // names a second link.
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("pointsTo");
    QTest::addColumn<QString>("target");
    QTest::newRow("beside it") << "seite.wml"
                               << "ziel.wml"
                               << "ziel.wml";
    QTest::newRow("into another folder") << "seite.wml"
                                         << "andere/ziel.wml"
                                         << "andere/ziel.wml";
    // A relative link counts from the folder it lies in: andere/seite.wml with "../ziel.wml" leads
    // to ziel.wml in the test's folder. A writer that resolved it from elsewhere would miss it.
    QTest::newRow("from another folder, relative") << "andere/seite.wml"
                                                   << "../ziel.wml"
                                                   << "ziel.wml";
    QTest::newRow("through a second link") << "seite.wml"
                                           << "mitte.wml"
                                           << "andere/ziel.wml";
}

void PageWriterTest::symbolicLinkStaysALink()
{
#ifndef Q_OS_UNIX
    QSKIP("symbolic links are POSIX here");
#else
    QFETCH(QString, link);
    QFETCH(QString, pointsTo);
    QFETCH(QString, target);
    QVERIFY(QDir(dir_->path()).mkdir("andere"));
    writeFile(path(target), "the old page");
    QCOMPARE(::symlink(QFile::encodeName(pointsTo).constData(), QFile::encodeName(path(link)).constData()), 0);
    // The second link holds an absolute path and the first a relative one, so this row goes
    // through both kinds.
    if (pointsTo == QLatin1String("mitte.wml"))
        QCOMPARE(::symlink(QFile::encodeName(path(target)).constData(), QFile::encodeName(path(pointsTo)).constData()),
                 0);
    // folderSnapshot follows links: each name on the way to the target shows
    // the page afterwards, every other entry what it showed before.
    auto expected = folderSnapshot(dir_->path());
    for (const QString &name : {link, target})
        expected[path(name)] = pageDocument(Page{});
    if (expected.contains(path("mitte.wml")))
        expected[path("mitte.wml")] = pageDocument(Page{});

    const WriteResult r = replaceFile(path(link), pageDocument(Page{}));
    QVERIFY2(written(r), qPrintable(r.reason));
    QCOMPARE(folderSnapshot(dir_->path()), expected);
    // statusOf does not follow links, so this fails if the rename went over the link instead of
    // the file behind it.
    QVERIFY(S_ISLNK(statusOf(path(link)).st_mode));
    char stored[4096] = {};
    // readlink writes no closing NUL. The array is filled with zeros and the last byte is kept out
    // of the call, so the text is terminated whatever its length.
    QVERIFY(::readlink(QFile::encodeName(path(link)).constData(), stored, sizeof stored - 1) > 0);
    QCOMPARE(QFile::decodeName(stored), pointsTo);
    QVERIFY(S_ISREG(statusOf(path(target)).st_mode));
    QCOMPARE(readFile(path(target)), pageDocument(Page{}));
    // No temporary file is left in either folder.
    QCOMPARE(entries(path("andere")).filter(QStringLiteral(".kelf-")), QStringList());
    QCOMPARE(entries(dir_->path()).filter(QStringLiteral(".kelf-")), QStringList());
#endif
}

void PageWriterTest::anotherHardLinkKeepsTheOldContent()
{
#ifndef Q_OS_UNIX
    QSKIP("hard links are POSIX here");
#else
    writeFile(path("seite.wml"), "the old page");
    // A second name for the same file, not a copy. A writer that changed the bytes in place would
    // change what both names show.
    QCOMPARE(::link(QFile::encodeName(path("seite.wml")).constData(), QFile::encodeName(path("kopie.wml")).constData()),
             0);
    const WriteResult r = replaceFile(path("seite.wml"), pageDocument(Page{}));
    QVERIFY2(written(r), qPrintable(r.reason));
    QCOMPARE(readFile(path("seite.wml")), pageDocument(Page{}));
    QCOMPARE(readFile(path("kopie.wml")), QByteArray("the old page"));
    // Each file has one name left: the old one lost seite.wml when the new one took it, and the
    // new one no longer has its temporary name.
    QCOMPARE(int(statusOf(path("kopie.wml")).st_nlink), 1);
    QCOMPARE(int(statusOf(path("seite.wml")).st_nlink), 1);
#endif
}

void PageWriterTest::groupIsKeptForAMember_data()
{
    // The first two columns set up the case, the last two say who owns the result. An ordinary
    // user may give a file to a group just when belonging to it, so 12346 survives with that extra
    // group and otherwise gives way to the writer's own, 12345.
    QTest::addColumn<int>("oldOwner");
    QTest::addColumn<int>("extraGroup");
    QTest::addColumn<int>("owner");
    QTest::addColumn<int>("group");
    // The superuser's file in group 12346, which all may write; the writer
    // is user 12345 of group 12345.
    QTest::newRow("member of the group") << 0 << 12346 << 12345 << 12346;
    QTest::newRow("not a member") << 0 << 0 << 12345 << 12345;
    QTest::newRow("not a member, another group") << 0 << 12347 << 12345 << 12345;
    QTest::newRow("own file in a group of theirs") << 12345 << 12346 << 12345 << 12346;
}

void PageWriterTest::groupIsKeptForAMember()
{
#ifndef Q_OS_UNIX
    QSKIP("owners are POSIX");
#else
    QFETCH(int, oldOwner);
    QFETCH(int, extraGroup);
    QFETCH(int, owner);
    QFETCH(int, group);
    if (geteuid() != 0)
        QSKIP("needs the superuser to become another user");
    const QByteArray file = QFile::encodeName(path("seite.wml"));
    writeFile(path("seite.wml"), "old");
    // The old group is 12346 in every row, which none but the rows with that extra group can keep.
    // The owner is set together with it, before the mode, as chown may clear mode bits.
    QCOMPARE(::chown(file.constData(), uid_t(oldOwner), 12346), 0);
    QCOMPARE(::chmod(file.constData(), 0666), 0);
    const ProbeRun run = runAsOrdinaryUser(dir_->path(), path("seite.wml"), gid_t(extraGroup));
    SKIP_WHERE_NO_OTHER_USER_RAN(run);
    QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
    const QString differs = differsFromWritten(dir_->path(), pageDocument(Page{}), uid_t(owner), gid_t(group), 0666);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
#endif
}

void PageWriterTest::temporaryFileIsPrivateUntilItsModeIsSet()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to watch the temporary file");
#else
    // Readable by all in the end; while the page goes in, no one but the
    // writer may open the temporary file.
    writeFile(path("seite.wml"), "old");
    QCOMPARE(::chmod(QFile::encodeName(path("seite.wml")).constData(), 0644), 0);
    // The log gets a folder of its own, so the folder being written holds nothing but the page and
    // the writer's temporary file.
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("calls.log"));
    // A fixed umask of 022 would let others read a file created the ordinary way. If the log still
    // says 0600, the mode was asked for by the writer and does not come from a strict umask of the
    // account running the tests.
    const ProbeRun run = runWithShim({path("seite.wml")}, {{"KELF_TEMPORARY_LOG", log}}, [] { ::umask(022); });
    QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
    QCOMPARE(int(statusOf(path("seite.wml")).st_mode & 07777), 0644);

    const QStringList calls = QString::fromUtf8(readFile(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The position of the first fchmod, the step that opens the file to others. It must not be the
    // first line, and the check after it wants at least one write before it; otherwise the loop
    // would prove nothing about the time while the page goes in.
    const qsizetype chmod = calls.indexOf(QRegularExpression(QStringLiteral("fchmod .*")));
    QVERIFY2(chmod > 0, qPrintable(calls.join(QLatin1Char('|'))));
    QVERIFY2(calls.mid(0, chmod).filter(QRegularExpression(QStringLiteral("^write "))).size() > 0,
             qPrintable(calls.join(QLatin1Char('|'))));
    // Every logged line up to and including the fchmod must end with mode 0600. Later lines are
    // left out, as the file has its final 0644 by then.
    for (qsizetype i = 0; i <= chmod; ++i)
        QVERIFY2(calls[i].endsWith(QLatin1String(" 0600")), qPrintable(calls.join(QLatin1Char('|'))));
#endif
}

void PageWriterTest::interruptedWriteGoesOn()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to interrupt the write");
#else
    // A signal that arrives before the write has moved a byte is no failure.
    writeFile(path("seite.wml"), "old");
    // The write call then fails with EINTR, which means "try again" and not that the data is lost.
    // The plain "ok" shows that the interruption was not reported either.
    const ProbeRun run = runWithShim({path("seite.wml")}, {{"KELF_INTERRUPT", "1"}});
    QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
    QCOMPARE(run.output, QStringLiteral("ok"));
    QCOMPARE(readFile(path("seite.wml")), pageDocument(Page{}));
    QCOMPARE(entries(dir_->path()), QStringList{"seite.wml"});
#endif
}

void PageWriterTest::ownerThatCannotBeKeptStillWrites_data()
{
    QTest::addColumn<int>("error");
    // True for the errors that mean "this owner cannot be set here", after which the page is still
    // written; false for one that means trouble with the disk, which stops the write and leaves
    // the old file alone.
    QTest::addColumn<bool>("writes");
    QTest::newRow("EPERM") << EPERM << true;
    QTest::newRow("EINVAL, an owner without an id in a user namespace") << EINVAL << true;
    QTest::newRow("ENOTSUP") << ENOTSUP << true;
    // On Linux both names have the same value, and a second row would repeat the first; POSIX lets
    // them differ.
    if (EOPNOTSUPP != ENOTSUP)
        QTest::newRow("EOPNOTSUPP") << EOPNOTSUPP << true;
    QTest::newRow("ENOSYS") << ENOSYS << true;
    // Anything else is a failing file step like any other.
    QTest::newRow("EIO") << EIO << false;
}

void PageWriterTest::ownerThatCannotBeKeptStillWrites()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to make fchown fail");
#else
    QFETCH(int, error);
    QFETCH(bool, writes);
    if (geteuid() != 0)
        QSKIP("needs the superuser to give the old file to another user");
    // Another owner than the writer's, so that the writer tries to keep it.
    const QByteArray file = QFile::encodeName(path("seite.wml"));
    writeFile(path("seite.wml"), "old");
    const uid_t other = 12345;
    QCOMPARE(::chown(file.constData(), other, 12346), 0);
    QCOMPARE(::chmod(file.constData(), 0640), 0);
    const auto before = folderSnapshot(dir_->path());
    const ProbeRun run = runWithShim({path("seite.wml")}, {{"KELF_FAIL_FCHOWN", QString::number(error)}});
    // The exit code depends on the row, so here only a normal end is required and the code is
    // checked for the failing row below.
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(describe(run)));
    if (!writes) {
        QCOMPARE(run.code, 1);
        QCOMPARE(run.output, reasonForError(error));
        QCOMPARE(folderSnapshot(dir_->path()), before);
        QCOMPARE(int(statusOf(path("seite.wml")).st_uid), int(other));
        return;
    }
    // Giving up the owner counts as full success, without a warning: "ok" and nothing else on
    // either channel.
    QCOMPARE(run.output, QStringLiteral("ok"));
    // The page is in the file, which is the writer's now; the mode is kept.
    const QString differs = differsFromWritten(dir_->path(), pageDocument(Page{}), geteuid(), getegid(), 0640);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
#endif
}

void PageWriterTest::ownFileIsNotGivenAway()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to make fchown fail");
#else
    // The writer's own file in the writer's group: the new file has both
    // already, so nothing is asked, and an fchown that would fail does no
    // harm.
    writeFile(path("seite.wml"), "old");
    QCOMPARE(::chmod(QFile::encodeName(path("seite.wml")).constData(), 0600), 0);
    QTemporaryDir logs;
    const QString log = logs.filePath(QStringLiteral("calls.log"));
    // EIO is the error that ownerThatCannotBeKeptStillWrites shows to be fatal, so a single
    // attempt to change the owner would make this write fail. The log is looked through as well,
    // so an attempt whose error was swallowed would not pass.
    const ProbeRun run =
        runWithShim({path("seite.wml")}, {{"KELF_FAIL_FCHOWN", QString::number(EIO)}, {"KELF_TEMPORARY_LOG", log}});
    QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
    QCOMPARE(readFile(path("seite.wml")), pageDocument(Page{}));
    QVERIFY(!QString::fromUtf8(readFile(log)).contains(QLatin1String("fchown")));
#endif
}

void PageWriterTest::insideAUserNamespace()
{
#ifndef Q_OS_LINUX
    QSKIP("user namespaces are Linux");
#else
    if (geteuid() != 0)
        QSKIP("needs the superuser to give the old file to a user that the namespace does not map");
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        QSKIP("unshare is not installed (util-linux)");
    // Maps the user running the tests to id 0 inside the namespace and nobody else, so an owner
    // such as 12345 has no id there.
    const QStringList inNamespace{QStringLiteral("--user"), QStringLiteral("--map-root-user")};
    // A trial with a command that does nothing: some systems and containers forbid user
    // namespaces, and that must lead to a skip and not look like a failure of the writer.
    const ProbeRun trial = runProbe(unshare, inNamespace + QStringList{QStringLiteral("true")});
    if (!trial.finished || trial.code != 0)
        QSKIP(qPrintable(QStringLiteral("user namespaces are off here: ") + trial.output));

    // As in a rootless container: the file belongs to a user that has no id
    // inside, so its owner cannot be kept (fchown says EINVAL).
    const QByteArray file = QFile::encodeName(path("seite.wml"));
    writeFile(path("seite.wml"), "old");
    QCOMPARE(::chown(file.constData(), 12345, 12346), 0);
    QCOMPARE(::chmod(file.constData(), 0666), 0);
    // The same writer as elsewhere, started by unshare inside the namespace. It believes itself to
    // be the superuser, yet cannot give the new file back to an owner the namespace does not know.
    const ProbeRun run = runProbe(unshare, inNamespace + QStringList{QStringLiteral(WRITE_PROBE), path("seite.wml")});
    QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
    QCOMPARE(run.output, QStringLiteral("ok"));
    // The namespace's root is the superuser outside.
    const QString differs = differsFromWritten(dir_->path(), pageDocument(Page{}), geteuid(), kAnyGroup, 0666);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
#endif
}

void PageWriterTest::fileSwappedMeanwhileIsRefused_data()
{
    QTest::addColumn<QString>("swap");
    // Between finding the file and asking about it, another program moves
    // it away and puts a link to it, or another file, in its place.
    QTest::newRow("for a link to it") << "link";
    QTest::newRow("for another file") << "file";
}

void PageWriterTest::fileSwappedMeanwhileIsRefused()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to swap the file between two steps");
#else
    QFETCH(QString, swap);
    writeFile(path("seite.wml"), "the old page");
    // The swap happens once the path has been resolved. A writer that went on with the resolved
    // name would act on something it has not looked at: through the link it would reach the moved
    // file, and in the other row it would replace a stranger's file.
    const ProbeRun run = runWithShim({path("seite.wml")}, {{"KELF_SWAP_AFTER_REALPATH", swap}});
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(describe(run)));
    // The reason must say that the file was exchanged and not blame permissions or a missing file,
    // because trying again can help the user here.
    QCOMPARE(run.output, QStringLiteral("Die Datei wurde währenddessen von einem anderen Programm ausgetauscht."));
    QCOMPARE(run.code, 1);
    // Nothing written: the moved file keeps the old page, and what took its
    // place is as the other program left it.
    QCOMPARE(readFile(path("seite.wml.moved")), QByteArray("the old page"));
    if (swap == QLatin1String("link"))
        QVERIFY(S_ISLNK(statusOf(path("seite.wml")).st_mode));
    else
        QCOMPARE(readFile(path("seite.wml")), QByteArray("other"));
    QCOMPARE(entries(dir_->path()).filter(QStringLiteral(".kelf-")), QStringList());
#endif
}

void PageWriterTest::fileSwappedLateIsNotReplaced_data()
{
    QTest::addColumn<QString>("swap");
    QTest::addColumn<QString>("reason");
    // True lets renameat2 work, false makes it fail with EINVAL. The four swaps are run both ways
    // and must end in the same sentence, so the result does not depend on the file system.
    QTest::addColumn<bool>("exchange"); // whether the file system can exchange names
    const QString swapped = QStringLiteral("Die Datei wurde währenddessen von einem anderen Programm ausgetauscht.");
    const QString created = QStringLiteral("Unter diesem Namen hat währenddessen ein anderes Programm etwas angelegt.");
    // While the new page is written and synced, another program moves the
    // old file away and puts a link to it, or another file, in its place;
    // or makes a file under the name of a file that did not exist. Where
    // names cannot be exchanged, the check right before the rename sees it.
    for (const bool exchange : {true, false}) {
        const QByteArray how = exchange ? "" : ", names not exchangeable";
        QTest::newRow("for a link to it" + how) << "link" << swapped << exchange;
        QTest::newRow("for another file" + how) << "file" << swapped << exchange;
        QTest::newRow("a new file made meanwhile" + how) << "create" << created << exchange;
        QTest::newRow("removed meanwhile" + how) << "remove" << swapped << exchange;
    }
}

void PageWriterTest::fileSwappedLateIsNotReplaced()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to swap the file between two steps");
#else
    QFETCH(QString, swap);
    QFETCH(QString, reason);
    QFETCH(bool, exchange);
    // In the row "create" the name is free at the start and the other program takes it. The other
    // three rows begin with an old page.
    if (swap != QLatin1String("create"))
        writeFile(path("seite.wml"), "the old page");
    // The swap comes at the sync of the temporary file: the page is complete by then, and the name
    // has already been examined once. KELF_SWAP_NAME tells the shim which file to exchange, and
    // KELF_FAIL_RENAMEAT2 is empty where exchanging is to work.
    const ProbeRun run =
        runWithShim({path("seite.wml")}, {{"KELF_SWAP_AT_TEMPORARY_SYNC", swap},
                                          {"KELF_SWAP_NAME", path("seite.wml")},
                                          {"KELF_FAIL_RENAMEAT2", exchange ? QString() : QString::number(EINVAL)}});
    QVERIFY2(run.finished && run.status == QProcess::NormalExit, qPrintable(describe(run)));
    QCOMPARE(run.output, reason);
    QCOMPARE(run.code, 1);
    // Nothing replaced: what took the name is as the other program left it.
    if (swap == QLatin1String("link"))
        QVERIFY(S_ISLNK(statusOf(path("seite.wml")).st_mode));
    else if (swap == QLatin1String("remove"))
        QVERIFY(!QFileInfo::exists(path("seite.wml")));
    else
        QCOMPARE(readFile(path("seite.wml")), QByteArray("other"));
    // Only the rows "link" and "file" move the old page aside, so only they have a .moved file to
    // look at.
    if (swap != QLatin1String("create") && swap != QLatin1String("remove"))
        QCOMPARE(readFile(path("seite.wml.moved")), QByteArray("the old page"));
    QCOMPARE(entries(dir_->path()).filter(QStringLiteral(".kelf-")), QStringList());
#endif
}

// The other program's file, exchanged for the page during the write, is
// put back by a second exchange. Where that fails, the temporary name holds
// the other program's file: it stays, and the warning says where each is.
void PageWriterTest::failedExchangeBackKeepsTheOthersFile()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to swap the file and fail the exchange back");
#else
    writeFile(path("seite.wml"), "the old page");
    // The sequence is: the swap puts "other" under the page's name, the first exchange puts the
    // page there and "other" under the temporary name, and the exchange back fails with EIO.
    const ProbeRun run = runWithShim({QStringLiteral("--ask"), path("seite.wml")},
                                     {{"KELF_SWAP_AT_TEMPORARY_SYNC", QStringLiteral("file")},
                                      {"KELF_SWAP_NAME", path("seite.wml")},
                                      {"KELF_FAIL_EXCHANGE_BACK", QString::number(EIO)}});
    QVERIFY2(endedWith(run, 1), qPrintable(describe(run)));
    const QStringList temporaries = entries(dir_->path()).filter(QStringLiteral(".kelf-"));
    // Exactly one, and it must stay: deleting it as an ordinary leftover would destroy the other
    // program's only copy. The old page is in the third file, where the swap had moved it.
    QCOMPARE(temporaries.size(), 1);
    QCOMPARE(readFile(path(temporaries[0])), QByteArray("other"));
    QCOMPARE(readFile(path("seite.wml")), pageDocument(Page{}));
    QCOMPARE(readFile(path("seite.wml.moved")), QByteArray("the old page"));
    // Four lines in this order: what happened, where the page is, where the other program's file
    // is, and the error. The texts come from the constants the program uses, so this checks the
    // order and the paths put in, not the wording.
    QCOMPARE(run.output, QStringList({kOthersFileMoved, kPageNowIn.arg(shownPath(path("seite.wml"))),
                                      kOthersFileNowIn.arg(shownPath(path(temporaries[0]))), reasonForError(EIO)})
                             .join(QLatin1Char('\n')));
#endif
}

// The folder is made unwritable once the temporary file is there: the old
// file stays whole, and the copy that can no longer be removed is named.
// The superuser may write anywhere, so the probe then runs as another user.
void PageWriterTest::unfinishedCopyThatCannotGoIsNamed()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to take the folder's write permission during the write");
#else
    QCOMPARE(::chmod(QFile::encodeName(dir_->path()).constData(), 0755), 0);
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("folder")));
    const QByteArray folder = QFile::encodeName(path(QStringLiteral("folder")));
    // Everybody may write the folder and the file at first, so the writer passes its checks and
    // gets as far as the temporary file before the permission is taken away.
    QCOMPARE(::chmod(folder.constData(), 0777), 0);
    const QString target = path(QStringLiteral("folder/seite.wml"));
    writeFile(target, "the old page");
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    const auto restore = qScopeGuard([&] { ::chmod(folder.constData(), 0700); });
    // The folder is the writer's own, so that its mode is the writer's to take.
    if (geteuid() == 0)
        QCOMPARE(::chown(folder.constData(), 12345, 12345), 0);
    // Renaming and removing both change the folder and need write permission on it. Once that is
    // gone the page cannot take its place, and the temporary file cannot be removed either.
    const ProbeRun run = runWithShim(
        {QStringLiteral("--ask"), target},
        {{"KELF_SWAP_AT_TEMPORARY_SYNC", QStringLiteral("lock")}, {"KELF_SWAP_NAME", target}}, ordinaryUserIfSuperuser);
    SKIP_WHERE_NO_OTHER_USER_RAN(run);
    QVERIFY2(endedWith(run, 1), qPrintable(describe(run)));
    QCOMPARE(readFile(target), QByteArray("the old page"));
    const QStringList temporaries = entries(path(QStringLiteral("folder"))).filter(QStringLiteral(".kelf-"));
    // One complete copy is left, which is why the message ends with its path: the user can find
    // the page there or delete it.
    QCOMPARE(temporaries.size(), 1);
    const QString temporary = path(QStringLiteral("folder/") + temporaries[0]);
    QCOMPARE(readFile(temporary), pageDocument(Page{}));
    // The reason is EACCES, from the step that failed first, and the line about the leftover file
    // follows it. The failed removal gets no reason of its own.
    QCOMPARE(run.output, QStringList({kWriteFailed, shownPath(target), reasonForError(EACCES),
                                      kTemporaryLeft.arg(shownPath(temporary))})
                             .join(QLatin1Char('\n')));
#endif
}

// Every descriptor that a write and a read take is closed once: a second
// close would close whatever the program opened meanwhile under that number.
void PageWriterTest::descriptorsAreClosedOnce()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to watch the closes");
#else
    writeFile(path("alt.wml"), pageDocument(Page{}));
    const QString log = path(QStringLiteral("closes.log"));
    // Three ways through the file code: replacing a file, creating one and reading one. The log is
    // removed before each, so that a line belongs to one run.
    for (const QStringList &arguments : {QStringList{path("alt.wml")}, QStringList{path("neu.wml")},
                                         QStringList{QStringLiteral("--read"), path("alt.wml")}}) {
        QFile::remove(log);
        const ProbeRun run = runWithShim(arguments, {{"KELF_CLOSE_LOG", log}});
        QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
        // No log at all counts as an empty one, which is what the reading run is expected to give.
        // A write must log the single line "temporary"; the whole text is compared, so a second
        // line fails too.
        const QByteArray closes = QFileInfo::exists(log) ? readFile(log) : QByteArray();
        QCOMPARE(closes, QByteArray(arguments[0] == QLatin1String("--read") ? "" : "temporary\n"));
    }
#endif
}

// Where the file system cannot exchange names, the page is written all the
// same, over an old file and as a new one.
void PageWriterTest::writtenWhereNamesCannotBeExchanged()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to make renameat2 fail");
#else
    writeFile(path("alt.wml"), "the old page");
    // The two names take different ways: alt.wml exists and would be exchanged, neu.wml does not
    // and must be given a name that is free. Both have to get along without renameat2.
    for (const QString name : {QStringLiteral("alt.wml"), QStringLiteral("neu.wml")}) {
        const ProbeRun run = runWithShim({path(name)}, {{"KELF_FAIL_RENAMEAT2", QString::number(EINVAL)}});
        QVERIFY2(endedWith(run, 0), qPrintable(describe(run)));
        QCOMPARE(readFile(path(name)), pageDocument(Page{}));
    }
    QCOMPARE(entries(dir_->path()).filter(QStringLiteral(".kelf-")), QStringList());
#endif
}

void PageWriterTest::quietFallbacksAreLoggedOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("mode"); // the probe's: a write, or --read
    // In the form NAME=value, which the test takes apart again. The value is the error the shim is
    // to produce, or 1 where it is a mere switch.
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("logged");
    const QString einval = QString::number(EINVAL);
    QTest::newRow("names not exchangeable")
        << ""
        << "KELF_FAIL_RENAMEAT2=" + einval << "kelf.files: names cannot be exchanged here (renameat2: EINVAL)";
    QTest::newRow("a folder that cannot be synced") << ""
                                                    << "KELF_FAIL_FOLDER_SYNC=" + einval
                                                    << "kelf.files: the file system cannot sync the folder "
                                                       "FOLDER (EINVAL)";
    QTest::newRow("no /proc") << "--read"
                              << "KELF_NO_PROC_FD=1"
                              << "kelf.files: no /proc/self/fd here";
}

// A second way taken where the system has not the first is no failure: the
// user hears nothing of it, and a developer reads it in the category
// kelf.files once asked for it.
void PageWriterTest::quietFallbacksAreLoggedOnlyWhenAsked()
{
#ifndef FAULT_SHIM
    QSKIP("needs a preloaded library to take the system's first way away");
#else
    QFETCH(QString, mode);
    QFETCH(QString, variable);
    QFETCH(QString, logged);
    // The folder's path is not known when the table is filled, since init makes a new folder for
    // each row after that. The table therefore holds a word that is replaced here.
    logged.replace(QStringLiteral("FOLDER"), dir_->path());
    writeFile(path("seite.wml"), pageDocument(Page{}));
    const QStringList arguments =
        mode.isEmpty() ? QStringList{path("seite.wml")} : QStringList{mode, path("seite.wml")};
    // Kept in a variable of its own because runWithShim takes the name as a bare pointer, which
    // has to stay valid during both calls. The value is all that follows the first equals sign.
    const QByteArray name = variable.section(u'=', 0, 0).toLatin1();
    const QString value = variable.section(u'=', 1);
    // The logging rules are cleared explicitly, or a developer who has switched the category on
    // for the shell would see this run fail.
    const ProbeRun silent = runWithShim(arguments, {{name.constData(), value}, {"QT_LOGGING_RULES", QString()}});
    QVERIFY2(endedWith(silent, 0), qPrintable(describe(silent)));
    QCOMPARE(silent.output, QStringLiteral("ok"));
    const ProbeRun asked = runWithShim(
        arguments, {{name.constData(), value}, {"QT_LOGGING_RULES", QStringLiteral("kelf.files.debug=true")}});
    QVERIFY2(endedWith(asked, 0), qPrintable(describe(asked)));
    // Contains, not equals: the output also holds the probe's "ok", as both channels are merged,
    // and the log line may carry more text around the expected part.
    QVERIFY2(asked.output.contains(logged), qPrintable(asked.output));
    QCOMPARE(readFile(path("seite.wml")), pageDocument(Page{}));
#endif
}

void PageWriterTest::writeButtonAsksThenWrites()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // Typed key by key instead of set, so the text goes through the same input handling as a
    // user's. The second line holds "&" and "<", which must come out as &amp; and &lt; in the
    // file.
    QTest::keyClicks(w.wap->Display(0), QStringLiteral("Handy"));
    QTest::keyClicks(w.wap->Display(1), QStringLiteral("Q&A <3"));
    w.wap->page().setBold(0, true);
    // Selecting first makes the typed path replace whatever the field holds.
    w.wap->Text1()->selectAll();
    QTest::keyClicks(w.wap->Text1(), path("index.wml"));
    // The answers are put in before the click, since the click runs the whole write, question
    // included, before mouseClick returns.
    w.dialogs.answers = {true};

    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);

    QCOMPARE(w.dialogs.calls.size(), 1);
    QCOMPARE(w.dialogs.calls[0].kind, ScriptedDialogs::Kind::Question);
    QCOMPARE(w.dialogs.calls[0].title, QStringLiteral("Sicherheitsfrage"));
    QCOMPARE(w.dialogs.calls[0].text,
             QStringLiteral("Falls sie eine bereits vorhandene Datei ausgewählt haben, wird diese nach diesem "
                            "Vorgang überschrieben - Sind sie sicher, das sie in die Datei schreiben möchten?"));
    // The bytes of the first write, kept for comparison with the second. The name hides the helper
    // function written() for the rest of this test.
    const QByteArray written = readFile(path("index.wml"));
    QVERIFY(written.contains("<b>\r\n<p align=\"left\">Handy</p>\r\n</b>\r\n<p align=\"left\">Q&amp;A &lt;3</p>\r\n"));
    QCOMPARE(written.size(), 314 - 4 + 13);

    // Alt+C presses the write button too.
    w.dialogs.answers = {true};
    // Without the removal the file from the first write would satisfy the last comparison even if
    // the shortcut did nothing.
    QFile::remove(path("index.wml"));
    QTest::keyClick(w.wap->focusWidget(), Qt::Key_C, Qt::AltModifier);
    // A shortcut may press its button with a short delay, so the count is polled for a while. It
    // is 2 because the first click's question is counted too.
    QTRY_COMPARE(w.dialogs.count(ScriptedDialogs::Kind::Question), 2);
    QCOMPARE(readFile(path("index.wml")), written);
}

void PageWriterTest::answeringNoTouchesNothing()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    writeFile(path("index.wml"), "old");
    w.wap->Text1()->setText(path("index.wml"));
    const auto before = folderSnapshot(dir_->path());
    w.dialogs.answers = {false};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    // One dialog, the question. Neither a failure nor a confirmation follows a "no".
    QCOMPARE(w.dialogs.calls.size(), 1);
    QCOMPARE(folderSnapshot(dir_->path()), before);
}

void PageWriterTest::failureIsReportedAndNothingChanges()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::keyClicks(w.wap->Display(0), QStringLiteral("bleibt"));
    const QString bad = path("missing/index.wml");
    w.wap->Text1()->setText(bad);
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);

    // The question comes first and the warning second, so the warning is at index 1.
    QCOMPARE(w.dialogs.calls.size(), 2);
    const auto &message = w.dialogs.calls[1];
    QCOMPARE(message.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(message.icon, Dialogs::Icon::Warning);
    QCOMPARE(message.title, QStringLiteral("KELF"));
    const QStringList parts = message.text.split(QLatin1Char('\n'));
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0], QStringLiteral("Die Datei konnte nicht geschrieben werden:"));
    QCOMPARE(parts[1], QStringLiteral("„%1“").arg(bad));
    QCOMPARE(parts[2], QStringLiteral("Ein Ordner im Pfad existiert nicht."));
    // Path and page stay in the window, so the user can correct the path and try again without
    // typing the page anew.
    QCOMPARE(w.wap->Text1()->text(), bad);
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("bleibt"));
    // A missing folder is reported and not created.
    QVERIFY(!QFileInfo::exists(path("missing")));
}

void PageWriterTest::warningShowsThePathAsAValue_data()
{
    QTest::addColumn<QString>("name"); // in the test's folder, unless empty
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason");
    // The empty path is visibly empty; a name with a line end or a
    // right-to-left override writes no lines of its own and turns nothing.
    QTest::newRow("empty") << QString() << QString() << "Es ist kein Dateiname angegeben.";
#ifdef Q_OS_WIN
    // Windows takes no control character in a name at all.
    const QString lineEndReason =
        QStringLiteral("Der Pfad enthält ein Steuerzeichen; Windows erlaubt keines in Datei- oder Ordnernamen.");
#else
    const QString lineEndReason = QStringLiteral("Ein Ordner im Pfad existiert nicht.");
#endif
    // The folder part contains a line end followed by a sentence that claims success. Shown raw,
    // it would stand in the warning as a line of its own; shown as a backslash and an n, it stays
    // inside the quotation marks.
    QTest::newRow("a line end") << "fehlt\nDie Seite wurde geschrieben./a.wml"
                                << "fehlt\\nDie Seite wurde geschrieben./a.wml" << lineEndReason;
    // U+202E reverses the direction of the text after it, so "lmw.txt" would be displayed as
    // "txt.wml". The warning shows the code instead of the character.
    QTest::newRow("right-to-left override") << "fehlt/\u202Elmw.txt"
                                            << "fehlt/\\u202Elmw.txt"
                                            << "Ein Ordner im Pfad existiert nicht.";
}

void PageWriterTest::warningShowsThePathAsAValue()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::keyClicks(w.wap->Display(0), QStringLiteral("Seite"));
    // An empty name leaves the field empty; path() would put in the folder and the row would no
    // longer be about an empty path.
    const QString typed = name.isEmpty() ? QString() : path(name);
    w.wap->Text1()->setText(typed);
    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);
    QCOMPARE(w.dialogs.calls.size(), 2);
    // The whole text is compared, with its two line ends, so a third line coming from the path
    // would be noticed.
    QCOMPARE(w.dialogs.calls[1].text, QStringLiteral("Die Datei konnte nicht geschrieben werden:\n„") +
                                          (name.isEmpty() ? QString() : path(shown)) + QStringLiteral("“\n") + reason);
    // The escaping is for the display alone; the field keeps the path with its original
    // characters.
    QCOMPARE(w.wap->Text1()->text(), typed);
}

void PageWriterTest::pastedNulInThePathIsRefused()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // A QString knows its length and can hold a NUL in the middle. A C string made from it would
    // end after "seite".
    const QString pasted = path("seite") + QChar(0) + QStringLiteral(".wml");
    QGuiApplication::clipboard()->setText(pasted);
    w.wap->Text1()->setFocus();
    w.wap->Text1()->selectAll();
    QTest::keyClick(w.wap->Text1(), Qt::Key_V, Qt::ControlModifier);
    // Makes sure that the NUL survived the clipboard and the field. If either had dropped it, the
    // rest of the test would check an ordinary path.
    QCOMPARE(w.wap->Text1()->text(), pasted);
    const auto before = folderSnapshot(dir_->path());

    w.dialogs.answers = {true};
    QTest::mouseClick(w.wap->button(Button::Command13), Qt::LeftButton);

    QCOMPARE(w.dialogs.calls.size(), 2);
    const auto &message = w.dialogs.calls[1];
    QCOMPARE(message.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(message.icon, Dialogs::Icon::Warning);
    QCOMPARE(message.text,
             QStringLiteral("Die Datei konnte nicht geschrieben werden:\n„") + path("seite") +
                 QStringLiteral("\\x00.wml“\nDer Pfad enthält ein Nullzeichen; so kann keine Datei heißen."));
    QCOMPARE(folderSnapshot(dir_->path()), before);
    // The file that a path cut off at the NUL would have created.
    QVERIFY(!QFileInfo::exists(path("seite")));
    QCOMPARE(w.wap->Text1()->text(), pasted);
}

// The class stands in a source file, not in a header, so moc's output for its Q_OBJECT is included
// below. It has to come after the class definition, which it needs complete.
KELF_TEST_MAIN(PageWriterTest)
#include "tst_page_writer.moc"
