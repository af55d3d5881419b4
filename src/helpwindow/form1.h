// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#pragma once

#include "faces/controls.h"

#include <QHash>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelf {

// What the help window's focus holder says to those who hear the window.
inline const QString kKeyboardIntroduction = QStringLiteral(
    "Hilfe zu KELF: Tab geht von Teil zu Teil, die Hilfe zum Teil steht dann daneben; Escape schließt das Fenster. "
    "Formatieren ohne Maus: einen Format-Knopf mit der Leertaste vormerken, dann in der Zeile Umschalt+F10 "
    "und Formate anwenden.");

// The help window: a mock-up of the main window whose controls explain
// themselves in the label Helps when the pointer moves over them or Tab
// reaches them. The mock controls do nothing else.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget *parent = nullptr);

    // The controls, each by its objectName.
    QPushButton *button(Button button) const { return controls_.buttons[button]; }
    QPushButton *Command17() const { return controls_.Command17; }
    QLineEdit *Text1() const { return controls_.Text1; }
    QLineEdit *Text2() const { return controls_.Text2; }
    QLabel *Image1(int index) const { return controls_.Image1[size_t(index)]; } // 0 to 2
    QLabel *Image2() const { return controls_.Image2; }
    QLabel *Label1() const { return controls_.Label1; }
    QLabel *Label2() const { return controls_.Label2; }
    QLabel *Label3() const { return controls_.Label3; }
    QLabel *Helps() const { return controls_.Helps; }

    void focusStart();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Controls {
        std::array<QLabel *, 3> Image1;
        QLabel *Label1;
        QLineEdit *Text2;
        QLabel *Image2;
        WindowButtons buttons;
        QLineEdit *Text1;
        QLabel *Helps;
        QLabel *Label2;
        QLabel *Label3;
        QPushButton *Command17;
    };
    static Controls buildControls(Form1 *window);
    // Lets a mock control show its help text when the pointer is over it.
    void explainOnHover(QWidget *control, const QString &text);

    Controls controls_;
    QHash<const QObject *, QString> hoverTexts_;
};

} // namespace kelf
