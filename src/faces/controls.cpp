// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/controls.h"

#include "faces/artwork.h"
#include "faces/help_texts.h"

namespace kelf {

namespace {

struct Face {
    const char *name;
    const char *caption;
    std::optional<FontSpec> font;
    PictureFunction picture;
    const char *accessibleName;
};

// The one table of the buttons' names and faces, in the order of the enum.
const std::array<Face, kButtons> &faces()
{
    static const std::array<Face, kButtons> table{{
        {"Command1", "B", FontSpec{"MS Sans Serif", 8.25, true, false}, nullptr, "fett"},
        {"Command2", "B", std::nullopt, nullptr, "nicht fett"},
        {"Command3", "I", FontSpec{"Times New Roman", 8.25, false, true}, nullptr, "kursiv"},
        {"Command4", "I", FontSpec{"Times New Roman", 8.25, false, false}, nullptr, "nicht kursiv"},
        {"Command5", "U", std::nullopt, nullptr, "unterstrichen"},
        {"Command6", "U", std::nullopt, nullptr, "nicht unterstrichen"},
        {"Command7", "", std::nullopt, &artwork::alignCenter, "zentriert"},
        {"Command8", "", std::nullopt, &artwork::alignCenterStruck, "zentriert, durchgestrichen"},
        {"Command9", "", std::nullopt, &artwork::alignLeft, "linksbündig"},
        {"Command10", "", std::nullopt, &artwork::alignLeftStruck, "linksbündig, durchgestrichen"},
        {"Command11", "", std::nullopt, &artwork::alignRightStruck, "rechtsbündig, durchgestrichen"},
        {"Command12", "", std::nullopt, &artwork::alignRight, "rechtsbündig"},
        {"Command13", "S&chreiben", std::nullopt, nullptr, nullptr},
        {"Command14", "&Suchen...", std::nullopt, nullptr, nullptr},
        {"Command15", "&Hilfe", std::nullopt, nullptr, nullptr},
        {"Command16", "&Ende", std::nullopt, nullptr, nullptr},
    }};
    return table;
}

const Face &face(Button button) { return faces()[size_t(button)]; }

ControlSpec buttonSpec(Button button, int left, int top, int width, int height, int tabIndex)
{
    const Face &f = face(button);
    ControlSpec spec{objectName(button), f.picture ? ControlKind::PictureButton : ControlKind::Button,
                     left, top, width, height};
    spec.tabIndex = tabIndex;
    spec.caption = QString::fromUtf8(f.caption);
    spec.font = f.font;
    spec.picture = f.picture;
    // The command buttons need no name of their own: Qt names them by their
    // captions, which say what they do.
    if (f.accessibleName)
        spec.accessibleName = QString::fromUtf8(f.accessibleName);
    spec.accessibleDescription = helpText(button);
    return spec;
}

// Where each format button sits in the grid, in twips from its corner.
struct GridCell {
    Button button;
    int left, top;
};
constexpr GridCell kGrid[] = {
    {Button::Command1, 0, 0},     {Button::Command2, 360, 0},
    {Button::Command3, 0, 360},   {Button::Command4, 360, 360},
    {Button::Command5, 0, 720},   {Button::Command6, 360, 720},
    {Button::Command9, 0, 1320},  {Button::Command10, 360, 1320},
    {Button::Command7, 0, 1680},  {Button::Command8, 360, 1680},
    {Button::Command12, 0, 2040}, {Button::Command11, 360, 2040},
};
static_assert(std::size(kGrid) == kFormatButtons.size());

} // namespace

QString objectName(Button button) { return QString::fromLatin1(face(button).name); }

void WindowButtons::addFormatButtonGrid(FormBuilder &form, int left, int top, int firstTabIndex, int tabStep)
{
    for (const GridCell &cell : kGrid)
        buttons_[size_t(cell.button)] = form.button(buttonSpec(cell.button, left + cell.left, top + cell.top, 375, 375,
                                                               firstTabIndex + tabStep * int(cell.button)));
}

void WindowButtons::addCommandButton(FormBuilder &form, Button button, int left, int top, int tabIndex)
{
    buttons_[size_t(button)] = form.button(buttonSpec(button, left, top, 975, 255, tabIndex));
}

ControlSpec pictureSpec(const QString &name, int left, int top, int width, int height, PictureFunction picture,
                       const QString &accessibleName)
{
    ControlSpec spec{name, ControlKind::Image, left, top, width, height};
    spec.picture = picture;
    spec.accessibleName = accessibleName;
    spec.accessibleDescription = phoneHelpText();
    return spec;
}

ControlSpec phoneTopImage(const QString &name, int left, int top)
{
    return pictureSpec(name, left, top, 900, 1140, &artwork::phoneTop, QStringLiteral("Handy (Oberteil)"));
}

ControlSpec phoneBottomImage(const QString &name, int left, int top)
{
    return pictureSpec(name, left, top, 885, 1230, &artwork::phoneBottom, QStringLiteral("Handy (Tastenfeld)"));
}

} // namespace kelf
