#include "toolkit/dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace kelf {

bool QtDialogs::askYesNo(QWidget *parent, const QString &text, const QString &title)
{
    QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? applicationTitle_ : title, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::showMessage(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    // The text stays as given, with no invisible break marks in a path: a
    // user may copy it from the box. A path too wide for the box is wrapped
    // anywhere by QMessageBox itself.
    QMessageBox box(icon == Icon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    title.isEmpty() ? applicationTitle_ : title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> QtDialogs::openFile(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.title);
    // Qt's own dialog, so that it speaks the program's German whatever the
    // desktop's language is.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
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
