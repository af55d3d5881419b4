// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/form1.h"

#include "faces/artwork.h"
#include "faces/controls.h"
#include "faces/texts.h"
#include "toolkit/accessibility.h"
#include "toolkit/twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace kelf {

namespace {

ControlSpec label(const QString &name, int left, int top, int width, int height, int tabIndex, const QString &caption)
{
    ControlSpec spec{name, ControlKind::Label, left, top, width, height};
    spec.tabIndex = tabIndex;
    spec.caption = caption;
    return spec;
}

// A mock text box, named and described as the main window's part it stands for.
ControlSpec textBox(const QString &name, int left, int top, int width, int height, int tabIndex, const QString &text,
                    Part standsFor)
{
    ControlSpec spec{name, ControlKind::TextBox, left, top, width, height};
    spec.tabIndex = tabIndex;
    spec.caption = text;
    spec.accessibleName = partRow(standsFor).mockName;
    spec.accessibleDescription = partRow(standsFor).helpText;
    return spec;
}

} // namespace

Form1::Controls Form1::buildControls(Form1 *window)
{
    // The surface has the system's colour of title-bar text, white in the
    // usual scheme.
    setUpWindow(window, {QStringLiteral("Form1"), QStringLiteral("KELF Hilfe"), artwork::infoIcon(),
                         QPalette::HighlightedText});
    FormBuilder form(window);
    Controls c{};
    c.Image1[0] = form.label(infoSignImage(QStringLiteral("Image1(0)"), 840, 240));
    ControlSpec label1 =
        label(QStringLiteral("Label1"), 1440, 240, 4110, 360, 1, QStringLiteral("KELF (Generator) Beta 1 -- Hilfe"));
    label1.font = FontSpec{"MS Sans Serif", 13.5};
    c.Label1 = form.label(label1);
    c.Image1[1] = form.label(infoSignImage(QStringLiteral("Image1(1)"), 5640, 240));
    c.Image1[2] = form.label(phoneTopImage(Window::Form1, QStringLiteral("Image1(2)"), 360, 720));
    c.Text2 = form.textBox(textBox(QStringLiteral("Text2"), 240, 1800, 1095, 1455, 21, QString(), Part::Display));
    c.Image2 = form.label(phoneBottomImage(Window::Form1, QStringLiteral("Image2"), 375, 3240));
    c.buttons.addFormatButtonGrid(form, Window::Form1, 1680, 720, 18, -1);
    c.buttons.addCommandButton(form, Window::Form1, Button::Command13, 1440, 3240, 5);
    c.buttons.addCommandButton(form, Window::Form1, Button::Command14, 1440, 3600, 4);
    c.buttons.addCommandButton(form, Window::Form1, Button::Command15, 1440, 3960, 3);
    c.buttons.addCommandButton(form, Window::Form1, Button::Command16, 1440, 4320, 2);
    c.Text1 = form.textBox(textBox(QStringLiteral("Text1"), 360, 4680, 2055, 285, 6, defaultPath(), Part::Text1));
    ControlSpec helps = label(QStringLiteral("Helps"), 2520, 720, 4215, 4215, 20, QString());
    helps.wordWrap = true;
    c.Helps = form.label(helps);
    ControlSpec label2 = label(QStringLiteral("Label2"), 360, 5040, 6375, 255, 19,
                               QStringLiteral("Halte deine Maus über eines der Teile um Hilfe zu erhalten!"));
    label2.alignment = Qt::AlignHCenter | Qt::AlignTop;
    c.Label2 = form.label(label2);
    ControlSpec label3 = label(QStringLiteral("Label3"), 240, 5280, 6495, 855, 22,
                               QStringLiteral("KELF schreibt WML-1.1-Seiten für WAP-Handys. Idee, Programm und "
                                              "Bilder: das KELF-Team. Danke an alle, die die Beta ausprobieren!"));
    label3.wordWrap = true;
    c.Label3 = form.label(label3);
    ControlSpec command17{QStringLiteral("Command17"), ControlKind::Button, 600, 6240, 375, 195};
    command17.tabIndex = 0;
    command17.caption = QStringLiteral("Command17");
    c.Command17 = form.button(command17);
    form.finish();
    return c;
}

Form1::Form1(QWidget *parent) : QWidget(parent), controls_(buildControls(this))
{
    // Fixed place of the client area on the screen.
    setGeometry(QRect(twipPoint(5790, 1455), twipSize(6855, 6180)));

    Label1()->adjustSize();
    // Only there to hold the focus, out of sight; its caption is an internal
    // name. Whoever cannot see hears instead how the window is used: when it
    // opens, and each time Tab comes round to it.
    presentAsText(Command17(), kKeyboardIntroduction);

    for (Button b : kAllButtons)
        explainOnHover(button(b), buttonRow(b).helpText);
    explainOnHover(Text1(), partRow(Part::Text1).helpText);
    explainOnHover(Text2(), partRow(Part::Display).helpText);
    for (QLabel *image : controls_.Image1)
        explainOnHover(image, partRow(Part::Image1).helpText);
    explainOnHover(Image2(), partRow(Part::Image2).helpText);
    // The italic button explains itself on a click, never on hover.
    connect(button(Button::Command3), &QPushButton::clicked, this,
            [this] { Helps()->setText(buttonRow(Button::Command3).helpText); });
    // Escape closes the help window, as it closes any window that only shows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void Form1::explainOnHover(QWidget *control, const QString &text)
{
    hoverTexts_.insert(control, text);
    control->installEventFilter(this);
}

void Form1::focusStart() { Command17()->setFocus(Qt::OtherFocusReason); }

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    bool shows = false;
    switch (event->type()) {
    case QEvent::MouseMove:
        shows = watched != button(Button::Command3);
        break;
    case QEvent::FocusIn: {
        // Tabbing to a control shows its text, as hovering does (the italic
        // button's too); a focus that comes back with the window, or with an
        // access key, changes nothing.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        shows = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        break;
    }
    default:
        break;
    }
    if (shows) {
        const QString text = hoverTexts_.value(watched);
        if (Helps()->text() != text)
            Helps()->setText(text);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelf
