// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

using namespace kelf;

namespace {

struct Row {
    QString size, type, date;
};

// What the real file dialog's detail view shows once its folder is read.
struct ColumnsSeen {
    QStringList headers;
    QMap<QString, Row> rows;
    QString failure;
};

// Hands over the file dialog when it is shown, before its event loop runs:
// whatever the dialog reads from disk arrives only after that.
class FileDialogWatcher : public QObject {
public:
    explicit FileDialogWatcher(std::function<void(QFileDialog *)> shown) : shown_(std::move(shown))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (dialog && event->type() == QEvent::Show && shown_) {
            auto shown = std::exchange(shown_, nullptr);
            shown(dialog);
        }
        return false;
    }

private:
    std::function<void(QFileDialog *)> shown_;
};

QString canonical(const QString &folder) { return QFileInfo(folder).canonicalFilePath(); }

// Switches to the detail view once the folder is read, reads its rows and
// closes the dialog. A folder that is never read closes it as well.
void readColumnsWhenLoaded(QFileDialog *dialog, const QString &folder, ColumnsSeen &seen)
{
    auto *files = dialog->findChild<QFileSystemModel *>(QStringLiteral("qt_filesystem_model"));
    if (!files) {
        seen.failure = QStringLiteral("the dialog has no file system model");
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    QObject::connect(files, &QFileSystemModel::directoryLoaded, dialog, [dialog, folder, &seen](const QString &path) {
        if (canonical(path) != canonical(folder))
            return;
        auto *detailButton = dialog->findChild<QAbstractButton *>(QStringLiteral("detailModeButton"));
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!detailButton || !details) {
            seen.failure = QStringLiteral("the dialog has no detail view");
            dialog->reject();
            return;
        }
        QTest::mouseClick(detailButton, Qt::LeftButton);
        const QAbstractItemModel *shown = details->model();
        for (int column = 0; column < shown->columnCount(details->rootIndex()); ++column)
            seen.headers << shown->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < shown->rowCount(details->rootIndex()); ++row) {
            auto cell = [&](int column) { return shown->index(row, column, details->rootIndex()).data().toString(); };
            seen.rows.insert(cell(0), Row{cell(1), cell(2), cell(3)});
        }
        if (!details->isVisible())
            seen.failure = QStringLiteral("the detail view did not open");
        dialog->reject();
    });
    QTimer::singleShot(15000, dialog, [dialog, &seen] {
        seen.failure = QStringLiteral("the folder was not read within 15 s");
        dialog->reject();
    });
}

} // namespace

class FileDialogColumnsTest : public QObject {
    Q_OBJECT
private slots:
    void columnsSpeakGermanOnAnEnglishSystem();
};

void FileDialogColumnsTest::columnsSpeakGermanOnAnEnglishSystem()
{
#ifndef Q_OS_UNIX
    if (QLocale::system().language() == QLocale::German)
        QSKIP("the system's language is German and cannot be changed for this test here");
#endif
    QVERIFY2(
        QLocale::system().language() != QLocale::German,
        qPrintable(QStringLiteral("the system's language must not be German here, is ") + QLocale::system().name()));

    QTemporaryDir dir;
    test::writeFile(dir.filePath("seite.wml"), QByteArray(314, 'x'));
    {
        QFile page(dir.filePath("seite.wml"));
        QVERIFY(page.open(QIODevice::ReadWrite));
        QVERIFY(page.setFileTime(QDateTime(QDate(2025, 2, 24), QTime(9, 7)), QFileDevice::FileModificationTime));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bilder")));

    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));
    wap.fileChoice().fileName = dir.filePath("irgendwas.wml");

    ColumnsSeen seen;
    FileDialogWatcher watcher([&](QFileDialog *dialog) { readColumnsWhenLoaded(dialog, dir.path(), seen); });
    QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);

    QVERIFY2(seen.failure.isEmpty(), qPrintable(seen.failure));
    QCOMPARE(seen.headers, (QStringList{"Name", "Größe", "Typ", "Änderungsdatum"}));
    QCOMPARE(seen.rows.keys(), (QStringList{"bilder", "seite.wml"}));
    const Row page = seen.rows.value("seite.wml");
    QCOMPARE(page.size, QStringLiteral("314 Bytes"));
    QCOMPARE(page.type, QStringLiteral("WML-Dokument"));
    QCOMPARE(page.date, QStringLiteral("24.02.25 09:07"));
    const Row folder = seen.rows.value("bilder");
    QCOMPARE(folder.size, QString());
    // Qt names a folder's type as Windows' Explorer does there ("File
    // Folder", in German "Ordner"), elsewhere "Folder" ("Verzeichnis").
#ifdef Q_OS_WIN
    QCOMPARE(folder.type, QStringLiteral("Ordner"));
#else
    QCOMPARE(folder.type, QStringLiteral("Verzeichnis"));
#endif
    QCOMPARE(wap.Text1()->text(), test::homeIndexPath()); // cancelled
}

// Like KELF_TEST_MAIN, on a system whose language is not German: Qt takes
// the system's language from these variables (on Unix).
int main(int argc, char *argv[])
{
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    test::PrivateHome home;
    QApplication app(argc, argv);
    if (!installGermanInterface(app))
        qWarning("Qt's German translations are missing");
    FileDialogColumnsTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_file_dialog_columns.moc"
