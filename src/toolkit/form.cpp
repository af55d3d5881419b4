// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "toolkit/form.h"

#include "toolkit/accessibility.h"
#include "toolkit/accessible_controls.h"
#include "toolkit/colours.h"
#include "toolkit/drawn_icon.h"
#include "toolkit/text_box_limit.h"
#include "toolkit/twips.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

namespace kelf {

namespace {

// The rectangle and the line: drawn in the window-text colour, one pixel
// wide, transparent inside and to the mouse.
class Outline : public QWidget {
public:
    Outline(QWidget *parent, bool horizontalLine) : QWidget(parent), line_(horizontalLine)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 0));
        if (line_)
            p.drawLine(0, 0, width() - 1, 0);
        else
            p.drawRect(0, 0, width() - 1, height() - 1);
    }

private:
    bool line_;
};

// An image drawn for the pixel ratio of the screen its window is on, and
// drawn again when the window moves to a screen of another ratio. Where its
// edge would fade into the surface (a dark phone on a dark scheme), the
// edge takes a colour that stands out.
class Picture : public QLabel {
public:
    Picture(QWidget *parent, PictureFunction picture) : QLabel(parent), picture_(picture)
    {
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        redraw();
    }

protected:
    bool event(QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        case QEvent::DevicePixelRatioChange:
#endif
        case QEvent::Show:
        case QEvent::PaletteChange:
            redraw();
            break;
        default:
            break;
        }
        return QLabel::event(e);
    }

    // Where a platform changes the ratio without telling the widgets, the
    // repaint that follows still finds the picture at the old ratio.
    void paintEvent(QPaintEvent *e) override
    {
        redraw();
        QLabel::paintEvent(e);
    }

private:
    void redraw()
    {
        const qreal dpr = devicePixelRatioF();
        const QColor surface = palette().color(QPalette::Window);
        const QColor rim = palette().color(QPalette::WindowText);
        if (!pixmap().isNull() && qFuzzyCompare(pixmap().devicePixelRatio(), dpr) && surface == surface_ && rim == rim_)
            return;
        surface_ = surface;
        rim_ = rim;
        setPixmap(outlinedAgainst(picture_(dpr), surface, rim));
    }

    PictureFunction picture_;
    QColor surface_, rim_; // what the picture was drawn for
};

// A picture button's icon, drawn for exactly the ratio it is shown at: an
// icon of a 1x and a 2x picture would be scaled at 1.5, and blur.
QIcon iconFor(PictureFunction picture)
{
    return drawnIcon([picture](int, qreal dpr) { return picture(dpr); }, {16});
}

// Controls that handle the mouse themselves: their moves do not fall
// through to the window surface beneath them.
void takeOwnMouseEvents(QWidget *w)
{
    w->setMouseTracking(true);
    w->setAttribute(Qt::WA_NoMousePropagation);
}

} // namespace

namespace {

// The first of the families that is installed, looked up once for each
// list. Qt would look for every missing name again for each font and
// each size, through the system's substitutions, which costs more than
// drawing a whole window; naming the installed face draws the same.
// Where none is installed, the list stays for Qt to find a stand-in.
QStringList installedFamily(const QStringList &families)
{
    static QHash<QString, QStringList> resolved;
    const QString key = families.join(QLatin1Char('\n'));
    const auto known = resolved.constFind(key);
    if (known != resolved.constEnd())
        return *known;
    static const QStringList installed = QFontDatabase::families();
    QStringList result = families;
    for (const QString &family : families) {
        const auto found = std::find_if(installed.begin(), installed.end(), [&](const QString &name) {
            return name.compare(family, Qt::CaseInsensitive) == 0;
        });
        if (found != installed.end()) {
            result = QStringList{*found};
            break;
        }
    }
    resolved.insert(key, result);
    return result;
}

} // namespace

QFont makeFont(const FontSpec &spec)
{
    // Where the family is missing, stand-ins of the same widths follow.
    const QString family = QString::fromLatin1(spec.family);
    const bool serif = family.contains(QLatin1String("Times"));
    QFont font;
    font.setFamilies(installedFamily(serif ? QStringList{family, QStringLiteral("Liberation Serif")}
                                           : QStringList{family, QStringLiteral("Microsoft Sans Serif"),
                                                         QStringLiteral("Arial"), QStringLiteral("Liberation Sans")}));
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(spec.points);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

QFont windowFont() { return makeFont({"MS Sans Serif", 8.25}); }

namespace {

// Makes the control of the spec's kind, with what only that kind has.
QWidget *makeControl(const ControlSpec &spec, QWidget *window)
{
    switch (spec.kind) {
    case ControlKind::Button:
    case ControlKind::PictureButton: {
        auto *button = new QPushButton(spec.caption, window);
        // Enter presses a focused button, as Space does.
        button->setAutoDefault(true);
        if (spec.picture) {
            button->setIcon(iconFor(spec.picture));
            button->setIconSize(QSize(16, 16));
        }
        takeOwnMouseEvents(button);
        return button;
    }
    case ControlKind::TextBox: {
        auto *box = spec.maxLength > 0 ? limitedTextBox(spec.caption, spec.maxLength, window)
                                       : new QLineEdit(spec.caption, window);
        reportTextFormat(box);
        box->setFrame(spec.border);
        takeOwnMouseEvents(box);
        return box;
    }
    case ControlKind::Label: {
        auto *label = new QLabel(spec.caption, window);
        label->setWordWrap(spec.wordWrap);
        label->setAlignment(spec.alignment);
        label->setTextFormat(Qt::PlainText);
        return label;
    }
    case ControlKind::Image: {
        auto *image = new Picture(window, spec.picture);
        takeOwnMouseEvents(image);
        return image;
    }
    case ControlKind::Rectangle:
    case ControlKind::Line: {
        // Decoration: nothing to announce.
        auto *outline = new Outline(window, spec.kind == ControlKind::Line);
        hideFromAssistiveTechnology(outline);
        return outline;
    }
    }
    qFatal("control %s is of no known kind", qPrintable(spec.name));
}

// Where the control stands. A line's width and height are its run from
// one end to the other; its pixels include both ends.
void place(QWidget *w, const ControlSpec &spec)
{
    if (spec.kind == ControlKind::Line)
        w->setGeometry(twipsToPixels(spec.left), twipsToPixels(spec.top), twipsToPixels(spec.width) + 1,
                       twipsToPixels(spec.height) + 1);
    else
        w->setGeometry(twipRect(spec.left, spec.top, spec.width, spec.height));
}

// Its name, what assistive technology calls it, and its font.
void style(QWidget *w, const ControlSpec &spec)
{
    w->setObjectName(spec.name);
    if (!spec.accessibleName.isEmpty())
        w->setAccessibleName(spec.accessibleName);
    if (!spec.accessibleDescription.isEmpty())
        w->setAccessibleDescription(spec.accessibleDescription);
    if (spec.font)
        w->setFont(makeFont(*spec.font));
}

// Buttons and text boxes: they take the focus and handle the mouse, so
// they stand above the pictures and outlines.
bool isInteractive(ControlKind kind)
{
    return kind == ControlKind::Button || kind == ControlKind::PictureButton || kind == ControlKind::TextBox;
}

} // namespace

QWidget *FormBuilder::add(const ControlSpec &spec)
{
    QWidget *w = makeControl(spec, window_);
    style(w, spec);
    place(w, spec);
    focus(w, spec);
    return w;
}

void FormBuilder::focus(QWidget *w, const ControlSpec &spec)
{
    if (isInteractive(spec.kind))
        onTop_.push_back(w);
    if (isInteractive(spec.kind) && spec.tabIndex >= 0)
        focusable_.emplace_back(spec.tabIndex, w);
    else
        w->setFocusPolicy(Qt::NoFocus);
}

namespace {

// A control of the kind that the builder's call promises; a layout that
// asks for another kind is a mistake in the program, found on start.
template <typename Widget>
Widget *as(QWidget *w, const ControlSpec &spec)
{
    auto *typed = qobject_cast<Widget *>(w);
    if (!typed)
        qFatal("control %s is not a %s", qPrintable(spec.name), Widget::staticMetaObject.className());
    return typed;
}

} // namespace

QPushButton *FormBuilder::button(const ControlSpec &spec) { return as<QPushButton>(add(spec), spec); }

QLineEdit *FormBuilder::textBox(const ControlSpec &spec) { return as<QLineEdit>(add(spec), spec); }

QLabel *FormBuilder::label(const ControlSpec &spec) { return as<QLabel>(add(spec), spec); }

QWidget *FormBuilder::outline(const ControlSpec &spec)
{
    if (spec.kind != ControlKind::Rectangle && spec.kind != ControlKind::Line)
        qFatal("control %s is not an outline", qPrintable(spec.name));
    return add(spec);
}

void FormBuilder::finish()
{
    for (QWidget *w : onTop_)
        w->raise();

    std::stable_sort(focusable_.begin(), focusable_.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < focusable_.size(); ++i)
        QWidget::setTabOrder(focusable_[i - 1].second, focusable_[i].second);
}

namespace {

// Gives a window's surface the scheme colour it asks for, with a text colour
// that reads on it; again whenever the user changes the colour scheme.
class SurfaceColours : public QObject {
public:
    SurfaceColours(QWidget *window, QPalette::ColorRole background) : QObject(window), background_(background)
    {
        apply(window);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            apply(static_cast<QWidget *>(parent()));
        return false;
    }

private:
    void apply(QWidget *window) const
    {
        const QPalette scheme = QApplication::palette(window);
        const QColor surface = scheme.color(background_);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, surface);
        // Labels and outlines draw in the window-text colour.
        p.setColor(QPalette::WindowText, readableText(surface, scheme.color(QPalette::WindowText)));
        setOwnPalette(window, p);
    }

    QPalette::ColorRole background_;
};

} // namespace

void setUpWindow(QWidget *window, const WindowSpec &spec)
{
    window->setObjectName(spec.name);
    window->setWindowTitle(spec.caption);
    window->setWindowIcon(spec.icon);
    window->setFont(windowFont());
    new SurfaceColours(window, spec.background);
    window->setAutoFillBackground(true);
    keepPopupFocusFromAssistiveTechnology();
}

} // namespace kelf
