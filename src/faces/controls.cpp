// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/controls.h"

#include "faces/artwork.h"
#include "faces/format_words.h"

namespace kelf {

namespace {

// What the format buttons say of themselves: their names say the format;
// Space only marks the command, the line applies it (the lines say how
// while one waits). Said once in a Tab round, by the first of them: on
// eleven buttons in a row it would tell nothing new.
const QString kMarks = QStringLiteral("Merkt vor.");

// A button that takes an alignment away names what the line becomes: "nicht
// zentriert" also takes a right alignment away, the line is left-aligned
// ("links statt zentriert"). Short: it is heard on every Tab round.
QString leftInsteadOf(Alignment alignment) { return QStringLiteral("links statt ") + germanAlignmentWord(alignment); }

// Shared by the rows of Command8 and Command11: taking away a centre or a right alignment ends in
// the same left-aligned line, so one text fits both.
const QString kLeftAgainHelp = QStringLiteral(
    "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text wieder linksbündig einzustellen.");
// Used by the rows of both phone halves and, through the row of Image1, by infoSignImage, so a
// change here shows in all three places.
const QString kPhoneHelp = QStringLiteral("Das ist ein Ericson R320s :-)");

// Only Command1 shows its B in this face. Command2 names no font in its row and so keeps the
// window's.
const FontSpec kBold{"MS Sans Serif", 8.25, true, false};
const FontSpec kTimesItalic{"Times New Roman", 8.25, false, true};
const FontSpec kTimes{"Times New Roman", 8.25, false, false};

// A row as it is written below: each value named by what it is, and what
// a row does not name left at its default.
template <typename Built, typename Self>
class Fields {
public:
    // A chain of setters ends as a Row or a PartFields, and this implicit conversion turns it into
    // the plain row that the table stores. It copies built_, so nothing in the table refers to the
    // temporary that collected the values.
    operator Built() const { return built_; }

protected:
    // Writes one member of built_, chosen by a pointer to member, so a single function serves the
    // setters of both derived classes whatever type their fields have. Field and Value are deduced
    // separately: a value need only be assignable to the field, not of exactly its type.
    template <typename Field, typename Value>
    Self &set(Field Built::*field, const Value &value)
    {
        built_.*field = value;
        // The cast is valid only because the derived class passes itself as Self, as Row and
        // PartFields do. Returning Self keeps the derived setters reachable for the next call in
        // the chain, since Fields itself has no caption() or font(). In the tables the reference
        // points to a temporary, so it must not be kept beyond the full expression.
        return static_cast<Self &>(*this);
    }
    Built built_;
};

// A button's row; by default no picture, the window's font, not
// underlined, Qt's name from the caption, and it arms nothing.
class Row : public Fields<ButtonRow, Row> {
public:
    // The name follows from the enumerator's value, which counts from 0: Command13 has the value
    // 12 and gets the name "Command13". Reordering the enum, or inserting into the middle of it,
    // would therefore shift the object names.
    explicit Row(Button button) { built_.objectName = QStringLiteral("Command%1").arg(int(button) + 1); }
    Row &caption(const QString &caption) { return set(&ButtonRow::caption, caption); }
    Row &picture(PictureFunction picture) { return set(&ButtonRow::picture, picture); }
    Row &font(const FontSpec &font) { return set(&ButtonRow::font, std::optional<FontSpec>(font)); }
    Row &underlinedByLoad() { return set(&ButtonRow::underlinedByLoad, true); }
    Row &accessibleName(const QString &name) { return set(&ButtonRow::accessibleName, name); }
    Row &description(const QString &description) { return set(&ButtonRow::description, description); }
    Row &helpText(const QString &text) { return set(&ButtonRow::helpText, text); }
    // A row that never calls this keeps an empty optional, as those of Command10 and the four
    // command buttons do, so a reader of arms must test it before using the value.
    Row &arms(FormatCommand command) { return set(&ButtonRow::arms, std::optional<FormatCommand>(command)); }
};

// A part's row; by default it says nothing else while a command waits.
class PartFields : public Fields<PartRow, PartFields> {
public:
    PartFields &accessibleName(const QString &name) { return set(&PartRow::accessibleName, name); }
    PartFields &mockName(const QString &name) { return set(&PartRow::mockName, name); }
    PartFields &description(const QString &description) { return set(&PartRow::description, description); }
    // Only the row of the display lines sets this; on the other parts it stays empty.
    PartFields &whileWaiting(const QString &description) { return set(&PartRow::whileWaiting, description); }
    PartFields &helpText(const QString &text) { return set(&PartRow::helpText, text); }
};

} // namespace

// The returned row lives until the program ends, so a caller may hold on to the reference. The
// table is built on the first call and copies the strings and fonts defined above. That first call
// must not come from a static initialiser in another file, which may run before they are
// constructed.
const ButtonRow &buttonRow(Button button)
{
    // One row per button, in the order of the enum.
    static const std::array<ButtonRow, kButtons> rows{{
        Row(Button::Command1)
            .caption(QStringLiteral("B"))
            .font(kBold)
            .accessibleName(boldWord(true))
            .description(kMarks)
            .helpText(QStringLiteral(
                "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text fett darzustellen."))
            .arms(FormatCommand::BoldOn),
        Row(Button::Command2)
            .caption(QStringLiteral("B"))
            .accessibleName(boldWord(false))
            .helpText(QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                     "normal dick darzustellen."))
            .arms(FormatCommand::BoldOff),
        Row(Button::Command3)
            .caption(QStringLiteral("I"))
            .font(kTimesItalic)
            .accessibleName(italicWord(true))
            .helpText(QStringLiteral(
                "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text kursiv darzustellen."))
            .arms(FormatCommand::ItalicOn),
        Row(Button::Command4)
            .caption(QStringLiteral("I"))
            .font(kTimes)
            .accessibleName(italicWord(false))
            .helpText(QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                     "nicht-kursiv darzustellen."))
            .arms(FormatCommand::ItalicOff),
        Row(Button::Command5)
            .caption(QStringLiteral("U"))
            .underlinedByLoad()
            .accessibleName(underlineWord(true))
            .helpText(QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                     "unterstrichen darzustellen."))
            .arms(FormatCommand::UnderlineOn),
        Row(Button::Command6)
            .caption(QStringLiteral("U"))
            .accessibleName(underlineWord(false))
            .helpText(QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                     "nicht-unterstrichen darzustellen."))
            .arms(FormatCommand::UnderlineOff),
        Row(Button::Command7)
            .picture(&artwork::alignCenter)
            .accessibleName(germanAlignmentWord(Alignment::Center))
            .helpText(QStringLiteral(
                "Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text zu zentrieren."))
            .arms(FormatCommand::CenterOn),
        Row(Button::Command8)
            .picture(&artwork::alignCenterStruck)
            .accessibleName(leftInsteadOf(Alignment::Center))
            .helpText(kLeftAgainHelp)
            .arms(FormatCommand::CenterOff),
        Row(Button::Command9)
            .picture(&artwork::alignLeft)
            .accessibleName(germanAlignmentWord(Alignment::Left))
            .helpText(QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                     "linksbündig einzustellen."))
            .arms(FormatCommand::LeftOn),
        // Decoration: its click only changes the window's caption, which the
        // main window then says.
        Row(Button::Command10)
            .picture(&artwork::alignLeftStruck)
            .accessibleName(QStringLiteral("Verzierung"))
            .helpText(QStringLiteral("Hat keine Funktion - ist nur zur Verzierung und somit fürs Design :)")),
        Row(Button::Command11)
            .picture(&artwork::alignRightStruck)
            .accessibleName(leftInsteadOf(Alignment::Right))
            .helpText(kLeftAgainHelp)
            .arms(FormatCommand::RightOff),
        Row(Button::Command12)
            .picture(&artwork::alignRight)
            .accessibleName(germanAlignmentWord(Alignment::Right))
            .helpText(QStringLiteral("Klicke hier, und klicke danach doppelt auf eine Zeile im Display um den Text "
                                     "rechtsbündig einzustellen."))
            .arms(FormatCommand::RightOn),
        Row(Button::Command13)
            .caption(QStringLiteral("S&chreiben"))
            .description(QStringLiteral("Alt+C."))
            .helpText(QStringLiteral(
                "Wenn du hier klickst, wir die Datei die unten in der Textbox steht geschrieben. Du wirst zuerst noch "
                "die Info bekommen, das Dateien die vorher in der ausgewählten waren überschrieben werden. Ist dir das "
                "egal, oder hast du eine neue Ausgewählt klickst du dabei einfach auf 'Ja'.")),
        // Named without its dots, which a screen reader reads out one by one.
        Row(Button::Command14)
            .caption(QStringLiteral("&Suchen..."))
            .accessibleName(QStringLiteral("Suchen"))
            .helpText(QStringLiteral(
                "'Durchsuchen': Falls du nicht in die kleine Textbox unten den Dateinamen und den Pfad eingeben "
                "willst, kannst du es hiermit komfortabler machen. Gib einfach den Dateinamen ein, oder wähle eine "
                "bereits vorhandene Datei.")),
        Row(Button::Command15).caption(QStringLiteral("&Hilfe")).helpText(QStringLiteral(":-)")),
        Row(Button::Command16).caption(QStringLiteral("&Ende")).helpText(QStringLiteral(":( Cu :)")),
    }};
    // The place in the table decides which row comes back, while objectName comes from the Button
    // given to Row. With the rows of Command7 and Command8 swapped the code would still compile,
    // but Button::Command7 would yield the row named "Command8". The index is not checked, so the
    // argument must be a real enumerator.
    return rows[size_t(button)];
}

// The lifetime and the rule for the first call are those of buttonRow. The size 4 is written out
// and not tied to the enum, so a new Part needs both a larger size and a row at its enumerator's
// place.
const PartRow &partRow(Part part)
{
    // One row per part, in the order of the enum.
    static const std::array<PartRow, 4> rows{{
        PartFields()
            .accessibleName(QStringLiteral("Zeile %1"))
            .mockName(QStringLiteral("Handy-Display"))
            .whileWaiting(QStringLiteral("Umschalt+F10 wendet Vorgemerktes an."))
            .helpText(QStringLiteral(
                "Dies ist das Handy-Display, es ist auf 10 Zeichen begrenzt - dies ist die Standard Zahl der "
                "Buchstaben, die WAP Handys heutzutage haben. In der *Beta* Version, ist es noch nicht möglich dies "
                "zu erweitern, das gilt auch für die 5 Zeilen. Wenn du auf einen der Formatierungsknöpfe (rechts "
                "neben dem Display) klickst, und dann doppelt auf die Zeile im Display, jenachdem auf was du "
                "geklickt hast, zb. fett. Du kannst dies (in der *BETA*) noch nicht für einzelne Zeichen machen - "
                "keine Sorge, das kommt ja alles noch. Drückst du Enter, kommst du übrigens nicht in die nächste "
                "Zeile, dafür musst du noch einmals klicken.")),
        PartFields()
            .accessibleName(QStringLiteral("Dateiname"))
            .mockName(QStringLiteral("Dateiname"))
            .helpText(QStringLiteral("Ausgabedatei, besser auf suchen... ")),
        PartFields()
            .accessibleName(QStringLiteral("Handy (Oberteil)"))
            .mockName(QStringLiteral("Handy (Oberteil)"))
            .description(QStringLiteral("Bild ohne Funktion."))
            .helpText(kPhoneHelp),
        PartFields()
            .accessibleName(QStringLiteral("Handy (Tastenfeld)"))
            .mockName(QStringLiteral("Handy (Tastenfeld)"))
            .description(QStringLiteral("Bild ohne Funktion."))
            .helpText(kPhoneHelp),
    }};
    // Unlike a ButtonRow, a PartRow does not record which part it belongs to, so a row in the
    // wrong place shows only in its wording.
    return rows[size_t(part)];
}

namespace {

// Turns a button's row and a place in twips into the spec that FormBuilder makes the button from.
// The row's underlinedByLoad and arms are not carried over; code that needs them has to read them
// from buttonRow.
ControlSpec buttonSpec(Window window, Button button, int left, int top, int width, int height, int tabIndex)
{
    const ButtonRow &row = buttonRow(button);
    // The picture pointer alone decides the kind: Command7 to Command12 have one and become
    // picture buttons, the others are plain buttons with a caption.
    ControlSpec spec{row.objectName, row.picture ? ControlKind::PictureButton : ControlKind::Button, left, top, width,
                     height};
    spec.tabIndex = tabIndex;
    spec.caption = row.caption;
    spec.font = row.font;
    spec.picture = row.picture;
    spec.accessibleName = row.accessibleName;
    // The name is the same in both windows and only the description differs. Command1 says "Merkt
    // vor." in the main window and its long mouse text in the help window; Command2 has no
    // description in its row, so in the main window it adds nothing to its name.
    spec.accessibleDescription = window == Window::Wap ? row.description : row.helpText;
    return spec;
}

// Where each format button sits in the grid, in twips from its corner.
struct GridCell {
    Button button;
    int left, top;
};
// The left column turns a format on; the right one holds its counterpart, or the decoration
// Command10. Columns and neighbouring rows are 360 apart while a button measures 375, so adjacent
// edges overlap by 15 twips. The step from 720 to 1320 leaves a gap of 225 between the styles and
// the alignments. The alignments run left, centre, right from top to bottom, which is why the
// button numbers are out of sequence here.
constexpr GridCell kGrid[] = {
    {Button::Command1, 0, 0},      {Button::Command2, 360, 0},     {Button::Command3, 0, 360},
    {Button::Command4, 360, 360},  {Button::Command5, 0, 720},     {Button::Command6, 360, 720},
    {Button::Command9, 0, 1320},   {Button::Command10, 360, 1320}, {Button::Command7, 0, 1680},
    {Button::Command8, 360, 1680}, {Button::Command12, 0, 2040},   {Button::Command11, 360, 2040},
};
// This compares only the counts. Each format button must also appear exactly once: a repeated one
// would take the place of another, whose entry in buttons_ would stay null.
static_assert(std::size(kGrid) == kFormatButtons.size());

// Common base of the phone halves and the information sign. It sets neither a caption nor a tab
// index, so both keep the defaults of ControlSpec.
ControlSpec pictureSpec(const QString &name, int left, int top, int width, int height, PictureFunction picture,
                        const QString &accessibleName, const QString &description)
{
    ControlSpec spec{name, ControlKind::Image, left, top, width, height};
    spec.picture = picture;
    spec.accessibleName = accessibleName;
    spec.accessibleDescription = description;
    return spec;
}

// Picks the wording by window, as buttonSpec does, but for a part the name may change along with
// the description: the main window takes accessibleName and description, the help window mockName
// and helpText.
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
    // Buttons are created in the order of kGrid, but the tab index follows the enum. With
    // firstTabIndex 5 and tabStep 1, Command9 is created seventh and gets 5 + 8 = 13, while
    // Command11 gets 15 and Command12 gets 16 although Command12 stands to the left.
    for (const GridCell &cell : kGrid)
        buttons_[size_t(cell.button)] = form.button(buttonSpec(window, cell.button, left + cell.left, top + cell.top,
                                                               375, 375, firstTabIndex + tabStep * int(cell.button)));
}

void WindowButtons::addCommandButton(FormBuilder &form, Window window, Button button, int left, int top, int tabIndex)
{
    // The pointer is kept only for lookup, and this class never deletes it. Until a button has
    // been added, operator[] returns null for it.
    buttons_[size_t(button)] = form.button(buttonSpec(window, button, left, top, 975, 255, tabIndex));
}

ControlSpec phoneTopImage(Window window, const QString &name, int left, int top)
{
    // At 15 twips to the pixel, 900 x 1140 is exactly the 60 x 76 of the drawn picture; a change
    // to either size needs the same change to the other.
    return phoneImage(window, Part::Image1, name, left, top, 900, 1140, &artwork::phoneTop);
}

ControlSpec phoneBottomImage(Window window, const QString &name, int left, int top)
{
    // By the same scale, 885 x 1230 matches the 59 x 82 pixels of the keypad picture.
    return phoneImage(window, Part::Image2, name, left, top, 885, 1230, &artwork::phoneBottom);
}

// Takes no Window because only the help window shows the sign. It borrows the help text of Image1,
// so the sign and the upper phone half explain themselves in the same words.
ControlSpec infoSignImage(const QString &name, int left, int top)
{
    return pictureSpec(name, left, top, 480, 480, &artwork::infoSign, QStringLiteral("Info-Zeichen"),
                       partRow(Part::Image1).helpText);
}

} // namespace kelf
