// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/controls.h"

#include "faces/artwork.h"
#include "faces/help_texts.h"

#include <QHash>

namespace kelf {

namespace {

struct Face {
    const char *caption;
    std::optional<FontSpec> font;
    PictureFunction picture;
    const char *accessibleName;
};

const QHash<QString, Face> &faces()
{
    static const QHash<QString, Face> table{
        {"Command1", {"B", FontSpec{"MS Sans Serif", 8.25, true, false}, nullptr, "fett"}},
        {"Command2", {"B", std::nullopt, nullptr, "nicht fett"}},
        {"Command3", {"I", FontSpec{"Times New Roman", 8.25, false, true}, nullptr, "kursiv"}},
        {"Command4", {"I", FontSpec{"Times New Roman", 8.25, false, false}, nullptr, "nicht kursiv"}},
        {"Command5", {"U", std::nullopt, nullptr, "unterstrichen"}},
        {"Command6", {"U", std::nullopt, nullptr, "nicht unterstrichen"}},
        {"Command7", {"", std::nullopt, &artwork::alignCenter, "zentriert"}},
        {"Command8", {"", std::nullopt, &artwork::alignCenterStruck, "zentriert, durchgestrichen"}},
        {"Command9", {"", std::nullopt, &artwork::alignLeft, "linksbündig"}},
        {"Command10", {"", std::nullopt, &artwork::alignLeftStruck, "linksbündig, durchgestrichen"}},
        {"Command11", {"", std::nullopt, &artwork::alignRightStruck, "rechtsbündig, durchgestrichen"}},
        {"Command12", {"", std::nullopt, &artwork::alignRight, "rechtsbündig"}},
        {"Command13", {"S&chreiben", std::nullopt, nullptr, nullptr}},
        {"Command14", {"&Suchen...", std::nullopt, nullptr, nullptr}},
        {"Command15", {"&Hilfe", std::nullopt, nullptr, nullptr}},
        {"Command16", {"&Ende", std::nullopt, nullptr, nullptr}},
    };
    return table;
}

ControlSpec button(const QString &name, int left, int top, int width, int height, int tabIndex)
{
    const Face face = faces().value(name);
    ControlSpec spec{name, face.picture ? ControlKind::PictureButton : ControlKind::Button, left, top, width, height};
    spec.tabIndex = tabIndex;
    spec.caption = QString::fromUtf8(face.caption);
    spec.font = face.font;
    spec.picture = face.picture;
    // The command buttons need no name of their own: Qt names them by their
    // captions, which say what they do.
    if (face.accessibleName)
        spec.accessibleName = QString::fromUtf8(face.accessibleName);
    spec.accessibleDescription = helpText(name);
    return spec;
}

} // namespace

ControlSpec formatButton(const QString &name, int left, int top, int tabIndex)
{
    return button(name, left, top, 375, 375, tabIndex);
}

ControlSpec commandButton(const QString &name, int left, int top, int tabIndex)
{
    return button(name, left, top, 975, 255, tabIndex);
}

ControlSpec phoneTopImage(const QString &name, int left, int top)
{
    ControlSpec spec{name, ControlKind::Image, left, top, 900, 1140};
    spec.picture = &artwork::phoneTop;
    spec.accessibleName = QStringLiteral("Handy (Oberteil)");
    // The help window explains the upper half by its image Image1(2).
    spec.accessibleDescription = helpText(QStringLiteral("Image1(2)"));
    return spec;
}

ControlSpec phoneBottomImage(const QString &name, int left, int top)
{
    ControlSpec spec{name, ControlKind::Image, left, top, 885, 1230};
    spec.picture = &artwork::phoneBottom;
    spec.accessibleName = QStringLiteral("Handy (Tastenfeld)");
    spec.accessibleDescription = helpText(QStringLiteral("Image2"));
    return spec;
}

} // namespace kelf
