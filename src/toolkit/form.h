// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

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
    int maxLength = 0;     // text boxes, in UTF-16 units, characters taken whole; 0 means no limit of its own
    bool border = true;    // text boxes
    bool wordWrap = false; // labels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop; // labels
    QString accessibleName;                                 // what assistive technology calls it
    QString accessibleDescription;                          // what it announces after the name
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

// Sets up a window of a fixed form (name, caption, icon, window font,
// surface colour) before its controls are built, so that they inherit the
// window's font and colours instead of being updated one by one.
void setUpWindow(QWidget *window, const WindowSpec &spec);

// Builds the controls of a fixed form on a window, one call per control,
// each returned as the widget it is: names, places, captions, fonts,
// pictures. Controls never move or resize with the window. finish() then
// puts buttons and text boxes above pictures, the rectangle and the line
// (which take no mouse events), and sets the keyboard order by tab index.
class FormBuilder {
public:
    explicit FormBuilder(QWidget *window) : window_(window) {}

    QPushButton *button(const ControlSpec &spec); // Button, PictureButton
    QLineEdit *textBox(const ControlSpec &spec);  // TextBox
    QLabel *label(const ControlSpec &spec);       // Label, Image
    QWidget *outline(const ControlSpec &spec);    // Rectangle, Line

    void finish();

private:
    // Makes, styles and places the control, then gives it its place in
    // the stacking and keyboard order.
    QWidget *add(const ControlSpec &spec);
    void focus(QWidget *w, const ControlSpec &spec);

    QWidget *window_;
    std::vector<std::pair<int, QWidget *>> focusable_;
    std::vector<QWidget *> onTop_;
};

} // namespace kelf
