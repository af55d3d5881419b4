// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "display/format_commands.h"

#include "display/phone_page.h"

namespace kelf {

namespace {

// Each step is what one armed command does to a line, in the order they
// apply; an Off step runs after its On step, so a pair armed together leaves
// the style off.
struct FontStep {
    FormatCommand command;
    bool LineFormat::*style;
    bool on;
};
constexpr FontStep kFontSteps[] = {
    {FormatCommand::BoldOn, &LineFormat::bold, true},
    {FormatCommand::BoldOff, &LineFormat::bold, false},
    {FormatCommand::ItalicOn, &LineFormat::italic, true},
    {FormatCommand::ItalicOff, &LineFormat::italic, false},
    {FormatCommand::UnderlineOn, &LineFormat::underline, true},
    {FormatCommand::UnderlineOff, &LineFormat::underline, false},
};

// The alignment buttons align the line, as their help texts promise.
// LeftOff has no button and is never armed.
struct AlignStep {
    FormatCommand command;
    Alignment alignment;
};
constexpr AlignStep kAlignSteps[] = {
    {FormatCommand::CenterOn, Alignment::Center}, {FormatCommand::CenterOff, Alignment::Left},
    {FormatCommand::LeftOn, Alignment::Left},     {FormatCommand::RightOn, Alignment::Right},
    {FormatCommand::RightOff, Alignment::Left},
};

} // namespace

void FormatCommands::arm(FormatCommand command)
{
    armed_.set(size_t(command));
    if (changed)
        changed();
}

void FormatCommands::lineDoubleClicked(int index)
{
    if (index < 0 || index >= kLines)
        return;
    // The line becomes what the menu's entry said it would.
    page_.restyle(index, preview(page_.format(index)));
    armed_.reset();
    resetColours();
    if (changed)
        changed();
}

LineFormat FormatCommands::preview(const LineFormat &line) const
{
    LineFormat after = line;
    for (const FontStep &step : kFontSteps)
        if (isArmed(step.command))
            after.*step.style = step.on;
    for (const AlignStep &step : kAlignSteps)
        if (isArmed(step.command))
            after.alignment = step.alignment;
    return after;
}

void FormatCommands::mouseOverLine(int index)
{
    if (!anyArmed() || index < 0 || index >= kLines)
        return;
    resetColours();
    page_.setColour(index, LineColour::Highlight);
}

void FormatCommands::mouseOverSurface() { resetColours(); }

void FormatCommands::resetColours()
{
    for (int i = 0; i < kLines; ++i)
        page_.setColour(i, LineColour::Scheme);
}

} // namespace kelf
