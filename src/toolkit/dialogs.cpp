// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/dialogs.h"

#include "toolkit/key_release.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#ifdef Q_OS_WIN
#include <string>

#include <windows.h>
#endif

namespace kelf {

namespace {

// Qt's file list writes sizes and dates in the system's language
// (QLocale::system()), whatever the program speaks. This view on it writes
// them in the program's language (QLocale()), as the rest of the dialog.
class ProgramLanguageColumns : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        // QFileSystemModel's columns: name, size, type, date modified.
        switch (index.column()) {
        case 1:
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
            break;
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

// A name with a wildcard is a filter, as in the platform's own dialogs: the
// dialog stays open and lists what matches, in the folder the name gives.
// It never becomes the chosen file, even where the file system would take
// "*" or "?" in a name.
class ChoosingDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        const QString typed = nameField ? nameField->text().trimmed() : QString();
        if (!typed.contains(QLatin1Char('*')) && !typed.contains(QLatin1Char('?'))) {
            QFileDialog::accept();
            return;
        }
        const qsizetype cut = std::max(typed.lastIndexOf(QLatin1Char('/')), typed.lastIndexOf(QLatin1Char('\\')));
        if (cut >= 0) {
            // A folder that is not there changes nothing: the name stays in
            // its field to be corrected.
            const QString folder = directory().absoluteFilePath(typed.left(cut + 1));
            if (!QFileInfo(folder).isDir())
                return;
            setDirectory(folder);
        }
        QStringList patterns;
        const QStringList parts = typed.mid(cut + 1).split(QLatin1Char(';'));
        for (const QString &part : parts)
            if (!part.trimmed().isEmpty())
                patterns << part.trimmed();
        // The list's own filter, not the file-type entry: the entry stays
        // what it is, as it does on Windows.
        if (auto *files = qobject_cast<QFileSystemModel *>(proxyModel() ? proxyModel()->sourceModel() : nullptr))
            files->setNameFilters(patterns);
    }
};

// Qt's file dialog keeps its history, its last folder and its columns in
// the settings that every Qt program of the user shares (QtProject.conf in
// the configuration folder), and writes them as each dialog goes. KELF
// keeps nothing between runs but the page: Qt's settings go to a folder of
// the run's own, removed when the program ends, so the dialog remembers
// them for the run only and never reads another program's.
void keepQtSettingsForTheRun()
{
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("kelf-XXXXXX")));
    static const bool redirected = [] {
        // Without a temporary folder, a folder beneath the program's file,
        // which no system can make: the dialog then keeps nothing at all.
        const QString path =
            folder.isValid() ? folder.path() : QCoreApplication::applicationFilePath() + QStringLiteral("/settings");
        // On Windows the native format is the registry, on macOS a property
        // list outside the folder's reach; on other systems Qt takes the
        // native format's folder for both.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, path);
        return true;
    }();
    Q_UNUSED(redirected);
}

#ifdef Q_OS_WIN
// Qt's dialog opens its settings in the native format whatever the default
// is, which on Windows is the registry (HKEY_CURRENT_USER\Software\QtProject),
// out of any path's reach. While a dialog of KELF's lives, the program's
// HKEY_CURRENT_USER is a key of the run's own instead: volatile (gone when
// the user logs off, should KELF end without removing it) and removed when
// the program ends. Where it cannot be made, the dialog keeps to the user's.
class RunsOwnRegistry {
public:
    RunsOwnRegistry()
    {
        if (HKEY key = runKey())
            overridden_ = ::RegOverridePredefKey(HKEY_CURRENT_USER, key) == ERROR_SUCCESS;
    }
    ~RunsOwnRegistry()
    {
        if (overridden_)
            ::RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    }
    RunsOwnRegistry(const RunsOwnRegistry &) = delete;
    RunsOwnRegistry &operator=(const RunsOwnRegistry &) = delete;

private:
    static HKEY runKey()
    {
        static struct Key {
            HKEY key = nullptr;
            std::wstring name = L"Software\\KELF-Lauf-" + std::to_wstring(::GetCurrentProcessId());
            Key()
            {
                if (::RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
                    key = nullptr;
                    return;
                }
                // A volatile key takes no lasting one beneath it: the folders
                // of Qt's that its settings make are made volatile first.
                HKEY dialogs = nullptr;
                if (::RegCreateKeyExW(key, L"Software\\QtProject\\OrganizationDefaults\\FileDialog", 0, nullptr,
                                      REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &dialogs, nullptr) == ERROR_SUCCESS)
                    ::RegCloseKey(dialogs);
            }
            ~Key()
            {
                if (!key)
                    return;
                ::RegCloseKey(key);
                ::RegDeleteTreeW(HKEY_CURRENT_USER, name.c_str());
            }
        } run;
        return run.key;
    }

    bool overridden_ = false;
};
#endif

// A box answered by Return, Enter or Escape closes as the key goes down,
// and the key's release then goes to the window that comes next. Screen
// readers get every key before the program; Orca 43, given a key while no
// window of the program is active to it (the box has just gone), asks the
// program which window is and takes that one as presented. A box that
// follows right away (the write's failure after its question) is that
// window by then, and its own activation, which Orca reaches later, is
// then passed over: its title and text are never said. So these keys
// answer a box once they are let go: the release reaches the box's window
// only after the screen reader has had it.
class AnsweredOnRelease : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (QWindow *window = windowHandle(); window && !held_)
            held_ = new ActsOnRelease(
                window, [](int key) { return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape; });
    }

private:
    QPointer<ActsOnRelease> held_;
};

} // namespace

bool QtDialogs::askYesNo(QWidget *parent, const QString &text, const QString &title, Answer byDefault)
{
    AnsweredOnRelease box(QMessageBox::NoIcon, title.isEmpty() ? applicationTitle_ : title, text,
                          QMessageBox::Yes | QMessageBox::No, parent);
    // Texts quote paths and files that may come from anyone: shown as they
    // are, never read as markup (an <img> in a file name would be loaded).
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(byDefault == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::showMessage(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    // The text stays as given, with no invisible break marks in a path: a
    // user may copy it from the box. A path too wide for the box is wrapped
    // anywhere by QMessageBox itself.
    AnsweredOnRelease box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                          title.isEmpty() ? applicationTitle_ : title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

std::optional<QString> QtDialogs::openFile(QWidget *parent, const FileDialogRequest &request)
{
    keepQtSettingsForTheRun();
#ifdef Q_OS_WIN
    // Before the dialog, which reads its settings as it is made, and after it,
    // which writes them as it goes.
    const RunsOwnRegistry registry;
#endif
    // Qt's own dialog, so that it speaks the program's German whatever the
    // desktop's language is; Qt's from the start: one made as the
    // platform's (Windows has one) and turned into Qt's after drops the
    // folders it read from its settings (Qt sets its history anew then).
    const bool nativeDialogsBefore = !QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    ChoosingDialog dialog(parent, request.title);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !nativeDialogsBefore);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new ProgramLanguageColumns(&dialog));
    // The file-type list shows the entry's description alone.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("%1 (%2)").arg(request.filterDescription, request.filterPattern));
    dialog.setDefaultSuffix(request.defaultSuffix);

    const QFileInfo name(request.fileName);
    const bool hasFolder = request.fileName.contains(QLatin1Char('/')) || request.fileName.contains(QLatin1Char('\\'));
    dialog.setDirectory(hasFolder ? name.absolutePath() : request.startFolder);
    dialog.selectFile(hasFolder ? name.fileName() : request.fileName);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace kelf
