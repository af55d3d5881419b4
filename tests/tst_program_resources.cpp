// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// What Windows itself reads from kelf.exe, asked through its own calls: the
// icon Explorer, the taskbar and Alt+Tab show (the window's globe, at each
// size the icon file holds), and the version the file's properties show.
#include "faces/artwork.h"

#include <QGuiApplication>
#include <QImage>
#include <QtTest>

#include <windows.h>

#include <shellapi.h>

namespace {

// The program as Windows names it.
std::wstring programPath() { return QDir::toNativeSeparators(QStringLiteral(KELF_BINARY)).toStdWString(); }

// The largest difference of any channel of any pixel; -1 for another size.
int largestDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column) {
            // A pixel that cannot be seen has no colour to compare.
            if (qAlpha(p[column]) == 0 && qAlpha(q[column]) == 0)
                continue;
            largest = std::max(
                {largest, std::abs(qAlpha(p[column]) - qAlpha(q[column])), std::abs(qRed(p[column]) - qRed(q[column])),
                 std::abs(qGreen(p[column]) - qGreen(q[column])), std::abs(qBlue(p[column]) - qBlue(q[column]))});
        }
    }
    return largest;
}

QString versionString(const QByteArray &block, const wchar_t *name)
{
    void *value = nullptr;
    UINT length = 0;
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
    if (!::VerQueryValueW(block.constData(), path.c_str(), &value, &length) || !value)
        return QStringLiteral("(none)");
    // The length counts the closing zero where the resource has one.
    QString text = QString::fromWCharArray(static_cast<const wchar_t *>(value), int(length));
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

} // namespace

class ProgramResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void explorerFindsTheIcon();
    void theIconIsTheGlobe_data();
    void theIconIsTheGlobe();
    void theVersionIsTheProjects();
};

// As Explorer asks for a file's icons: one, the globe.
void ProgramResourcesTest::explorerFindsTheIcon()
{
    QCOMPARE(::ExtractIconExW(programPath().c_str(), -1, nullptr, nullptr, 0), 1u);
    HICON large = nullptr;
    HICON small = nullptr;
    // One large and one small.
    QCOMPARE(::ExtractIconExW(programPath().c_str(), 0, &large, &small, 1), 2u);
    QVERIFY(large);
    QVERIFY(small);
    ::DestroyIcon(large);
    ::DestroyIcon(small);
}

void ProgramResourcesTest::theIconIsTheGlobe_data()
{
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 256})
        QTest::addRow("%d px", size) << size;
}

// Under the name Qt's Windows platform gives every window's class: the same
// globe the main window shows, drawn by the same code.
void ProgramResourcesTest::theIconIsTheGlobe()
{
    QFETCH(int, size);
    HMODULE program =
        ::LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY2(program, qPrintable(QStringLiteral("LoadLibraryExW: error %1").arg(::GetLastError())));
    const auto freeIt = qScopeGuard([&] { ::FreeLibrary(program); });
    HANDLE icon = ::LoadImageW(program, L"IDI_ICON1", IMAGE_ICON, size, size, LR_DEFAULTCOLOR);
    QVERIFY2(icon, qPrintable(QStringLiteral("LoadImageW: error %1").arg(::GetLastError())));
    const QImage shown = QImage::fromHICON(static_cast<HICON>(icon));
    ::DestroyIcon(static_cast<HICON>(icon));
    const QImage drawn = kelf::artwork::globe(size, 1.0).toImage();
    QCOMPARE(shown.size(), QSize(size, size));
    // Windows' premultiplied pixels round a step at most.
    const int difference = largestDifference(shown, drawn);
    QVERIFY2(difference >= 0 && difference <= 1, qPrintable(QStringLiteral("differs by %1").arg(difference)));
}

// What the file's properties show: the product and its version, in German.
void ProgramResourcesTest::theVersionIsTheProjects()
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(programPath().c_str(), &ignored);
    QVERIFY2(size > 0, qPrintable(QStringLiteral("GetFileVersionInfoSizeW: error %1").arg(::GetLastError())));
    QByteArray block(int(size), '\0');
    QVERIFY(::GetFileVersionInfoW(programPath().c_str(), 0, size, block.data()));

    void *value = nullptr;
    UINT length = 0;
    QVERIFY(::VerQueryValueW(block.constData(), L"\\", &value, &length));
    QCOMPARE(length, UINT(sizeof(VS_FIXEDFILEINFO)));
    const auto *fixed = static_cast<const VS_FIXEDFILEINFO *>(value);
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    const QStringList parts = QStringLiteral(KELF_VERSION).split(QLatin1Char('.'));
    QCOMPARE(parts.size(), 3);
    const QString fileVersion = QStringLiteral("%1.%2.%3.%4")
                                    .arg(HIWORD(fixed->dwFileVersionMS))
                                    .arg(LOWORD(fixed->dwFileVersionMS))
                                    .arg(HIWORD(fixed->dwFileVersionLS))
                                    .arg(LOWORD(fixed->dwFileVersionLS));
    QCOMPARE(fileVersion, QStringLiteral(KELF_VERSION ".0"));
    QCOMPARE(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    QCOMPARE(fixed->dwProductVersionLS, fixed->dwFileVersionLS);
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));

    // German (0x0407) in UTF-16 (1200).
    QVERIFY(::VerQueryValueW(block.constData(), L"\\VarFileInfo\\Translation", &value, &length));
    QCOMPARE(length, UINT(4));
    QCOMPARE(static_cast<const WORD *>(value)[0], WORD(0x0407));
    QCOMPARE(static_cast<const WORD *>(value)[1], WORD(1200));

    QCOMPARE(versionString(block, L"ProductName"), QStringLiteral("KELF"));
    QCOMPARE(versionString(block, L"FileDescription"), QStringLiteral("KELF"));
    QCOMPARE(versionString(block, L"ProductVersion"), QStringLiteral(KELF_VERSION));
    QCOMPARE(versionString(block, L"FileVersion"), QStringLiteral(KELF_VERSION));
    QCOMPARE(versionString(block, L"OriginalFilename"), QStringLiteral("kelf.exe"));
    QCOMPARE(versionString(block, L"CompanyName"), QStringLiteral("The KELF developers"));
    QCOMPARE(versionString(block, L"Comments"),
             QStringLiteral("WML-Seiten für WAP-Handys auf einem Handy-Display schreiben"));
}

QTEST_MAIN(ProgramResourcesTest)
#include "tst_program_resources.moc"
