#include "toolkit/form.h"

#include "toolkit/text_box_limit.h"
#include "toolkit/twips.h"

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

QIcon iconFor(PictureFunction picture)
{
    QIcon icon;
    icon.addPixmap(picture(1.0));
    icon.addPixmap(picture(2.0));
    return icon;
}

// Controls that handle the mouse themselves: their moves do not fall
// through to the window surface beneath them.
void takeOwnMouseEvents(QWidget *w)
{
    w->setMouseTracking(true);
    w->setAttribute(Qt::WA_NoMousePropagation);
}

} // namespace

QFont makeFont(const FontSpec &spec)
{
    // Where the family is missing, stand-ins of the same widths follow.
    const QString family = QString::fromLatin1(spec.family);
    const bool serif = family.contains(QLatin1String("Times"));
    QFont font;
    font.setFamilies(serif ? QStringList{family, QStringLiteral("Liberation Serif")}
                           : QStringList{family, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                         QStringLiteral("Liberation Sans")});
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(spec.points);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

QFont windowFont() { return makeFont({"MS Sans Serif", 8.25}); }

QHash<QString, QWidget *> buildForm(QWidget *window, const std::vector<ControlSpec> &controls)
{
    QHash<QString, QWidget *> made;
    std::vector<std::pair<int, QWidget *>> focusable;
    std::vector<QWidget *> onTop;

    for (const ControlSpec &spec : controls) {
        QWidget *w = nullptr;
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
            if (!spec.accessibleName.isEmpty())
                button->setAccessibleName(spec.accessibleName);
            takeOwnMouseEvents(button);
            onTop.push_back(button);
            w = button;
            break;
        }
        case ControlKind::TextBox: {
            auto *box = new QLineEdit(spec.caption, window);
            box->setFrame(spec.border);
            if (spec.maxLength > 0)
                limitTextBox(box, spec.maxLength);
            takeOwnMouseEvents(box);
            onTop.push_back(box);
            w = box;
            break;
        }
        case ControlKind::Label: {
            auto *label = new QLabel(spec.caption, window);
            label->setWordWrap(spec.wordWrap);
            label->setAlignment(spec.alignment);
            label->setTextFormat(Qt::PlainText);
            w = label;
            break;
        }
        case ControlKind::Image: {
            auto *image = new QLabel(window);
            const qreal dpr = window->devicePixelRatioF() > 1.0 ? 2.0 : 1.0;
            image->setPixmap(spec.picture(dpr));
            image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            takeOwnMouseEvents(image);
            w = image;
            break;
        }
        case ControlKind::Rectangle:
            w = new Outline(window, false);
            break;
        case ControlKind::Line:
            w = new Outline(window, true);
            break;
        }

        w->setObjectName(spec.name);
        if (spec.font)
            w->setFont(makeFont(*spec.font));
        if (spec.kind == ControlKind::Line)
            w->setGeometry(twipsToPixels(spec.left), twipsToPixels(spec.top), twipsToPixels(spec.width) + 1,
                           twipsToPixels(spec.height) + 1);
        else
            w->setGeometry(twipRect(spec.left, spec.top, spec.width, spec.height));

        const bool takesFocus = spec.tabIndex >= 0 && (spec.kind == ControlKind::Button ||
                                                        spec.kind == ControlKind::PictureButton ||
                                                        spec.kind == ControlKind::TextBox);
        if (takesFocus)
            focusable.emplace_back(spec.tabIndex, w);
        else
            w->setFocusPolicy(Qt::NoFocus);
        made.insert(spec.name, w);
    }

    for (QWidget *w : onTop)
        w->raise();

    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (size_t i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);

    return made;
}

QHash<QString, QWidget *> buildWindow(QWidget *window, const WindowSpec &spec,
                                      const std::vector<ControlSpec> &controls)
{
    window->setObjectName(spec.name);
    window->setWindowTitle(spec.caption);
    window->setWindowIcon(spec.icon);
    window->setFont(windowFont());
    QPalette surface = window->palette();
    surface.setColor(QPalette::Window, surface.color(spec.background));
    window->setPalette(surface);
    window->setAutoFillBackground(true);
    return buildForm(window, controls);
}

} // namespace kelf
