// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/startup.h"

#include "app/german.h"
#include "files/file_names.h"
#include "toolkit/form.h"
#include "wml/quoting.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMutex>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>

#include <shellapi.h>
#endif

namespace kelf {

namespace {

// Qt's own options, which QApplication takes out of the command line: those
// that take the next argument, those that stand alone, and those that carry
// their value after "=". Each may also be written with two dashes. The
// options of the X platform are passed over whatever the platform, so that
// a command line means the same everywhere.
const char *const kQtOptionsWithValue[] = {
    "platform",        "platformpluginpath",
    "platformtheme",   "plugin",
    "qwindowgeometry", "geometry",
    "qwindowtitle",    "title",
    "qwindowicon",     "icon",
    "session",         "style",
    "stylesheet",      "qmljsdebugger",
    "display",         "name",
    "visual",
};
const char *const kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb", "qdevel", "qdebug"};
const char *const kQtOptionsWithEquals[] = {"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its dashes ("-style" and "--style" alike).
QString optionName(const QString &argument) { return argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1); }

bool isAmong(const QString &name, const char *const *begin, const char *const *end)
{
    return std::any_of(begin, end, [&](const char *option) { return name == QLatin1String(option); });
}

// How many arguments a Qt option at index takes: 0 when it is not one.
int qtOptionLength(const QStringList &arguments, qsizetype index)
{
    const QString name = optionName(arguments.at(index));
    if (isAmong(name, std::begin(kQtFlags), std::end(kQtFlags)))
        return 1;
    if (std::any_of(std::begin(kQtOptionsWithEquals), std::end(kQtOptionsWithEquals),
                    [&](const char *option) { return name.startsWith(QLatin1String(option)); }))
        return 1;
    if (isAmong(name, std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue)) && index + 1 < arguments.size())
        return 2;
    return 0;
}

// The value of Qt's option name (-platform, -display, -style or
// -style=NAME) where it is given; the last one counts, as with Qt.
std::optional<QString> qtOptionValue(const QStringList &arguments, const char *name)
{
    std::optional<QString> value;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            break;
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            continue;
        const int length = qtOptionLength(arguments, i);
        const QString given = optionName(argument);
        if (length == 2 && given == QLatin1String(name))
            value = arguments.at(i + 1);
        else if (length == 1 && given.startsWith(QLatin1String(name) + QLatin1Char('=')))
            value = given.mid(qsizetype(qstrlen(name)) + 1);
        if (length > 0)
            i += length - 1;
    }
    return value;
}

// The platforms asked for, as Qt reads them: the option over the variable;
// a list is tried in order, each name may carry options after ":". Empty
// where none is asked for.
QStringList askedPlatforms(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QString platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (const std::optional<QString> option = qtOptionValue(arguments, "platform"))
        platforms = *option;
    QStringList names;
    for (const QString &entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    return names;
}

// A name from the environment as the line shows it: control characters,
// which a terminal would act on, as "?".
QString shown(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return text;
}

// The messages that Qt gives while the application is made, held back
// until it stands or Qt gives up on every display.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};
struct DisplayWatch {
    QMutex mutex; // Qt's platforms may give messages from threads of their own
    QtMessageHandler previous = nullptr;
    QList<HeldMessage> held;
    std::optional<QString> unanswered;
};
DisplayWatch *displayWatch = nullptr;

// Qt tells a missing file, function or category by a null pointer.
const char *orNull(const QByteArray &text) { return text.isNull() ? nullptr : text.constData(); }

void giveOn(QtMessageHandler handler, const HeldMessage &message)
{
    const QMessageLogContext context(orNull(message.file), message.line, orNull(message.function),
                                     orNull(message.category));
    handler(message.type, context, message.text);
}

void holdMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    QMutexLocker lock(&displayWatch->mutex);
    const HeldMessage message{
        type, QByteArray(context.file), QByteArray(context.function), QByteArray(context.category), context.line, text};
    if (type != QtFatalMsg) {
        displayWatch->held.append(message);
        return;
    }
    // Qt's one fatal message while it makes the application: no platform
    // could be opened. Anything else goes on as Qt gives it, and Qt aborts.
    if (displayWatch->unanswered && text.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr, "%s\n", displayWatch->unanswered->toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(kNoDisplayExitCode);
    }
    for (const HeldMessage &before : std::as_const(displayWatch->held))
        giveOn(displayWatch->previous, before);
    giveOn(displayWatch->previous, message);
}

// Waits until the window is on the screen, for at most timeout ms. Where a
// window manager places the window, Qt learns where only then; a box asked
// over it before would be placed as if it lay in the screen's corner.
void awaitExposure(QWidget &window, int timeout)
{
    QWindow *handle = window.windowHandle();
    if (!handle || handle->isExposed())
        return;
    QEventLoop loop;
    class ExposeWatch : public QObject {
    public:
        explicit ExposeWatch(QEventLoop &loop) : loop_(loop) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
                QTimer::singleShot(0, &loop_, &QEventLoop::quit); // after Qt has taken the exposure
            return false;
        }

    private:
        QEventLoop &loop_;
    } watch(loop);
    handle->installEventFilter(&watch);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    handle->removeEventFilter(&watch);
}

} // namespace

CommandLine parseCommandLine(const QStringList &arguments)
{
    CommandLine line;
    bool optionsEnd = false;
    QString mistake; // the first one
    const auto mistaken = [&](const char *pattern, const QString &argument) {
        if (mistake.isEmpty())
            mistake = QStringLiteral("kelf: ") + QString::fromUtf8(pattern).arg(quotedWhole(argument));
    };
    int paths = 0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (!optionsEnd && argument.startsWith(QLatin1Char('-'))) {
            // Help and version win over anything else on the line.
            if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
                return {CommandLine::Action::Help, {}};
            if (argument == QLatin1String("-V") || argument == QLatin1String("--version"))
                return {CommandLine::Action::Version, {}};
            const int length = argument.size() > 1 ? qtOptionLength(arguments, i) : 0;
            if (length > 0)
                i += length - 1;
            else if (argument.size() > 1 && i + 1 == arguments.size() &&
                     isAmong(optionName(argument), std::begin(kQtOptionsWithValue), std::end(kQtOptionsWithValue)))
                mistaken("der Option „%1“ fehlt ihr Wert", argument);
            else
                mistaken("unbekannte Option „%1“", argument);
            continue;
        }
        if (++paths > 1)
            mistaken("nur eine DATEI lässt sich öffnen, „%1“ ist die zweite", argument);
        line.page = argument;
    }
    if (!mistake.isEmpty())
        return {CommandLine::Action::Mistake, {}, mistake};
    return line;
}

QString mistakeText(const CommandLine &line) { return line.mistake + QLatin1Char('\n') + kMoreHelp; }

QStringList programArguments(int argc, char *argv[])
{
    QStringList arguments;
#ifdef Q_OS_WIN
    // There argv is in the ANSI code page, which holds few of the characters
    // a name may have ("Доклад.wml" would arrive as "??????.wml"); Windows
    // keeps the command line in UTF-16.
    int count = 0;
    if (wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments << QString::fromWCharArray(wide[i]);
        ::LocalFree(wide);
        return arguments;
    }
#endif
    for (int i = 0; i < argc; ++i)
        arguments << decodeFileName(QByteArray(argv[i]));
    return arguments;
}

QString commandLineHelp()
{
    return kUsage + QStringLiteral("\n"
                                   "KELF schreibt WML-Seiten mit einer Karte für WAP-Handys, getippt in ein\n"
                                   "nachgebildetes Handy-Display; DATEI ist eine WML-Seite, die KELF öffnet,\n"
                                   "oder eine neue Datei in einem vorhandenen Ordner, die Schreiben anlegt.\n"
                                   "\n"
                                   "  -h, --help     zeigt diese Hilfe und endet\n"
                                   "  -V, --version  zeigt die Version und endet");
}

QString versionText() { return QStringLiteral("kelf " KELF_VERSION); }

std::optional<QString> missingDisplay(const QStringList &arguments, const QProcessEnvironment &environment)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
        if (!environment.value(QString::fromLatin1(variable)).isEmpty())
            return std::nullopt;
    }
    if (qtOptionValue(arguments, "display"))
        return std::nullopt;
    const QStringList names = askedPlatforms(arguments, environment);
    const bool needsWindowSystem = names.isEmpty() || std::all_of(names.begin(), names.end(), [](const QString &name) {
                                       return name == QLatin1String("xcb") || name.startsWith(QLatin1String("wayland"));
                                   });
    if (!needsWindowSystem)
        return std::nullopt;
    return QStringLiteral("KELF braucht eine grafische Oberfläche, findet aber keine: weder DISPLAY noch "
                          "WAYLAND_DISPLAY ist gesetzt.");
#else
    Q_UNUSED(arguments);
    Q_UNUSED(environment);
    return std::nullopt;
#endif
}

namespace {

// As unansweredDisplay, the Wayland platform looked for only where Wayland
// is among the displays tried: a look through Qt's plugin folders that a
// start on X does not need.
std::optional<QString> unansweredDisplayOf(const QStringList &arguments, const QProcessEnvironment &environment,
                                           const std::function<bool()> &hasWayland)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // Qt tries what was asked for in its order; asked for nothing, it tries
    // Wayland in a Wayland session or where a Wayland display is named, then
    // X.
    QStringList tried;
    const QStringList names = askedPlatforms(arguments, environment);
    for (const QString &name : names) {
        if (name == QLatin1String("xcb"))
            tried << name;
        else if (name.startsWith(QLatin1String("wayland")))
            tried << QStringLiteral("wayland");
    }
    if (names.isEmpty()) {
        if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
            !environment.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty() ||
            environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland"))
            tried << QStringLiteral("wayland");
        tried << QStringLiteral("xcb");
    }
    tried.removeDuplicates();
    if (tried.isEmpty())
        return std::nullopt;
    QStringList reasons;
    for (const QString &platform : std::as_const(tried)) {
        if (platform == QLatin1String("wayland")) {
            const QString socket = environment.value(QStringLiteral("WAYLAND_SOCKET"));
            const QString display = environment.value(QStringLiteral("WAYLAND_DISPLAY"));
            if (!hasWayland())
                reasons << QStringLiteral("Qt fehlt die Wayland-Anbindung (Paket qt6-wayland)");
            else if (!socket.isEmpty())
                reasons << QStringLiteral("WAYLAND_SOCKET=%1 antwortet nicht").arg(shown(socket));
            else if (!display.isEmpty())
                reasons << QStringLiteral("WAYLAND_DISPLAY=%1 antwortet nicht").arg(shown(display));
            else
                reasons << QStringLiteral("WAYLAND_DISPLAY ist nicht gesetzt");
        } else {
            const QString display = environment.value(QStringLiteral("DISPLAY"));
            if (const std::optional<QString> option = qtOptionValue(arguments, "display"))
                reasons << QStringLiteral("-display %1 antwortet nicht").arg(shown(*option));
            else if (!display.isEmpty())
                reasons << QStringLiteral("DISPLAY=%1 antwortet nicht").arg(shown(display));
            else
                reasons << QStringLiteral("DISPLAY ist nicht gesetzt");
        }
    }
    return QStringLiteral("KELF braucht eine grafische Oberfläche, findet aber keine: %1.")
        .arg(reasons.join(QStringLiteral("; ")));
#else
    Q_UNUSED(arguments);
    Q_UNUSED(environment);
    Q_UNUSED(hasWayland);
    return std::nullopt;
#endif
}

} // namespace

std::optional<QString> unansweredDisplay(const QStringList &arguments, const QProcessEnvironment &environment,
                                         bool waylandPlatform)
{
    return unansweredDisplayOf(arguments, environment, [waylandPlatform] { return waylandPlatform; });
}

bool hasWaylandPlatform(const QProcessEnvironment &environment)
{
    QStringList folders = environment.value(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"))
                              .split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &path : QCoreApplication::libraryPaths())
        folders << path + QStringLiteral("/platforms");
    return std::any_of(folders.begin(), folders.end(), [](const QString &folder) {
        return !QDir(folder).entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty();
    });
}

QString namedStyle(const QStringList &arguments, const QProcessEnvironment &environment)
{
    if (const std::optional<QString> option = qtOptionValue(arguments, "style"))
        return *option;
    return environment.value(QStringLiteral("QT_STYLE_OVERRIDE"));
}

std::unique_ptr<QApplication> makeApplication(int &argc, char *argv[], const QStringList &arguments,
                                              const QProcessEnvironment &environment)
{
    DisplayWatch watch;
    watch.unanswered =
        unansweredDisplayOf(arguments, environment, [&environment] { return hasWaylandPlatform(environment); });
    displayWatch = &watch;
    watch.previous = qInstallMessageHandler(holdMessage);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(watch.previous);
    {
        QMutexLocker lock(&watch.mutex);
        for (const HeldMessage &message : std::as_const(watch.held))
            giveOn(watch.previous, message);
        displayWatch = nullptr;
    }
    return app;
}

void identifyProgram()
{
    QCoreApplication::setApplicationName(kProgramName);
    QGuiApplication::setDesktopFileName(kDesktopEntryName);
}

std::unique_ptr<Program> startProgram(QApplication &app, const QString &page)
{
    installGermanInterface(app);
    // The boxes and the file dialog speak in the forms' face too: one face
    // to find and load at start-up instead of the desktop's as well.
    QApplication::setFont(windowFont());
    auto program = std::make_unique<Program>();
    program->wap.show();
    program->wap.activateWindow();
    if (!page.isEmpty()) {
        // A refusal is a box over the main window. A window that never
        // shows (started minimised) still gets its page.
        awaitExposure(program->wap, 3000);
        program->wap.startWith(page);
    }
    return program;
}

} // namespace kelf
