// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/scheme_style.h"

#include "toolkit/colours.h"

#include <QApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>
#include <QVersionNumber>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>

#include <uxtheme.h>
#endif

namespace kelf {

namespace {

// Follows the application's scheme: Qt tells the application of every
// change, the system's and the program's own (QApplication::setPalette).
// A style set meanwhile by someone else (a scheme tool makes it anew) is
// looked at once its setting is done: it is the style that then stands in
// for Qt's pick.
class SchemeStyle : public QObject {
public:
    explicit SchemeStyle(QObject *application) : QObject(application) { application->installEventFilter(this); }

    QString namedStyle;

    void follow()
    {
        if (busy_)
            return;
        busy_ = true;
        QStyle *style = QApplication::style();
        seen_ = style;
        const bool dark = isDarkScheme(QApplication::palette());
        if (fusion_ && style != fusion_.data())
            fusion_.clear();
        const bool named = !namedStyle.isEmpty() && style->name().compare(namedStyle, Qt::CaseInsensitive) == 0;
        if (dark && !fusion_ && !named && !drawsDarkSchemes(style)) {
            picked_ = style->name();
            if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
                fusion_ = fusion;
                QApplication::setStyle(fusion);
            }
        } else if (!dark && fusion_) {
            fusion_.clear();
            if (QStyle *picked = QStyleFactory::create(picked_))
                QApplication::setStyle(picked);
        }
        seen_ = QApplication::style();
        busy_ = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The application's filter sees every object's events.
        const bool schemeChanged = watched == parent() && event->type() == QEvent::ApplicationPaletteChange;
        const bool styleChanged = event->type() == QEvent::StyleChange && watched->isWidgetType();
        if (busy_ || (!schemeChanged && !styleChanged))
            return false;
        if (schemeChanged && QApplication::style() == seen_.data()) {
            follow(); // at once: what shows next is drawn in the right style
        } else if (!pending_) {
            // Within QApplication::setStyle: not another one from in there.
            pending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    pending_ = false;
                    follow();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QStyle> fusion_; // set while Fusion is ours
    QString picked_;          // the style it stands in for
    QPointer<QStyle> seen_;   // the application's style when last looked at
    bool busy_ = false;       // a new style may change the scheme as well
    bool pending_ = false;
};

} // namespace

bool isDarkScheme(const QPalette &scheme)
{
    const QColor window = scheme.color(QPalette::Window);
    return contrastRatio(window, Qt::white) > contrastRatio(window, Qt::black);
}

bool drawsDarkSchemes(const QStyle *style)
{
    const QString name = style->name();
    if (name.compare(QLatin1String("windowsvista"), Qt::CaseInsensitive) == 0) {
#ifdef Q_OS_WIN
        // Qt's own test whether the theme draws.
        return !(IsThemeActive() && IsAppThemed());
#else
        return false;
#endif
    }
    if (name.compare(QLatin1String("windows11"), Qt::CaseInsensitive) == 0) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
        // Its own dark colours, or under a high-contrast theme (no scheme
        // it knows) the scheme's.
        return QLibraryInfo::version() >= QVersionNumber(6, 7) &&
               QGuiApplication::styleHints()->colorScheme() != Qt::ColorScheme::Light;
#else
        return false;
#endif
    }
    return true;
}

QString drawDarkSchemesReadably(const QString &namedStyle)
{
    static QPointer<SchemeStyle> follower;
    if (!follower)
        follower = new SchemeStyle(qApp);
    QString before = std::exchange(follower->namedStyle, namedStyle);
    follower->follow();
    return before;
}

} // namespace kelf
