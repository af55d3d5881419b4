// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/controls.h"

#include "faces/artwork.h"
#include "faces/format_words.h"

namespace kelf {

namespace {

// What a format button says of itself: its name says the format; Space
// only marks the command, the line applies it (the lines say how).
const QString kMarks = QStringLiteral("Merkt vor.");

const QString kLeftAgainHelp = QStringLiteral(
    "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text wieder linksbündig einzustellen.");
const QString kPhoneHelp = QStringLiteral("Das ist ein Ericson R320s :-)");

const FontSpec kBold{"MS Sans Serif", 8.25, true, false};
const FontSpec kTimesItalic{"Times New Roman", 8.25, false, true};
const FontSpec kTimes{"Times New Roman", 8.25, false, false};

} // namespace

const ButtonRow &buttonRow(Button button)
{
    // One row per button, in the order of the enum: objectName, caption,
    // picture, font, underlined by the load step, accessible name, the main
    // window's description, the help window's text, the command it arms.
    static const std::array<ButtonRow, kButtons> rows{{
        {QStringLiteral("Command1"), QStringLiteral("B"), nullptr, kBold, false, boldWord(true),
         kMarks,
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text fett darzustellen."),
         FormatCommand::BoldOn},
        {QStringLiteral("Command2"), QStringLiteral("B"), nullptr, std::nullopt, false, boldWord(false),
         kMarks,
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text normal dick darzustellen."),
         FormatCommand::BoldOff},
        {QStringLiteral("Command3"), QStringLiteral("I"), nullptr, kTimesItalic, false, italicWord(true),
         kMarks,
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text kursiv darzustellen."),
         FormatCommand::ItalicOn},
        {QStringLiteral("Command4"), QStringLiteral("I"), nullptr, kTimes, false, italicWord(false),
         kMarks,
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text nicht-kursiv darzustellen."),
         FormatCommand::ItalicOff},
        {QStringLiteral("Command5"), QStringLiteral("U"), nullptr, std::nullopt, true, underlineWord(true),
         kMarks,
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text unterstrichen "
                        "darzustellen."),
         FormatCommand::UnderlineOn},
        {QStringLiteral("Command6"), QStringLiteral("U"), nullptr, std::nullopt, false,
         underlineWord(false), kMarks,
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                        "nicht-unterstrichen darzustellen."),
         FormatCommand::UnderlineOff},
        {QStringLiteral("Command7"), QString(), &artwork::alignCenter, std::nullopt, false, germanAlignmentWord(Alignment::Center),
         kMarks,
         QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text zu zentrieren."),
         FormatCommand::CenterOn},
        {QStringLiteral("Command8"), QString(), &artwork::alignCenterStruck, std::nullopt, false,
         notWord(germanAlignmentWord(Alignment::Center)), kMarks,
         kLeftAgainHelp, FormatCommand::CenterOff},
        {QStringLiteral("Command9"), QString(), &artwork::alignLeft, std::nullopt, false, germanAlignmentWord(Alignment::Left),
         kMarks,
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text linksbündig einzustellen."),
         FormatCommand::LeftOn},
        // Decoration: its click only changes the window's caption.
        {QStringLiteral("Command10"), QString(), &artwork::alignLeftStruck, std::nullopt, false,
         QStringLiteral("Verzierung, ohne Wirkung"),
         QStringLiteral("Ändert nur den Titel."),
         QStringLiteral("Hat keine Funktion - ist nur zur Verzierung und somit fürs Design :)"), std::nullopt},
        {QStringLiteral("Command11"), QString(), &artwork::alignRightStruck, std::nullopt, false,
         notWord(germanAlignmentWord(Alignment::Right)), kMarks,
         kLeftAgainHelp, FormatCommand::RightOff},
        {QStringLiteral("Command12"), QString(), &artwork::alignRight, std::nullopt, false,
         germanAlignmentWord(Alignment::Right), kMarks,
         QStringLiteral(
             "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text rechtsbündig einzustellen."),
         FormatCommand::RightOn},
        {QStringLiteral("Command13"), QStringLiteral("S&chreiben"), nullptr, std::nullopt, false, QString(),
         QStringLiteral("Alt+C."),
         QStringLiteral("Wenn du hier klickst, wir die Datei die unten in der Textbox steht geschrieben. Du wirst "
                        "zuerst noch die Info bekommen, das Dateien die vorher in der ausgewählten waren "
                        "überschrieben werden. Ist dir das egal, oder hast du eine neue Ausgewählt klickst du dabei "
                        "einfach auf 'Ja'."),
         std::nullopt},
        {QStringLiteral("Command14"), QStringLiteral("&Suchen..."), nullptr, std::nullopt, false, QString(),
         QStringLiteral("Alt+S."),
         QStringLiteral("'Durchsuchen': Falls du nicht in die kleine Textbox unten den Dateinamen und den Pfad "
                        "eingeben willst, kannst du es hiermit komfortabler machen. Gib einfach den Dateinamen ein, "
                        "oder wähle eine bereits vorhandene Datei."),
         std::nullopt},
        {QStringLiteral("Command15"), QStringLiteral("&Hilfe"), nullptr, std::nullopt, false, QString(),
         QStringLiteral("Alt+H."),
         QStringLiteral(":-)"), std::nullopt},
        {QStringLiteral("Command16"), QStringLiteral("&Ende"), nullptr, std::nullopt, false, QString(),
         QStringLiteral("Alt+E."), QStringLiteral(":( Cu :)"),
         std::nullopt},
    }};
    return rows[size_t(button)];
}

const PartRow &partRow(Part part)
{
    // One row per part, in the order of the enum: accessible name, the
    // mock's name, the main window's description (and the lines' while a
    // command waits), the help window's text.
    static const std::array<PartRow, 4> rows{{
        {QStringLiteral("Zeile %1"), QStringLiteral("Handy-Display"),
         QStringLiteral("Nichts vorgemerkt."), QStringLiteral("Umschalt+F10 wendet Vorgemerktes an."),
         QStringLiteral(
             "Dies ist das Handy-Display, es ist auf 10 Zeichen begrenzt - dies ist die Standard Zahl der "
             "Buchstaben, die WAP Handys heutzutage haben. In der *Beta* Version, ist es noch nicht möglich dies "
             "zu erweitern, das gilt auch für die 5 Zeilen. Wenn du auf einen der Formatierungsknöpfe (rechts "
             "neben dem Display) klickst, und dann doppelt auf die Zeile im Display, jenachdem auf was du "
             "geklickt hast, zb. fett. Du kannst dies (in der *BETA*) noch nicht für einzelne Zeichen machen - "
             "keine Sorge, das kommt ja alles noch. Drückst du Enter, kommst du übrigens nicht in die nächste "
             "Zeile, dafür musst du noch einmals klicken.")},
        {QStringLiteral("Dateiname"), QStringLiteral("Dateiname"),
         QStringLiteral("WML-Datei."), QString(),
         QStringLiteral("Ausgabedatei, besser auf suchen... ")},
        {QStringLiteral("Handy (Oberteil)"), QStringLiteral("Handy (Oberteil)"),
         QStringLiteral("Bild ohne Funktion."), QString(), kPhoneHelp},
        {QStringLiteral("Handy (Tastenfeld)"), QStringLiteral("Handy (Tastenfeld)"),
         QStringLiteral("Bild ohne Funktion."), QString(), kPhoneHelp},
    }};
    return rows[size_t(part)];
}

namespace {

ControlSpec buttonSpec(Window window, Button button, int left, int top, int width, int height, int tabIndex)
{
    const ButtonRow &row = buttonRow(button);
    ControlSpec spec{row.objectName, row.picture ? ControlKind::PictureButton : ControlKind::Button, left, top, width,
                     height};
    spec.tabIndex = tabIndex;
    spec.caption = row.caption;
    spec.font = row.font;
    spec.picture = row.picture;
    spec.accessibleName = row.accessibleName;
    spec.accessibleDescription = window == Window::Wap ? row.description : row.helpText;
    return spec;
}

// Where each format button sits in the grid, in twips from its corner.
struct GridCell {
    Button button;
    int left, top;
};
constexpr GridCell kGrid[] = {
    {Button::Command1, 0, 0},      {Button::Command2, 360, 0},     {Button::Command3, 0, 360},
    {Button::Command4, 360, 360},  {Button::Command5, 0, 720},     {Button::Command6, 360, 720},
    {Button::Command9, 0, 1320},   {Button::Command10, 360, 1320}, {Button::Command7, 0, 1680},
    {Button::Command8, 360, 1680}, {Button::Command12, 0, 2040},   {Button::Command11, 360, 2040},
};
static_assert(std::size(kGrid) == kFormatButtons.size());

ControlSpec pictureSpec(const QString &name, int left, int top, int width, int height, PictureFunction picture,
                        const QString &accessibleName, const QString &description)
{
    ControlSpec spec{name, ControlKind::Image, left, top, width, height};
    spec.picture = picture;
    spec.accessibleName = accessibleName;
    spec.accessibleDescription = description;
    return spec;
}

ControlSpec phoneImage(Window window, Part part, const QString &name, int left, int top, int width, int height,
                       PictureFunction picture)
{
    const PartRow &row = partRow(part);
    return window == Window::Wap
               ? pictureSpec(name, left, top, width, height, picture, row.accessibleName, row.description)
               : pictureSpec(name, left, top, width, height, picture, row.mockName, row.helpText);
}

} // namespace

void WindowButtons::addFormatButtonGrid(FormBuilder &form, Window window, int left, int top, int firstTabIndex,
                                        int tabStep)
{
    for (const GridCell &cell : kGrid)
        buttons_[size_t(cell.button)] = form.button(buttonSpec(window, cell.button, left + cell.left, top + cell.top,
                                                               375, 375, firstTabIndex + tabStep * int(cell.button)));
}

void WindowButtons::addCommandButton(FormBuilder &form, Window window, Button button, int left, int top, int tabIndex)
{
    buttons_[size_t(button)] = form.button(buttonSpec(window, button, left, top, 975, 255, tabIndex));
}

ControlSpec phoneTopImage(Window window, const QString &name, int left, int top)
{
    return phoneImage(window, Part::Image1, name, left, top, 900, 1140, &artwork::phoneTop);
}

ControlSpec phoneBottomImage(Window window, const QString &name, int left, int top)
{
    return phoneImage(window, Part::Image2, name, left, top, 885, 1230, &artwork::phoneBottom);
}

ControlSpec infoSignImage(const QString &name, int left, int top)
{
    return pictureSpec(name, left, top, 480, 480, &artwork::infoSign, QStringLiteral("Info-Zeichen"),
                       partRow(Part::Image1).helpText);
}

} // namespace kelf
