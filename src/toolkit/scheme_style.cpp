// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/scheme_style.h"

#include "toolkit/colours.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <utility>

namespace kelf {

namespace {

// Follows the application's scheme: Qt tells the application of every
// change, the system's and the program's own (QApplication::setPalette).
// A style set meanwhile by someone else (a scheme tool makes it anew) is
// looked at once its setting is done: it then stands in for Qt's pick.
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
        if (fusion_ && style != fusion_.data()) {
            // Someone else's style stands in for Qt's pick now.
            fusion_.clear();
            if (picked_ && picked_->parent() == this && picked_.data() != style)
                delete picked_.data();
        }
        const bool named = !namedStyle.isEmpty() && style->name().compare(namedStyle, Qt::CaseInsensitive) == 0;
        if (dark && !fusion_ && !named && !drawsScheme(style, QApplication::palette())) {
            if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
                // Kept, not deleted, to come back as it was.
                picked_ = style;
                if (style->parent() == qApp)
                    style->setParent(this);
                fusion_ = fusion;
                QApplication::setStyle(fusion);
            }
        } else if (!dark && fusion_) {
            fusion_.clear();
            if (picked_)
                QApplication::setStyle(picked_.data());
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
        // QApplication::setStyle tells of the new scheme while the style
        // before still stands; it goes only at its end, when not kept.
        if (schemeChanged && (QApplication::style() == seen_.data() || seen_.isNull())) {
            follow(); // at once: what shows next is drawn in the right style
        } else if (!pending_) {
            // Perhaps within QApplication::setStyle: not another from there.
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
    QPointer<QStyle> picked_; // the style it stands in for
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

bool drawsScheme(const QStyle *style, const QPalette &scheme)
{
    // A button and a text box as the style draws them on the window, and the
    // colour in their middle, where their text goes.
    QImage image(QSize(64, 24), QImage::Format_ARGB32_Premultiplied);
    const auto middle = [&](const auto &draw) {
        image.fill(scheme.color(QPalette::Window));
        QPainter painter(&image);
        draw(painter);
        painter.end();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    QStyleOptionButton button;
    button.rect = image.rect();
    button.palette = scheme;
    button.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Raised;
    const QColor buttonFace =
        middle([&](QPainter &painter) { style->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, nullptr); });
    QStyleOptionFrame box;
    box.rect = image.rect();
    box.palette = scheme;
    box.state = QStyle::State_Enabled | QStyle::State_Active | QStyle::State_Sunken;
    box.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &box, nullptr);
    const QColor boxFace =
        middle([&](QPainter &painter) { style->drawPrimitive(QStyle::PE_PanelLineEdit, &box, &painter, nullptr); });
    return contrastRatio(buttonFace, scheme.color(QPalette::ButtonText)) >= kReadableContrast &&
           contrastRatio(boxFace, scheme.color(QPalette::Text)) >= kReadableContrast;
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
