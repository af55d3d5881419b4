// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include "helpwindow/form1.h"

#include <QLineEdit>
#include <QPushButton>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QXmlStreamReader>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

namespace kelf::test {

namespace {

// The profile the program was started with, where no user database says.
QString &startProfile()
{
    static QString profile;
    return profile;
}

} // namespace

PrivateHome::PrivateHome() : folder_(QDir::temp().filePath(QStringLiteral("kelf-test-home-XXXXXX")))
{
    if (!folder_.isValid())
        qFatal("cannot make a private home: %s", qPrintable(folder_.errorString()));
    startProfile() = qEnvironmentVariable("USERPROFILE");
    const QString home = folder_.path();
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
#ifdef Q_OS_WIN
    // Qt's home there is the profile of the account the program runs as,
    // which no variable moves (the tests take their own home from HOME);
    // the profile's variable is set for what else reads it. Settings go to
    // the registry unless told otherwise.
    qputenv("USERPROFILE", QFile::encodeName(QDir::toNativeSeparators(home)));
#endif
    // Settings that Qt opens before it reads the variables go here too; on
    // Windows they go to a file here instead of the registry.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, home + QStringLiteral("/.config"));
}

PrivateHome::~PrivateHome() = default;

QString PrivateHome::usersHome()
{
#ifdef Q_OS_UNIX
    if (const passwd *user = ::getpwuid(::getuid()))
        return QFile::decodeName(user->pw_dir);
#endif
    return startProfile();
}

QString PrivateHome::path() const { return folder_.path(); }

bool onWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool waitForActive(QWidget *window)
{
    return QTest::qWaitFor([window] {
        const QWindow *handle = window->window()->windowHandle();
        return handle && handle->isActive();
    });
}

MainWindow::MainWindow() : wap(std::make_unique<Wap>(dialogs)) {}

MainWindow::~MainWindow() = default;

bool MainWindow::showAndActivate()
{
    // Windows puts a window that names no place where it likes (Wine
    // cascades them), at times under the help window's place; the tests
    // expect the main window where X without a window manager puts it, at
    // the top left, the help window beside it.
    if (QGuiApplication::platformName() == QLatin1String("windows") && !wap->isVisible())
        wap->move(wap->screen()->availableGeometry().topLeft());
    wap->show();
    wap->activateWindow();
    return waitForActive(wap.get());
}

Form1 *MainWindow::openHelp()
{
    if (!showAndActivate())
        return nullptr;
    QTest::mouseClick(wap->button(Button::Command15), Qt::LeftButton);
    Form1 *form = wap->help().window();
    return form && QTest::qWaitForWindowExposed(form) ? form : nullptr;
}

QString homeIndexPath()
{
#ifdef Q_OS_WIN
    // The user's profile folder, where a standard user may write (unlike
    // C:\), as Windows set it for the program.
    return QDir::toNativeSeparators(PrivateHome::usersHome() + QStringLiteral("/index.wml"));
#else
    return QDir::homePath() + QStringLiteral("/index.wml");
#endif
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot prepare %s", qPrintable(path));
}

QMap<QString, QByteArray> folderSnapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isDir() ? QByteArray("<dir>") : readFile(path));
    }
    return files;
}

ParsedPage parsePage(const QByteArray &document)
{
    ParsedPage page;
    QXmlStreamReader xml(document);
    ParsedLine current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("b"))
                current.bold = true;
            else if (name == QLatin1String("i"))
                current.italic = true;
            else if (name == QLatin1String("u"))
                current.underline = true;
            else if (name == QLatin1String("p")) {
                current.align = xml.attributes().value(QLatin1String("align")).toString();
                // WML doubles a literal "$"; read it back as the user typed it.
                current.text = xml.readElementText().replace(QLatin1String("$$"), QLatin1String("$"));
                page.lines.append(current);
            }
        } else if (xml.isEndElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("b"))
                current.bold = false;
            else if (name == QLatin1String("i"))
                current.italic = false;
            else if (name == QLatin1String("u"))
                current.underline = false;
        }
    }
    page.ok = !xml.hasError();
    page.error = xml.errorString();
    return page;
}

QByteArray missingTool(const char *program, const char *package)
{
    if (!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
        return {};
    return QByteArray(program) + " is not installed (Debian package " + package + ")";
}

QString convertWith(const QString &tool, const QByteArray &input, QByteArray *output)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return tool + QStringLiteral(" is not installed");
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in"));
    const QString out = dir.filePath(QStringLiteral("out"));
    writeFile(in, input);
    QProcess p;
    p.start(program, {QStringLiteral("-o"), out, in});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed() +
               QStringLiteral(" (exit %1)").arg(p.exitCode());
    if (output)
        *output = readFile(out);
    return {};
}

void addLayoutRows(std::initializer_list<TwipRow> rows)
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    for (const TwipRow &row : rows)
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << QRect(row.left, row.top, row.width, row.height);
}

void compareToLayout(const QWidget *window)
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    auto *control = window->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control->objectName(), name);
    QCOMPARE(control->geometry(), QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15));
}

void type(const QString &keys, QWidget *window)
{
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QWidget *w = window ? window->focusWidget() : QApplication::focusWidget();
        const QChar ch = keys.at(i);
        if (ch.unicode() < 0x80 && ch.isPrint()) {
            QTest::keyClick(w, char(ch.unicode()));
            continue;
        }
        // A character beyond the BMP is one key with both halves as its
        // text, as the keyboard delivers it.
        QString text(ch);
        if (ch.isHighSurrogate() && i + 1 < keys.size() && keys.at(i + 1).isLowSurrogate())
            text += keys.at(++i);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(w, &release);
    }
}

namespace {

// Sees the pointer's moves arrive, whichever control gets them, and keeps
// the last few to say what came instead of the one awaited.
class MoveWatcher : public QObject {
public:
    MoveWatcher() { qApp->installEventFilter(this); }
    ~MoveWatcher() override { qApp->removeEventFilter(this); }
    bool arrivedAt(QPoint global) const { return arrived_.contains(global); }
    bool entered() const { return entered_; }
    QString seen() const
    {
        return seen_.isEmpty() ? QStringLiteral("no mouse move at all") : seen_.join(QStringLiteral(", "));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            entered_ = true;
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            arrived_.insert(at);
            seen_ << QStringLiteral("(%1,%2) on %3").arg(at.x()).arg(at.y()).arg(watched->objectName());
            if (seen_.size() > 6)
                seen_.removeFirst();
        }
        return false;
    }

private:
    QSet<QPoint> arrived_;
    QStringList seen_;
    bool entered_ = false;
};

// Moves the pointer and waits until the move has come through as a mouse
// move event: on X the server merges moves that are still queued, and the
// toolkit drops a move to where the pointer already is.
bool moveAndAwait(QWidget *widget, QPoint pos)
{
    const QPoint global = widget->mapToGlobal(pos);
    MoveWatcher watcher;
    if (onWayland()) {
        // The test's clicks went straight to the widgets, and QTest still
        // counts the buttons of its double-clicks as held; the compositor
        // knows none of them and moves the pointer with no button down.
        QWindow *window = widget->window()->windowHandle();
        const Qt::MouseButtons held = std::exchange(QTestPrivate::qtestMouseButtons, Qt::NoButton);
        QTest::mouseMove(window, window->mapFromGlobal(global));
        QTestPrivate::qtestMouseButtons = held;
    } else {
        QTest::mouseMove(widget, pos);
    }
    // Only the last wait below decides; these give the move its time.
    (void)QTest::qWaitFor([&] { return watcher.arrivedAt(global) || watcher.entered(); }, 5000);
    if (!watcher.arrivedAt(global) && QGuiApplication::platformName() == QLatin1String("windows")) {
        // Qt's windows platform takes a move that finds the pointer over
        // none of its windows for the entry alone and passes no mouse move
        // on (QWindowsPointerHandler: Windows itself sends such a move when
        // a window appears under the pointer); at 144 dpi a move of one
        // pixel may land on the screen's pixel the pointer is on and make
        // no move at all. A step aside of two pixels and back arrives as
        // moves (one at a time: Windows merges the moves still queued).
        QCursor::setPos(global + QPoint(2, 0));
        (void)QTest::qWaitFor([&] { return watcher.arrivedAt(global + QPoint(2, 0)); }, 5000);
        QCursor::setPos(global);
    }
    if (QTest::qWaitFor([&] { return watcher.arrivedAt(global); }, 5000))
        return true;
    const QPoint now = QCursor::pos();
    QTest::qFail(qPrintable(QStringLiteral("the pointer's move to (%1,%2) on %3 did not arrive within 5 s; "
                                           "the pointer is at (%4,%5); seen: %6")
                                .arg(global.x())
                                .arg(global.y())
                                .arg(widget->objectName())
                                .arg(now.x())
                                .arg(now.y())
                                .arg(watcher.seen())),
                 __FILE__, __LINE__);
    return false;
}

} // namespace

bool movePointer(QWidget *widget, QPoint pos)
{
    if (pos.isNull())
        pos = widget->rect().center();
    // A move to where the pointer is already would never arrive: nudge it
    // away first, and let the nudge arrive before moving back.
    if (QCursor::pos() == widget->mapToGlobal(pos) && !moveAndAwait(widget, pos + QPoint(1, 0)))
        return false;
    return moveAndAwait(widget, pos);
}

bool commandWaits(Wap &wap, int line)
{
    const QColor before = wap.page().background(line);
    if (!movePointer(wap.Display(line), QPoint(8, 6)))
        return false;
    if (wap.page().background(line) == QColor(255, 0, 0)) {
        movePointer(&wap, QPoint(3, 3));
        return true;
    }
    // Without a command the move changes nothing, not even the white of a
    // line that has not been left yet.
    if (wap.page().background(line) != before)
        QTest::qFail("a line changed colour under the pointer while no command waits", __FILE__, __LINE__);
    return false;
}

#ifdef Q_OS_WIN
TestShare makeTestShare(const QString &folder)
{
    TestShare made;
    const QString prefix = qEnvironmentVariable("WINECONFIGDIR");
    if (!prefix.isEmpty()) {
        const QString unc =
            QDir::fromNativeSeparators(prefix.startsWith(QLatin1String("\\??\\")) ? prefix.mid(4) : prefix) +
            QStringLiteral("/dosdevices/unc");
        if (!QDir().mkpath(unc)) {
            made.whyNot = QStringLiteral("Wine's folder of shares cannot be made: ") + unc;
            return made;
        }
        made.server = std::make_unique<QTemporaryDir>(unc + QStringLiteral("/kelf-XXXXXX"));
        if (!made.server->isValid() || !QDir(made.server->path()).mkdir(QStringLiteral("seiten"))) {
            made.whyNot = QStringLiteral("no share can be made in ") + unc;
            return made;
        }
        made.share = QStringLiteral("\\\\") + QFileInfo(made.server->path()).fileName() + QStringLiteral("\\seiten");
        made.folder = QDir::toNativeSeparators(made.server->path() + QStringLiteral("/seiten"));
        return made;
    }
    const QString native = QDir::toNativeSeparators(folder);
    made.share = QStringLiteral("\\\\localhost\\") + native.left(1) + QStringLiteral("$") + native.mid(2);
    made.folder = native;
    if (::GetFileAttributesW(reinterpret_cast<const wchar_t *>(made.share.utf16())) == INVALID_FILE_ATTRIBUTES)
        made.whyNot = QStringLiteral("the administrative share %1 cannot be reached (error %2)")
                          .arg(made.share)
                          .arg(::GetLastError());
    return made;
}
#endif

} // namespace kelf::test
