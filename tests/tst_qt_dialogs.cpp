// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "files/windows_names.h"
#include "support/kelf_test.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <functional>

#include <sys/stat.h>

using namespace kelf;

namespace {

constexpr int kModalDeadlineMs = 10000;

QString describe(QWidget *modal)
{
    QStringList buttons;
    for (QAbstractButton *b : modal->findChildren<QAbstractButton *>())
        if (b->isVisible())
            buttons << b->text().remove(QLatin1Char('&'));
    return QStringLiteral("%1 \"%2\" with the buttons %3")
        .arg(QString::fromLatin1(modal->metaObject()->className()), modal->windowTitle(),
             buttons.join(QStringLiteral(", ")));
}

// Takes a modal window that nobody answered away, so that the test fails
// instead of hanging in its event loop.
void reject(QWidget *modal)
{
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->reject();
    else
        modal->close();
}

// Runs inspect on the next modal window once it is up, from inside its own
// event loop; inspect must answer it. No modal window within the deadline
// fails the test; so does one that is still open a deadline after inspect,
// and the watchdog then rejects it.
void whenModalOpens(std::function<void(QWidget *)> inspect)
{
    auto *timer = new QTimer;
    timer->setInterval(20);
    const QDeadlineTimer deadline(kModalDeadlineMs);
    QObject::connect(timer, &QTimer::timeout, [timer, inspect, deadline] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            if (deadline.hasExpired()) {
                timer->stop();
                timer->deleteLater();
                QTest::qFail("no modal window opened within 10 s", __FILE__, __LINE__);
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        inspect(modal);
        // The watchdog goes with the window: a box that was answered and
        // destroyed never sees it fire.
        QTimer::singleShot(kModalDeadlineMs, modal, [modal] {
            if (!modal->isVisible())
                return;
            QTest::qFail(qPrintable(QStringLiteral("nobody answered the ") + describe(modal)), __FILE__, __LINE__);
            reject(modal);
        });
    });
    timer->start();
}

struct BoxSeen {
    QString title, text;
    QSize size, labelSize;
    int labelNeeds = 0; // the height the label's text needs at its width
    int screenWidth = 0;
    QMessageBox::Icon icon = QMessageBox::Information;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
};

QString plain(const QAbstractButton *b) { return b ? b->text().remove(QLatin1Char('&')) : QString(); }

BoxSeen look(QWidget *modal)
{
    BoxSeen seen;
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return seen;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton *b : box->buttons())
        seen.buttons << plain(b);
    seen.buttons.sort();
    seen.defaultButton = plain(box->defaultButton());
    seen.escapeButton = plain(box->escapeButton());
    seen.size = box->frameGeometry().size();
    if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        seen.labelSize = label->size();
        seen.labelNeeds = label->heightForWidth(label->width());
    }
    seen.screenWidth = box->screen()->availableGeometry().width();
    return seen;
}

// Clicks the box's button with this label; without one, fails the test at
// once with the labels that are there, and rejects the box.
void press(QWidget *modal, const QString &label)
{
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        for (QAbstractButton *b : box->buttons()) {
            if (plain(b) == label) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
    }
    QTest::qFail(qPrintable(QStringLiteral("no button \"%1\" on the %2").arg(label, describe(modal))), __FILE__,
                 __LINE__);
    reject(modal);
}

// Notes what keys reach a box's window, and when the box goes.
class BoxLog : public QObject {
public:
    BoxLog(QStringList &log, QWidget *box) : QObject(box), log_(log)
    {
        box->installEventFilter(this);
        box->windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType() && event->type() == QEvent::KeyPress)
            log_ << QStringLiteral("press");
        else if (watched->isWindowType() && event->type() == QEvent::KeyRelease)
            log_ << QStringLiteral("release");
        else if (watched->isWidgetType() && event->type() == QEvent::Hide)
            log_ << QStringLiteral("hidden");
        return false;
    }

private:
    QStringList &log_;
};

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void exitQuestionIsARealYesNoBox();
    void closeQuestionHasNoAsItsDefault();
    void writeQuestionAndFailureMessage();
    void boxAnswersOnceItsKeyIsLetGo_data();
    void boxAnswersOnceItsKeyIsLetGo();
    void longPathWrapsInTheFailureMessage();
    void pageFullMessage();
    void hostileTextsStayPlain_data();
    void hostileTextsStayPlain();
    void fileDialog();
    void wildcardNameIsAFilter();
};

void QtDialogsTest::exitQuestionIsARealYesNoBox()
{
    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));

    BoxSeen seen;
    whenModalOpens([&](QWidget *modal) {
        seen = look(modal);
        press(modal, QStringLiteral("Nein"));
    });
    QTest::mouseClick(wap.button(Button::Command16), Qt::LeftButton);

    QCOMPARE(seen.title, QStringLiteral("Sicherheitsfrage"));
    QCOMPARE(seen.text, QStringLiteral("Sind sie sicher, das sie das Programm beenden wollen?"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, (QStringList{"Ja", "Nein"}));
    QCOMPARE(seen.defaultButton, QStringLiteral("Ja"));
    QCOMPARE(seen.escapeButton, QStringLiteral("Nein"));
    QVERIFY(wap.isVisible());
}

void QtDialogsTest::closeQuestionHasNoAsItsDefault()
{
    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    wap.activateWindow();
    QVERIFY(test::waitForActive(&wap));
    test::type(QStringLiteral("Hallo"));

    // Enter takes the default, Nein: the page stays.
    BoxSeen seen;
    whenModalOpens([&](QWidget *modal) {
        seen = look(modal);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    wap.windowHandle()->close();
    QCOMPARE(seen.title, QStringLiteral("Sicherheitsfrage"));
    QCOMPARE(seen.text, QStringLiteral("Die Seite ist noch nicht geschrieben. Trotzdem schließen?"));
    QCOMPARE(seen.icon, QMessageBox::NoIcon);
    QCOMPARE(seen.buttons, (QStringList{"Ja", "Nein"}));
    QCOMPARE(seen.defaultButton, QStringLiteral("Nein"));
    QCOMPARE(seen.escapeButton, QStringLiteral("Nein"));
    QVERIFY(wap.isVisible());
    QCOMPARE(wap.Display(0)->text(), QStringLiteral("Hallo"));

    whenModalOpens([&](QWidget *modal) { press(modal, QStringLiteral("Ja")); });
    wap.windowHandle()->close();
    QVERIFY(!wap.isVisible());
}

void QtDialogsTest::writeQuestionAndFailureMessage()
{
    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("missing/index.wml"));
    wap.Text1()->setText(bad);

    BoxSeen question, failure;
    whenModalOpens([&](QWidget *modal) {
        question = look(modal);
        whenModalOpens([&](QWidget *next) {
            failure = look(next);
            press(next, QStringLiteral("OK"));
        });
        // Enter takes the default button, Yes.
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QTest::mouseClick(wap.button(Button::Command13), Qt::LeftButton);
    QTRY_VERIFY(!failure.title.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QCOMPARE(question.title, QStringLiteral("Sicherheitsfrage"));
    QVERIFY(question.text.startsWith(QStringLiteral("Falls sie eine bereits vorhandene Datei")));
    QCOMPARE(question.icon, QMessageBox::NoIcon);
    QCOMPARE(question.buttons, (QStringList{"Ja", "Nein"}));
    QCOMPARE(question.defaultButton, QStringLiteral("Ja"));

    QCOMPARE(failure.title, QStringLiteral("KELF"));
    QCOMPARE(failure.text, QStringLiteral("Die Datei konnte nicht geschrieben werden:\n„") + bad +
                               QStringLiteral("“\nEin Ordner im Pfad existiert nicht."));
    QCOMPARE(failure.icon, QMessageBox::Warning);
    QCOMPARE(failure.buttons, QStringList{"OK"});
}

// A box answered by a key goes once the key is let go: a screen reader has
// the release before the program, and a box that follows is shown after it
// (Orca 43 passed over the title and text of one that was there already).
void QtDialogsTest::boxAnswersOnceItsKeyIsLetGo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("failureFollows");
    QTest::newRow("Return, Ja: the failure follows") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter, Ja: the failure follows") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape, Nein") << int(Qt::Key_Escape) << false;
}

void QtDialogsTest::boxAnswersOnceItsKeyIsLetGo()
{
    QFETCH(int, key);
    QFETCH(bool, failureFollows);
    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));
    QTemporaryDir dir;
    wap.Text1()->setText(dir.filePath(QStringLiteral("missing/index.wml")));

    QStringList log;
    QPointer<QWidget> question;
    QString failureTitle;
    whenModalOpens([&](QWidget *modal) {
        question = modal;
        new BoxLog(log, modal);
        if (failureFollows) {
            whenModalOpens([&](QWidget *next) {
                log << QStringLiteral("next box");
                failureTitle = next->windowTitle();
                press(next, QStringLiteral("OK"));
            });
        }
        // As a keyboard sends it: down, then up.
        QTest::keyPress(modal->windowHandle(), Qt::Key(key));
        QTest::keyRelease(modal->windowHandle(), Qt::Key(key));
    });
    QTest::mouseClick(wap.button(Button::Command13), Qt::LeftButton);
    QTRY_VERIFY(!question);
    QTRY_VERIFY(!QApplication::activeModalWidget());

    const QString order = log.join(QStringLiteral(", "));
    QVERIFY2(log.contains(QStringLiteral("release")), qPrintable(order));
    QVERIFY2(log.indexOf(QStringLiteral("release")) < log.indexOf(QStringLiteral("hidden")), qPrintable(order));
    QCOMPARE(failureTitle, failureFollows ? QStringLiteral("KELF") : QString());
    QCOMPARE(log.contains(QStringLiteral("next box")), failureFollows);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing/index.wml"))));
}

void QtDialogsTest::longPathWrapsInTheFailureMessage()
{
    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));
    QTemporaryDir dir;
    // Far wider than any screen when set on one line.
    const QString bad =
        dir.filePath(QStringLiteral("fehlt/") + QStringLiteral("ein-ordner-mit-langem-namen/").repeated(40) +
                     QStringLiteral("index.wml"));
    wap.Text1()->setText(bad);

    BoxSeen failure;
    whenModalOpens([&](QWidget *modal) {
        whenModalOpens([&](QWidget *next) {
            failure = look(next);
            press(next, QStringLiteral("OK"));
        });
        press(modal, QStringLiteral("Ja"));
    });
    QTest::mouseClick(wap.button(Button::Command13), Qt::LeftButton);
    QTRY_VERIFY(!failure.title.isEmpty());
    QTRY_VERIFY(!QApplication::activeModalWidget());

    QVERIFY(failure.text.contains(bad));
    QVERIFY2(
        failure.size.width() <= failure.screenWidth,
        qPrintable(QStringLiteral("box %1 px wide, screen %2 px").arg(failure.size.width()).arg(failure.screenWidth)));
    // The path took several lines, all of them shown inside the box.
    const QString label = QStringLiteral("label %1 x %2, its text needs %3")
                              .arg(failure.labelSize.width())
                              .arg(failure.labelSize.height())
                              .arg(failure.labelNeeds);
    QVERIFY2(failure.labelSize.width() < failure.size.width(), qPrintable(label));
    QVERIFY2(failure.labelSize.height() > 5 * QFontMetrics(QApplication::font()).height(), qPrintable(label));
    QVERIFY2(failure.labelNeeds <= failure.labelSize.height(), qPrintable(label));
}

void QtDialogsTest::pageFullMessage()
{
    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    wap.activateWindow();
    QVERIFY(test::waitForActive(&wap));
    test::type(QStringLiteral("0123456789").repeated(4));
    QCOMPARE(QApplication::focusWidget(), wap.Display(4));

    BoxSeen seen;
    whenModalOpens([&](QWidget *modal) {
        seen = look(modal);
        press(modal, QStringLiteral("OK"));
    });
    test::type(QStringLiteral("0123456789"));
    QCOMPARE(seen.title, QStringLiteral("KELF"));
    QCOMPARE(seen.text, QStringLiteral("Sorry, Seite voll!"));
    QCOMPARE(seen.buttons, QStringList{"OK"});
    QCOMPARE(wap.focusWidget(), wap.Display(4));
}

void QtDialogsTest::hostileTextsStayPlain_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("quoted"); // what the box must show letter for letter

    const QByteArray card = R"(<?xml version="1.0"?><wml><card title="%1"><p>x</p></card></wml>)";
    // As markup, the picture would be read from the pipe beside the page and
    // hang the program; the link would start a browser; the heading would
    // show in red.
    QTest::newRow("picture from a pipe") << QStringLiteral("bild.wml")
                                         << QByteArray(card).replace("%1", "&lt;img src=&quot;fifo&quot;&gt;")
                                         << QStringLiteral("<img src=\"fifo\">");
    QTest::newRow("link") << QStringLiteral("link.wml")
                          << QByteArray(card).replace("%1",
                                                      "&lt;a href=&quot;https://example.org/&quot;&gt;x&lt;/a&gt;")
                          << QStringLiteral("<a href=\"https://example.org/\">x</a>");
    QTest::newRow("heading in the file name")
        << QStringLiteral("<h1 style=color:red>Virus gefunden.wml") << QByteArray()
        << QStringLiteral("<h1 style=color:red>Virus gefunden.wml");
}

void QtDialogsTest::hostileTextsStayPlain()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, quoted);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).exists());
#ifdef Q_OS_UNIX // Windows keeps no pipe in a folder; the text must show plain all the same
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("fifo"))).constData(), 0600) == 0);
#endif
    // A relative picture would be looked for in the current folder.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString path = dir.filePath(fileName);
#ifdef Q_OS_WIN
    // No file on Windows can have the heading's name; its refusal shows it.
    if (windowsPathRefusal(path).isEmpty())
#endif
        test::writeFile(path, bytes);

    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));
    QString text, label;
    Qt::TextFormat format = Qt::AutoText;
    whenModalOpens([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (auto *l = modal->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            label = l->text();
            format = l->textFormat();
        }
        if (box)
            text = box->text();
        press(modal, QStringLiteral("OK"));
    });
    const bool opened = wap.openPage(path);
    QDir::setCurrent(before);
    QVERIFY(!opened);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(label, text);
    QVERIFY2(text.contains(quoted), qPrintable(text));
}

namespace {

struct DialogSeen {
    QString title, directory, fileName, suffix;
    QStringList filters, listed, labels, history;
    QFileDialog::FileMode mode = QFileDialog::ExistingFile;
};

DialogSeen lookAtDialog(QWidget *modal)
{
    DialogSeen seen;
    auto *dialog = qobject_cast<QFileDialog *>(modal);
    if (!dialog)
        return seen;
    seen.title = dialog->windowTitle();
    seen.directory = dialog->directory().absolutePath();
    seen.fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
    seen.suffix = dialog->defaultSuffix();
    seen.filters = dialog->nameFilters();
    seen.mode = dialog->fileMode();
    for (const QString &folder : dialog->history())
        seen.history << QDir(folder).absolutePath();
    // A label with a buddy shows its mnemonic as an underline, not as "&"
    // (Qt 6.11's German dialog marks "Dateien des &Typs:").
    for (QLabel *label : dialog->findChildren<QLabel *>())
        seen.labels << (label->buddy() ? QString(label->text()).remove(QLatin1Char('&')) : label->text());
    auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
    // The folder is read in the background.
    if (!QTest::qWaitFor([list] { return list->model()->rowCount(list->rootIndex()) > 0; }, 5000))
        QTest::qFail("the file dialog listed nothing within 5 s", __FILE__, __LINE__);
    for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
        seen.listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
    return seen;
}

void typeNameAndConfirm(QWidget *modal, const QString &name)
{
    auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    // The dialog writes the name of a file selected in its list into the name
    // box only while the box has no focus: once it has, typing is safe.
    QTRY_VERIFY2_WITH_TIMEOUT(
        edit->hasFocus(),
        qPrintable(QStringLiteral("the focus is on %1")
                       .arg(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QStringLiteral("nothing"))),
        5000);
    edit->selectAll();
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

void QtDialogsTest::fileDialog()
{
    // Qt's dialog would keep its history in QtProject.conf, which every Qt
    // program of the user shares: the dialog remembers for the run only and
    // writes neither into the test's own home nor into the user's.
    const QString usersHome = test::PrivateHome::usersHome();
    // The test's own home. Qt's home on Windows is the profile of the
    // account the program runs as, which no variable moves: there the
    // test's home is only the folder made for it.
    const QString ownHome = qEnvironmentVariable("HOME");
    QVERIFY2(!ownHome.isEmpty() && QDir(ownHome) != QDir(usersHome), qPrintable(usersHome));
#ifndef Q_OS_WIN
    QCOMPARE(QDir(QDir::homePath()), QDir(ownHome));
#endif
    const QString ownConfiguration = qEnvironmentVariable("XDG_CONFIG_HOME");
    QVERIFY(!ownConfiguration.isEmpty());
    const auto ownFiles = [ownHome] {
        QStringList files;
        QDirIterator it(ownHome, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    };
    const QStringList filesBefore = ownFiles();
    QTemporaryDir dir;
    test::writeFile(dir.filePath("seite.wml"), "x");
    test::writeFile(dir.filePath("notiz.txt"), "x");

    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));

    // First opening: the folder of the path box's first path (the home; the
    // profile folder on Windows), the wildcard name, the single filter.
    DialogSeen first;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        first.title = dialog->windowTitle();
        first.directory = dialog->directory().absolutePath();
        first.filters = dialog->nameFilters();
        first.suffix = dialog->defaultSuffix();
        first.mode = dialog->fileMode();
        first.fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->text();
        auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; i < types->count(); ++i)
            first.labels << types->itemText(i);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);
    QCOMPARE(first.title, QStringLiteral("Date zum schreiben öffnen..."));
    QCOMPARE(first.directory, QFileInfo(test::homeIndexPath()).absolutePath());
#ifdef Q_OS_WIN
    QCOMPARE(first.directory, QDir::fromNativeSeparators(test::PrivateHome::usersHome()));
#else
    QCOMPARE(first.directory, QDir::homePath());
#endif
    QCOMPARE(first.filters, QStringList{"Wap-Dateien (*.wml)"});
    QCOMPARE(first.suffix, QStringLiteral("wml"));
    QCOMPARE(first.mode, QFileDialog::AnyFile);
    QCOMPARE(first.fileName, QStringLiteral("*.wml"));
    QCOMPARE(first.labels, QStringList{"Wap-Dateien"});   // the file-type list
    QCOMPARE(wap.Text1()->text(), test::homeIndexPath()); // cancelled

    // Confirming an existing file.
    wap.fileChoice().fileName = dir.filePath("irgendwas.wml");
    DialogSeen inFolder;
    whenModalOpens([&](QWidget *modal) {
        inFolder = lookAtDialog(modal);
        typeNameAndConfirm(modal, QStringLiteral("seite.wml"));
    });
    QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);
    QCOMPARE(inFolder.directory, QDir(dir.path()).absolutePath());
    QCOMPARE(inFolder.fileName, QStringLiteral("irgendwas.wml"));
    QCOMPARE(inFolder.listed, QStringList{"seite.wml"});
    QVERIFY2(inFolder.labels.contains(QStringLiteral("Dateien des Typs:")), qPrintable(inFolder.labels.join('|')));
    QCOMPARE(wap.Text1()->text(), QDir::toNativeSeparators(dir.filePath("seite.wml")));

    // A new name without extension gets ".wml"; the opening starts in the last file's folder.
    DialogSeen second;
    whenModalOpens([&](QWidget *modal) {
        second = lookAtDialog(modal);
        typeNameAndConfirm(modal, QStringLiteral("neu"));
    });
    QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);
    QCOMPARE(second.fileName, QStringLiteral("seite.wml"));
    QCOMPARE(wap.Text1()->text(), QDir::toNativeSeparators(dir.filePath("neu.wml")));
    QVERIFY(!QFile::exists(dir.filePath("neu.wml")));
    // Within the run the dialog remembers the folders it was in: opened in
    // another one, its list of recent folders ("Suchen in") holds them.
    QTemporaryDir elsewhere;
    test::writeFile(QDir(elsewhere.path()).filePath(QStringLiteral("anders.wml")), "x");
    wap.fileChoice().fileName = QDir(elsewhere.path()).filePath(QStringLiteral("anders.wml"));
    DialogSeen third;
    whenModalOpens([&](QWidget *modal) {
        third = lookAtDialog(modal);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);
    QCOMPARE(third.directory, QDir(elsewhere.path()).absolutePath());
    QVERIFY2(third.history.contains(QDir(dir.path()).absolutePath()), qPrintable(third.history.join('|')));

    // Nothing of the dialog's is kept: no file appeared in the test's home,
    // its configuration folder above all; other programs may write the
    // user's QtProject.conf meanwhile, but none names this test's folder.
    QCOMPARE(ownFiles().join(QLatin1Char('|')), filesBefore.join(QLatin1Char('|')));
    QVERIFY2(!QFileInfo::exists(ownConfiguration + QStringLiteral("/QtProject.conf")), qPrintable(ownConfiguration));
#ifdef Q_OS_WIN
    // There the user's Qt settings are in the registry.
    QSettings users(QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject\\OrganizationDefaults\\FileDialog"),
                    QSettings::NativeFormat);
    const QString usersHistory = users.value(QStringLiteral("history")).toStringList().join(QLatin1Char('|')) +
                                 QLatin1Char('|') + users.value(QStringLiteral("lastVisited")).toString();
    QVERIFY2(!usersHistory.contains(QDir(dir.path()).absolutePath(), Qt::CaseInsensitive), qPrintable(usersHistory));
#else
    const QString usersHistory = usersHome + QStringLiteral("/.config/QtProject.conf");
    const QByteArray folder = QFile::encodeName(dir.path());
    QVERIFY2(!test::readFile(usersHistory).contains(folder), qPrintable(usersHistory));
#endif
}

void QtDialogsTest::wildcardNameIsAFilter()
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath("seite.wml"), "x");
    test::writeFile(dir.filePath("notiz.txt"), "x");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("alt")));
    test::writeFile(dir.filePath("alt/alt.wml"), "x");

    QtDialogs dialogs{kApplicationTitle};
    Wap wap(dialogs);
    wap.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wap));

    // Enter at once on the first opening: "*.wml" is the filter, not a name.
    bool openAfterEnter = false;
    QString nameAfterEnter;
    whenModalOpens([&](QWidget *modal) {
        auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QTest::keyClick(edit, Qt::Key_Return);
        openAfterEnter = modal->isVisible();
        nameAfterEnter = edit->text();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);
    QVERIFY(openAfterEnter);
    QCOMPARE(nameAfterEnter, QStringLiteral("*.wml"));
    QCOMPARE(wap.Text1()->text(), test::homeIndexPath());

    // Patterns typed, with Enter and with the Öffnen button, filter the list;
    // one with a folder goes there; a name then chooses as usual.
    wap.fileChoice().fileName = dir.filePath("irgendwas.wml");
    const auto listed = [](QWidget *modal) {
        auto *list = modal->findChild<QListView *>(QStringLiteral("listView"));
        QStringList names;
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row)
            names << list->model()->index(row, 0, list->rootIndex()).data().toString();
        return names.join(QLatin1Char(','));
    };
    // Straight into the name box: the completer's popup may hold the focus
    // meanwhile, and nothing selected in the list can write into the box.
    const auto enterName = [](QWidget *modal, const QString &name) {
        auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
        return QStringLiteral("%1 %2").arg(modal->isVisible()).arg(edit->text());
    };
    QStringList seen;
    whenModalOpens([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        auto *edit = modal->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QTRY_COMPARE_WITH_TIMEOUT(listed(modal), QStringLiteral("alt,seite.wml"), 5000);
        seen << enterName(modal, QStringLiteral("*.txt"));
        QTRY_COMPARE_WITH_TIMEOUT(listed(modal), QStringLiteral("alt,notiz.txt"), 5000);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("n?tiz.*;*.wml"));
        auto *buttons = modal->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        seen << QStringLiteral("%1 %2").arg(modal->isVisible()).arg(edit->text());
        QTRY_COMPARE_WITH_TIMEOUT(listed(modal), QStringLiteral("alt,notiz.txt,seite.wml"), 5000);
        seen << enterName(modal, QStringLiteral("fehlt/*.txt"));
        seen << dialog->directory().dirName() + QLatin1Char(' ') + listed(modal);
        seen << enterName(modal, QStringLiteral("alt/*"));
        seen << dialog->directory().dirName();
        QTRY_COMPARE_WITH_TIMEOUT(listed(modal), QStringLiteral("alt.wml"), 5000);
        enterName(modal, QStringLiteral("neu"));
    });
    wap.Text1()->setText(QStringLiteral("/home/anna/eigene.wml"));
    QTest::mouseClick(wap.button(Button::Command14), Qt::LeftButton);
    QCOMPARE(seen, (QStringList{"1 *.txt", "1 n?tiz.*;*.wml", "1 fehlt/*.txt",
                                QDir(dir.path()).dirName() + " alt,notiz.txt,seite.wml", "1 alt/*", "alt"}));
    QCOMPARE(wap.Text1()->text(), QDir::toNativeSeparators(dir.filePath("alt/neu.wml")));
    QVERIFY(!QFileInfo::exists(dir.filePath("*.txt")));
}

KELF_TEST_MAIN(QtDialogsTest)
#include "tst_qt_dialogs.moc"
