// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "helpwindow/form1.h"

#include "faces/artwork.h"
#include "faces/controls.h"
#include "faces/help_texts.h"
#include "faces/texts.h"
#include "toolkit/accessibility.h"
#include "toolkit/twips.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace kelf {

namespace {

ControlSpec infoImage(const QString &name, int left, int top)
{
    ControlSpec spec{name, ControlKind::Image, left, top, 480, 480};
    spec.picture = &artwork::infoSign;
    spec.accessibleName = QStringLiteral("Info-Zeichen");
    spec.accessibleDescription = helpText(name);
    return spec;
}

ControlSpec label(const QString &name, int left, int top, int width, int height, int tabIndex, const QString &caption)
{
    ControlSpec spec{name, ControlKind::Label, left, top, width, height};
    spec.tabIndex = tabIndex;
    spec.caption = caption;
    return spec;
}

ControlSpec textBox(const QString &name, int left, int top, int width, int height, int tabIndex, const QString &text,
                    const QString &accessibleName)
{
    ControlSpec spec{name, ControlKind::TextBox, left, top, width, height};
    spec.tabIndex = tabIndex;
    spec.caption = text;
    spec.accessibleName = accessibleName;
    spec.accessibleDescription = helpText(name);
    return spec;
}

std::vector<ControlSpec> helpLayout()
{
    ControlSpec label1 = label(QStringLiteral("Label1"), 1440, 240, 4110, 360, 1,
                               QStringLiteral("KELF (Generator) Beta 1 -- Hilfe"));
    label1.font = FontSpec{"MS Sans Serif", 13.5};
    ControlSpec helps = label(QStringLiteral("Helps"), 2520, 720, 4215, 4215, 20, QString());
    helps.wordWrap = true;
    ControlSpec label2 = label(QStringLiteral("Label2"), 360, 5040, 6375, 255, 19,
                               QStringLiteral("Halte deine Maus über eines der Teile um Hilfe zu erhalten!"));
    label2.alignment = Qt::AlignHCenter | Qt::AlignTop;
    ControlSpec label3 = label(QStringLiteral("Label3"), 240, 5280, 6495, 855, 22,
                               QStringLiteral("KELF schreibt WML-1.1-Seiten für WAP-Handys. Idee, Programm und "
                                              "Bilder: das KELF-Team. Danke an alle, die die Beta ausprobieren!"));
    label3.wordWrap = true;
    ControlSpec command17{QStringLiteral("Command17"), ControlKind::Button, 600, 6240, 375, 195};
    command17.tabIndex = 0;
    command17.caption = QStringLiteral("Command17");

    return {
        infoImage(QStringLiteral("Image1(0)"), 840, 240),
        label1,
        infoImage(QStringLiteral("Image1(1)"), 5640, 240),
        phoneTopImage(QStringLiteral("Image1(2)"), 360, 720),
        textBox(QStringLiteral("Text2"), 240, 1800, 1095, 1455, 21, QString(), QStringLiteral("Handy-Display")),
        phoneBottomImage(QStringLiteral("Image2"), 375, 3240),
        formatButton(QStringLiteral("Command1"), 1680, 720, 18),
        formatButton(QStringLiteral("Command2"), 2040, 720, 17),
        formatButton(QStringLiteral("Command3"), 1680, 1080, 16),
        formatButton(QStringLiteral("Command4"), 2040, 1080, 15),
        formatButton(QStringLiteral("Command5"), 1680, 1440, 14),
        formatButton(QStringLiteral("Command6"), 2040, 1440, 13),
        formatButton(QStringLiteral("Command9"), 1680, 2040, 10),
        formatButton(QStringLiteral("Command10"), 2040, 2040, 9),
        formatButton(QStringLiteral("Command7"), 1680, 2400, 12),
        formatButton(QStringLiteral("Command8"), 2040, 2400, 11),
        formatButton(QStringLiteral("Command12"), 1680, 2760, 7),
        formatButton(QStringLiteral("Command11"), 2040, 2760, 8),
        commandButton(QStringLiteral("Command13"), 1440, 3240, 5),
        commandButton(QStringLiteral("Command14"), 1440, 3600, 4),
        commandButton(QStringLiteral("Command15"), 1440, 3960, 3),
        commandButton(QStringLiteral("Command16"), 1440, 4320, 2),
        textBox(QStringLiteral("Text1"), 360, 4680, 2055, 285, 6, kDefaultPath, QStringLiteral("Dateiname")),
        helps,
        label2,
        label3,
        command17,
    };
}

} // namespace

// The surface has the system's colour of title-bar text, white in the usual
// scheme.
Form1::Form1(QWidget *parent)
    : QWidget(parent),
      controls_(buildWindow(this,
                            {QStringLiteral("Form1"), QStringLiteral("KELF Hilfe"), artwork::infoIcon(),
                             QPalette::HighlightedText},
                            helpLayout()))
{
    // Fixed place of the client area on the screen.
    setGeometry(QRect(twipPoint(5790, 1455), twipSize(6855, 6180)));

    control(QStringLiteral("Label1"))->adjustSize();
    // Only there to hold the focus when the window opens; its caption is an
    // internal name that nobody should hear.
    hideFromAssistiveTechnology(control(QStringLiteral("Command17")));

    const auto &texts = helpTexts();
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        if (it.key() != QLatin1String("Command3"))
            control(it.key())->installEventFilter(this);
    }
    // The italic button explains itself on a click, never on hover.
    connect(qobject_cast<QPushButton *>(control(QStringLiteral("Command3"))), &QPushButton::clicked, this,
            [this] { Helps()->setText(helpText(QStringLiteral("Command3"))); });
}

QLabel *Form1::Helps() const { return qobject_cast<QLabel *>(control(QStringLiteral("Helps"))); }

void Form1::focusStart() { control(QStringLiteral("Command17"))->setFocus(Qt::OtherFocusReason); }

QString Form1::helpText(const QString &controlName) { return kelf::helpText(controlName); }

bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QString text = helpText(watched->objectName());
        if (Helps()->text() != text)
            Helps()->setText(text);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kelf
