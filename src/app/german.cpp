// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "app/german.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

namespace kelf {

bool installGermanInterface(QCoreApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto *translator = new QTranslator(&app);
    // Beside the program first (a deployed Windows build: qtbase_de.qm next
    // to kelf.exe, where its installer puts it; a static Qt's own path is
    // the build machine's), then Qt's own.
    const QString beside = QCoreApplication::applicationDirPath();
    const QStringList places = {
#ifdef Q_OS_WIN
        beside,
#endif
        beside + QStringLiteral("/translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    for (const QString &place : places) {
        if (translator->load(QStringLiteral("qtbase_de"), place)) {
            app.installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

} // namespace kelf
