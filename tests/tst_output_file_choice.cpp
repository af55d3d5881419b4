// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "support/kelf_test.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace kelf;

// Clicks and types in a real main window to check how the file dialog behind Command14 and the
// path box Text1 affect each other. ScriptedDialogs answers in place of real dialogs: paths put
// into dialogs.files are confirmed choices, an empty list acts as a cancel, and requests are
// recorded in calls. A confirmed path goes to the box and becomes the start of the next opening,
// while text typed into the box does not reach the dialog.
class OutputFileChoiceTest : public QObject {
    Q_OBJECT
private slots:
    void confirmedPathFillsThePathBox();
    void cancelAtFirstOpeningChangesNothing();
    void cancelAfterAChoiceKeepsTheTypedPath();
    void typedPathIsNotSeenByTheDialog();
    void accessKeyOpensTheDialog();

private:
    // Needs a recorded call: constLast() must not be used on an empty list, so open the dialog
    // first.
    static const FileDialogRequest &lastRequest(const ScriptedDialogs &d) { return d.calls.constLast().request; }
};

void OutputFileChoiceTest::confirmedPathFillsThePathBox()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    const QString chosen = QDir::tempPath() + QStringLiteral("/seiten/handy.wml");
    w.dialogs.files = {chosen};
    QTest::mouseClick(w.wap->button(Button::Command14), Qt::LeftButton);
    QCOMPARE(w.wap->Text1()->text(), QDir::toNativeSeparators(chosen));

    // The next opening starts from it.
    QTest::mouseClick(w.wap->button(Button::Command14), Qt::LeftButton);
    // The one scripted answer is used up, so this opening is a cancel; the request still carries
    // the earlier choice.
    QCOMPARE(lastRequest(w.dialogs).fileName, QDir::toNativeSeparators(chosen));
    QCOMPARE(w.wap->Text1()->text(), QDir::toNativeSeparators(chosen));
}

void OutputFileChoiceTest::cancelAtFirstOpeningChangesNothing()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QTest::mouseClick(w.wap->button(Button::Command14), Qt::LeftButton);
    QCOMPARE(w.wap->Text1()->text(), test::homeIndexPath());
    // Until a choice is confirmed the dialog starts from the pattern, not from the path in the
    // box.
    QCOMPARE(w.wap->fileChoice().fileName, QStringLiteral("*.wml"));
    QCOMPARE(w.dialogs.count(ScriptedDialogs::Kind::Message), 0);
}

void OutputFileChoiceTest::cancelAfterAChoiceKeepsTheTypedPath()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    w.dialogs.files = {QStringLiteral("/erste/wahl.wml")};
    QTest::mouseClick(w.wap->button(Button::Command14), Qt::LeftButton);
    // Selected first, so that the typed keys replace the old path.
    w.wap->Text1()->selectAll();
    QTest::keyClicks(w.wap->Text1(), QStringLiteral("/getippt/anders.wml"));
    QTest::mouseClick(w.wap->button(Button::Command14), Qt::LeftButton); // cancelled
    QCOMPARE(w.wap->Text1()->text(), QStringLiteral("/getippt/anders.wml"));
    QCOMPARE(w.wap->fileChoice().fileName, QDir::toNativeSeparators(QStringLiteral("/erste/wahl.wml")));
}

void OutputFileChoiceTest::typedPathIsNotSeenByTheDialog()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    w.wap->Text1()->selectAll();
    QTest::keyClicks(w.wap->Text1(), QStringLiteral("/getippt/seite.wml"));
    QTest::mouseClick(w.wap->button(Button::Command14), Qt::LeftButton);
    QCOMPARE(lastRequest(w.dialogs).fileName, QStringLiteral("*.wml"));
}

void OutputFileChoiceTest::accessKeyOpensTheDialog()
{
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    // Sent to the widget with the focus, as a real Alt+S is; QTRY_COMPARE then lets events run
    // until the dialog has been asked for.
    QTest::keyClick(w.wap->focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(w.dialogs.count(ScriptedDialogs::Kind::OpenFile), 1);
}

KELF_TEST_MAIN(OutputFileChoiceTest)
#include "tst_output_file_choice.moc"
