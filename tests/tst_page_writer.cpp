// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "output/page_document.h"
#include "output/page_writer.h"
#include "support/kelf_test.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace kelf;
using kelf::test::folderSnapshot;
using kelf::test::readFile;
using kelf::test::writeFile;

class PageWriterTest : public QObject {
    Q_OBJECT
private slots:
    void init();

    void createsMissingFile();
    void replacesLongerFileWhole();
    void writingTwiceGivesTheSameFile();
    void pathIsUsedUnchanged();
    void badPathsTouchNothing_data();
    void badPathsTouchNothing();
    void readOnlyFileSurvives();
    void failureInTheMiddleKeepsTheOldFile();

    void writeButtonAsksThenWrites();
    void answeringNoTouchesNothing();
    void failureIsReportedAndNothingChanges();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString path(const QString &name) const { return dir_->filePath(name); }
};

void PageWriterTest::init() { dir_ = std::make_unique<QTemporaryDir>(); }

void PageWriterTest::createsMissingFile()
{
    const QByteArray doc = pageDocument(Page{});
    const WriteResult r = replaceFile(path("new.wml"), doc);
    QVERIFY2(r.ok, qPrintable(r.reason));
    QCOMPARE(readFile(path("new.wml")), doc);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"new.wml"});
}

void PageWriterTest::replacesLongerFileWhole()
{
    writeFile(path("old.wml"), QByteArray(5000, 'x'));
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path("old.wml"), permissions));
    const QByteArray doc = pageDocument(Page{});
    QVERIFY(replaceFile(path("old.wml"), doc).ok);
    QCOMPARE(readFile(path("old.wml")), doc);
    // The replacement keeps what the user had set on the file.
    const int ownerGroupOther = 0x7077; // not the bits Qt derives for the current user
    QCOMPARE(QFile::permissions(path("old.wml")) & ownerGroupOther, permissions & ownerGroupOther);
}

void PageWriterTest::writingTwiceGivesTheSameFile()
{
    Page page;
    page[0].text = QStringLiteral("Handy");
    const QByteArray doc = pageDocument(page);
    QVERIFY(replaceFile(path("twice.wml"), doc).ok);
    QVERIFY(replaceFile(path("twice.wml"), doc).ok);
    QCOMPARE(readFile(path("twice.wml")), doc);
}

void PageWriterTest::pathIsUsedUnchanged()
{
    const QString name = path(" blank at both ends ");
    QVERIFY(replaceFile(name, "x").ok);
    QVERIFY(QFile::exists(name));
    QVERIFY(!QFile::exists(path("blank at both ends")));
    QVERIFY(!QFile::exists(path(" blank at both ends .wml")));
}

void PageWriterTest::badPathsTouchNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing folder") << QStringLiteral("nowhere/page.wml");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("parent is a file") << QStringLiteral("plain.txt/page.wml");
    QTest::newRow("name too long") << QString(300, QLatin1Char('n'));
}

void PageWriterTest::badPathsTouchNothing()
{
    QFETCH(QString, name);
    QVERIFY(QDir(dir_->path()).mkdir("folder"));
    writeFile(path("folder/inside.wml"), "inside");
    writeFile(path("plain.txt"), "plain");
    const auto before = folderSnapshot(dir_->path());

    const WriteResult r = replaceFile(name.isEmpty() ? QString() : path(name), pageDocument(Page{}));
    QVERIFY(!r.ok);
    QVERIFY(!r.reason.isEmpty());
    QCOMPARE(folderSnapshot(dir_->path()), before);
}

void PageWriterTest::readOnlyFileSurvives()
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0)
#endif
        QSKIP("the superuser may write any file");
    writeFile(path("locked.wml"), "keep me");
    QVERIFY(QFile::setPermissions(path("locked.wml"), QFile::ReadOwner));
    const auto before = folderSnapshot(dir_->path());
    QVERIFY(!replaceFile(path("locked.wml"), "new").ok);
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
    for (auto &line : page)
        line.text = QStringLiteral("0123456789");
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    auto *previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit low = saved;
    low.rlim_cur = 100;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &low) == 0);
    const WriteResult r = replaceFile(path("index.wml"), pageDocument(page));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    QVERIFY(!r.ok);
    QVERIFY(!r.reason.isEmpty());
    QCOMPARE(folderSnapshot(dir_->path()), before);
#endif
}

void PageWriterTest::writeButtonAsksThenWrites()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::keyClicks(w.wap->Display(0), QStringLiteral("Handy"));
    QTest::keyClicks(w.wap->Display(1), QStringLiteral("Q&A <3"));
    w.wap->page().setBold(0, true);
    w.wap->Text1()->selectAll();
    QTest::keyClicks(w.wap->Text1(), path("index.wml"));
    w.dialogs.answers = {true};

    QTest::mouseClick(w.wap->button(13), Qt::LeftButton);

    QCOMPARE(w.dialogs.calls.size(), 1);
    QCOMPARE(w.dialogs.calls[0].kind, ScriptedDialogs::Kind::Question);
    QCOMPARE(w.dialogs.calls[0].title, QStringLiteral("Sicherheitsfrage"));
    QCOMPARE(w.dialogs.calls[0].text,
             QStringLiteral("Falls sie eine bereits vorhandene Datei ausgewählt haben, wird diese nach diesem "
                            "Vorgang überschrieben - Sind sie sicher, das sie in die Datei schreiben möchten?"));
    const QByteArray written = readFile(path("index.wml"));
    QVERIFY(written.contains("<b>\r\n<p align=\"left\">Handy</p>\r\n</b>\r\n<p align=\"left\">Q&amp;A &lt;3</p>\r\n"));
    QCOMPARE(written.size(), 314 - 4 + 13);

    // Alt+C presses the write button too.
    w.dialogs.answers = {true};
    QFile::remove(path("index.wml"));
    QTest::keyClick(w.wap->focusWidget(), Qt::Key_C, Qt::AltModifier);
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
    QTest::mouseClick(w.wap->button(13), Qt::LeftButton);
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
    QTest::mouseClick(w.wap->button(13), Qt::LeftButton);

    QCOMPARE(w.dialogs.calls.size(), 2);
    const auto &message = w.dialogs.calls[1];
    QCOMPARE(message.kind, ScriptedDialogs::Kind::Message);
    QCOMPARE(message.title, QStringLiteral("KELF"));
    const QStringList parts = message.text.split(QLatin1Char('\n'));
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0], QStringLiteral("Die Datei konnte nicht geschrieben werden:"));
    QCOMPARE(parts[1], bad);
    QVERIFY(!parts[2].isEmpty());
    QCOMPARE(w.wap->Text1()->text(), bad);
    QCOMPARE(w.wap->Display(0)->text(), QStringLiteral("bleibt"));
    QVERIFY(!QFileInfo::exists(path("missing")));
}

KELF_TEST_MAIN(PageWriterTest)
#include "tst_page_writer.moc"
