// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace kelf {

enum class ControlKind { Button, PictureButton, TextBox, Label, Image, Rectangle, Line };

struct FontSpec {
    const char *family;
    qreal points;
    bool bold = false;
    bool italic = false;
};

// Draws a picture for a device pixel ratio: buttons take it at 1x and 2x,
// images at the ratio of the screen they are on.
using PictureFunction = QPixmap (*)(qreal devicePixelRatio);

// One control of a fixed form. Places and sizes are in twips; a line runs
// from (left, top) to (left + width, top + height).
struct ControlSpec {
    QString name;
    ControlKind kind;
    int left, top, width, height;
    int tabIndex = -1; // -1: takes no focus
    QString caption;
    std::optional<FontSpec> font; // none: the window's font
    PictureFunction picture = nullptr;
    int maxLength = 0;   // text boxes, in UTF-16 units, characters taken whole; 0 means no limit of its own
    bool border = true;  // text boxes
    bool wordWrap = false;           // labels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop; // labels
    QString accessibleName;          // what assistive technology calls it
    QString accessibleDescription;   // what it announces after the name
};

QFont makeFont(const FontSpec &spec);
// "MS Sans Serif" 8.25 pt, with a sans-serif stand-in where it is missing.
QFont windowFont();

struct WindowSpec {
    QString name;
    QString caption;
    QIcon icon;
    QPalette::ColorRole background; // the palette colour the surface shows
};

// Builds the controls of a fixed form on a window: names, places, captions,
// fonts, pictures and the keyboard order by tab index. Controls never move or
// resize with the window. Buttons and text boxes lie above pictures, the
// rectangle and the line; the rectangle and the line take no mouse events.
QHash<QString, QWidget *> buildForm(QWidget *window, const std::vector<ControlSpec> &controls);

// Sets up the window itself (name, caption, icon, window font, surface
// colour), then builds its form. The window's font and colours come first,
// so that the controls inherit them instead of being updated one by one.
QHash<QString, QWidget *> buildWindow(QWidget *window, const WindowSpec &spec,
                                      const std::vector<ControlSpec> &controls);

} // namespace kelf
