// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace kelf::test {

MainWindow::MainWindow() : wap(std::make_unique<Wap>(dialogs)) {}

MainWindow::~MainWindow() = default;

bool MainWindow::showAndActivate()
{
    wap->show();
    wap->activateWindow();
    return QTest::qWaitForWindowActive(wap.get());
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
    for (const QChar ch : keys) {
        QWidget *w = window ? window->focusWidget() : QApplication::focusWidget();
        if (ch.unicode() < 0x80 && ch.isPrint()) {
            QTest::keyClick(w, char(ch.unicode()));
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

namespace {

// Sees the pointer's move arrive at a place, whichever control gets it.
class MoveWatcher : public QObject {
public:
    explicit MoveWatcher(QPoint global) : target_(global) { qApp->installEventFilter(this); }
    ~MoveWatcher() override { qApp->removeEventFilter(this); }
    bool seen() const { return seen_; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove &&
            static_cast<QMouseEvent *>(event)->globalPosition().toPoint() == target_)
            seen_ = true;
        return false;
    }

private:
    QPoint target_;
    bool seen_ = false;
};

} // namespace

void movePointer(QWidget *widget, QPoint pos)
{
    if (pos.isNull())
        pos = widget->rect().center();
    // The toolkit drops a move to where the pointer already is.
    if (QCursor::pos() == widget->mapToGlobal(pos))
        QTest::mouseMove(widget, pos + QPoint(1, 0));
    MoveWatcher watcher(widget->mapToGlobal(pos));
    QTest::mouseMove(widget, pos);
    // Offscreen the move has arrived already; on X it comes from the server.
    QDeadlineTimer deadline(5000);
    while (!watcher.seen() && !deadline.hasExpired())
        QTest::qWait(5);
    QCoreApplication::processEvents();
}

} // namespace kelf::test
