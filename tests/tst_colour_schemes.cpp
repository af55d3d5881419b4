// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
#include "faces/artwork.h"
#include "helpwindow/form1.h"
#include "support/kelf_test.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>

#include <cmath>

using namespace kelf;

Q_DECLARE_METATYPE(QPalette)

namespace {

// A dark scheme like those of the common desktops.
QPalette darkScheme()
{
    const QColor window(0x31, 0x36, 0x3b), text(0xef, 0xf0, 0xf1), base(0x23, 0x26, 0x29);
    QPalette p(window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0xa1, 0xa9, 0xb1));
    return p;
}

// Relative luminance and contrast as the WCAG define them.
double luminance(QRgb c)
{
    auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a control's text against what lies behind it, from what
// the control draws: it is drawn with its text and without, and where the
// two pictures differ, the text covers the background. The text's fully
// inked pixels give the figure. 0 when no text shows at all. Without the
// focus, so that no caret (drawn inverted) or focus frame counts as text.
double textContrast(QWidget *w)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused)
        focused->clearFocus();
    const QImage with = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QString text;
    {
        const QSignalBlocker quiet(w);
        if (auto *line = qobject_cast<QLineEdit *>(w)) {
            text = line->text();
            line->setText(QString());
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            text = label->text();
            label->setText(QString());
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            text = button->text();
            button->setText(QString());
        }
    }
    const QImage without = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    {
        const QSignalBlocker quiet(w);
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setText(text);
        else if (auto *label = qobject_cast<QLabel *>(w))
            label->setText(text);
        else if (auto *button = qobject_cast<QPushButton *>(w))
            button->setText(text);
    }
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
    double best = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                best = std::max(best, contrast(with.pixel(x, y), without.pixel(x, y)));
    return best;
}

// The schemes a test runs under: the usual one, a dark one from the start,
// and a dark one chosen while both windows are open.
void addSchemeRows()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("switchWhileOpen");
    QTest::newRow("usual scheme") << false << false;
    QTest::newRow("dark scheme") << true << false;
    QTest::newRow("dark scheme chosen while both windows are open") << true << true;
}

} // namespace

class ColourSchemesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        usual_ = QApplication::palette();
        style_ = QApplication::style()->name();
    }
    void cleanup()
    {
        if (QApplication::style()->name() != style_ || qobject_cast<QProxyStyle *>(QApplication::style()))
            QApplication::setStyle(QStyleFactory::create(style_));
        QApplication::setPalette(usual_);
    }
    void everyTextReads_data();
    void everyTextReads();
    void usualSchemeUnchanged();
    void forcedColoursStayUnderSchemeChanges_data();
    void forcedColoursStayUnderSchemeChanges();
    void surfacesStayWhenTheStyleIsMadeAnew_data();
    void surfacesStayWhenTheStyleIsMadeAnew();
    void picturesKeepTheirOutline_data();
    void picturesKeepTheirOutline();
    void styleFollowsTheScheme_data();
    void styleFollowsTheScheme();
    void namedStyle_data();
    void namedStyle();

private:
    QPalette usual_;
    QString style_;
};

void ColourSchemesTest::everyTextReads_data() { addSchemeRows(); }

// Every text of both windows, the display lines in each of their states,
// against the background it is drawn on.
void ColourSchemesTest::everyTextReads()
{
    QFETCH(bool, dark);
    QFETCH(bool, switchWhileOpen);
    if (dark && !switchWhileOpen)
        QApplication::setPalette(darkScheme());

    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    if (switchWhileOpen) {
        QTest::mouseClick(wap.button(Button::Command15), Qt::LeftButton);
        QVERIFY(wap.help().window());
        QApplication::setPalette(darkScheme());
        wap.activateWindow();
        QVERIFY(test::waitForActive(&wap));
    }
    QStringList failures;
    auto check = [&failures](QWidget *control, const QString &state) {
        const double figure = textContrast(control);
        if (figure < 4.5)
            failures << QStringLiteral("%1 %2: %3:1").arg(control->objectName(), state).arg(figure, 0, 'f', 2);
    };

    // The surfaces show the scheme's colours, whenever it was chosen.
    const QPalette scheme = QApplication::palette();
    QCOMPARE(wap.palette().color(QPalette::Window), scheme.color(QPalette::Base));
    for (int i = 1; i < 5; ++i)
        QCOMPARE(wap.page().background(i), scheme.color(QPalette::Base));

    for (int i = 0; i < 5; ++i)
        QTest::keyClicks(wap.Display(i), QStringLiteral("IlHm Wil"));
    for (int i = 0; i < 5; ++i)
        check(wap.Display(i), i == 0 ? QStringLiteral("white at start") : QStringLiteral("at start"));
    check(wap.Text1(), QString());
    for (Button b : {Button::Command1, Button::Command2, Button::Command3, Button::Command4, Button::Command5,
                     Button::Command6, Button::Command13, Button::Command14, Button::Command15, Button::Command16})
        check(wap.button(b), QString());

    // The red line under the pointer while a command waits.
    QTest::mouseClick(wap.button(Button::Command1), Qt::LeftButton);
    test::movePointer(wap.Display(2));
    QCOMPARE(wap.page().background(2), QColor(255, 0, 0));
    check(wap.Display(2), QStringLiteral("red"));
    check(wap.Display(0), QStringLiteral("reset"));
    // Back to the window background, line 0 included.
    test::movePointer(&wap, QPoint(5, 5));
    QCOMPARE(wap.page().background(2), QApplication::palette().color(QPalette::Base));
    check(wap.Display(2), QStringLiteral("after red"));
    check(wap.Display(0), QStringLiteral("after red"));

    QTest::mouseClick(wap.button(Button::Command15), Qt::LeftButton);
    Form1 *form = wap.help().window();
    QVERIFY(form && QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->palette().color(QPalette::Window), scheme.color(QPalette::HighlightedText));
    test::movePointer(form->button(Button::Command13));
    QVERIFY(!form->Helps()->text().isEmpty());
    QTest::keyClicks(form->Text2(), QStringLiteral("Illinois Hmm"));
    for (QWidget *control : std::initializer_list<QWidget *>{
             form->Label1(), form->Label2(), form->Label3(), form->Helps(), form->Text1(), form->Text2(),
             form->button(Button::Command1), form->button(Button::Command2), form->button(Button::Command3),
             form->button(Button::Command4), form->button(Button::Command5), form->button(Button::Command6),
             form->button(Button::Command13), form->button(Button::Command14), form->button(Button::Command15),
             form->button(Button::Command16), form->Command17()})
        check(control, QStringLiteral("help window"));

    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

// Under the usual scheme the colours KELF sets are the ones it set before:
// the scheme's text colours on white and on red.
void ColourSchemesTest::usualSchemeUnchanged()
{
    const QPalette scheme = QApplication::palette();
    QVERIFY2(scheme.color(QPalette::Base).lightness() > 200, "the usual scheme is a light one");
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    QCOMPARE(wap.Display(0)->palette().color(QPalette::Text), scheme.color(QPalette::Text));
    QCOMPARE(wap.palette().color(QPalette::WindowText), scheme.color(QPalette::WindowText));
    QTest::mouseClick(wap.button(Button::Command1), Qt::LeftButton);
    test::movePointer(wap.Display(3));
    QCOMPARE(wap.page().background(3), QColor(255, 0, 0));
    QCOMPARE(wap.Display(3)->palette().color(QPalette::Text), scheme.color(QPalette::Text));

    QTest::mouseClick(wap.button(Button::Command15), Qt::LeftButton);
    Form1 *form = wap.help().window();
    QVERIFY(form);
    QCOMPARE(form->palette().color(QPalette::Window), scheme.color(QPalette::HighlightedText));
    QCOMPARE(form->Helps()->palette().color(QPalette::WindowText), scheme.color(QPalette::WindowText));
}

void ColourSchemesTest::forcedColoursStayUnderSchemeChanges_data()
{
    // Steps: "dark" and "light" choose a scheme, "red" moves the pointer over
    // line 0 while a command waits, "reset" moves it over the window's surface.
    QTest::addColumn<bool>("startDark");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("line0"); // after each step: white, red or scheme

    QTest::newRow("dark before any reset: still white") << false << QStringList{"dark"} << QStringList{"white"};
    QTest::newRow("dark, light, reset, dark: follows the scheme")
        << false << QStringList{"dark", "light", "reset", "dark"} << QStringList{"white", "white", "scheme", "scheme"};
    QTest::newRow("started dark; light, reset, dark: follows the scheme")
        << true << QStringList{"light", "reset", "dark"} << QStringList{"white", "scheme", "scheme"};
    QTest::newRow("reset under the light scheme, then dark")
        << false << QStringList{"reset", "dark", "light"} << QStringList{"scheme", "scheme", "scheme"};
    QTest::newRow("red under both schemes, then reset") << true << QStringList{"red", "light", "dark", "light", "reset"}
                                                        << QStringList{"red", "red", "red", "red", "scheme"};
}

// Line 0 is white from the start until the first reset, whatever the scheme
// and however often it changes; after that it follows the scheme as the
// other lines do. A forced colour's text reads on it under every scheme.
void ColourSchemesTest::forcedColoursStayUnderSchemeChanges()
{
    QFETCH(bool, startDark);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, line0);
    if (startDark)
        QApplication::setPalette(darkScheme());
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    Wap &wap = *w.wap;
    for (int i = 0; i < 5; ++i)
        QTest::keyClicks(wap.Display(i), QStringLiteral("IlHm Wil"));
    QCOMPARE(wap.page().background(0), QColor(Qt::white));

    for (qsizetype n = 0; n < steps.size(); ++n) {
        const QString &step = steps.at(n);
        if (step == QLatin1String("dark")) {
            QApplication::setPalette(darkScheme());
        } else if (step == QLatin1String("light")) {
            QApplication::setPalette(usual_);
        } else if (step == QLatin1String("red")) {
            QTest::mouseClick(wap.button(Button::Command1), Qt::LeftButton);
            QVERIFY(test::movePointer(wap.Display(0)));
        } else {
            QVERIFY(test::movePointer(&wap, QPoint(5, 5)));
        }
        const QString where = QStringLiteral("after %1").arg(QStringList(steps.mid(0, n + 1)).join(QLatin1Char(',')));
        const QColor base = QApplication::palette().color(QPalette::Base);
        const QColor expected = line0.at(n) == QLatin1String("white") ? QColor(Qt::white)
                                : line0.at(n) == QLatin1String("red") ? QColor(255, 0, 0)
                                                                      : base;
        QVERIFY2(wap.page().background(0) == expected,
                 qPrintable(QStringLiteral("%1: line 0 shows %2, not %3")
                                .arg(where, wap.page().background(0).name(), expected.name())));
        for (int i = 1; i < 5; ++i)
            QVERIFY2(wap.page().background(i) == base, qPrintable(where));
        const double figure = textContrast(wap.Display(0));
        QVERIFY2(figure >= 4.5, qPrintable(QStringLiteral("%1: line 0's text %2:1").arg(where).arg(figure)));
    }
}

namespace {

// A style that, as some desktop styles do, gives each widget the scheme's
// palette when it polishes it.
class SchemeOnEveryWidget : public QProxyStyle {
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;
    void polish(QWidget *widget) override
    {
        QProxyStyle::polish(widget);
        widget->setPalette(QApplication::palette());
    }
};

} // namespace

void ColourSchemesTest::surfacesStayWhenTheStyleIsMadeAnew_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("schemeOnEveryWidget");
    QTest::newRow("usual scheme, the same style again") << false << false;
    QTest::newRow("dark scheme, the same style again") << true << false;
    QTest::newRow("usual scheme, a style that colours every widget") << false << true;
    QTest::newRow("dark scheme, a style that colours every widget") << true << true;
}

// A scheme tool that changes the scheme while KELF runs may make the style
// anew as well (qt6ct sets the style again): the windows keep KELF's
// surfaces, the white first line and the help window's light surface, and
// every text still reads.
void ColourSchemesTest::surfacesStayWhenTheStyleIsMadeAnew()
{
    QFETCH(bool, dark);
    QFETCH(bool, schemeOnEveryWidget);
    test::MainWindow w;
    Form1 *form = w.openHelp();
    QVERIFY(form);
    Wap &wap = *w.wap;
    QTest::keyClicks(wap.Display(0), QStringLiteral("IlHm Wil"));
    QTest::keyClicks(wap.Display(1), QStringLiteral("IlHm Wil"));
    form->Helps()->setText(QStringLiteral("Illinois Hmm"));

    const QString styleName = QApplication::style()->name();
    if (dark)
        QApplication::setPalette(darkScheme());
    QStyle *made = QStyleFactory::create(styleName);
    QApplication::setStyle(schemeOnEveryWidget ? new SchemeOnEveryWidget(made) : made);
    if (dark)
        QApplication::setPalette(darkScheme());
    QCoreApplication::processEvents();

    const QPalette scheme = QApplication::palette();
    QCOMPARE(wap.page().background(0), QColor(Qt::white));
    QCOMPARE(wap.page().background(1), scheme.color(QPalette::Base));
    QCOMPARE(wap.palette().color(QPalette::Window), scheme.color(QPalette::Base));
    QCOMPARE(form->palette().color(QPalette::Window), scheme.color(QPalette::HighlightedText));
    for (QWidget *text :
         std::initializer_list<QWidget *>{wap.Display(0), wap.Display(1), form->Helps(), form->Label2()})
        QVERIFY2(textContrast(text) >= 4.5, qPrintable(text->objectName()));
}

void ColourSchemesTest::picturesKeepTheirOutline_data() { addSchemeRows(); }

// On a dark surface the phone and the info signs keep an outline that
// stands out against it, at least 3:1: wherever the picture meets the
// surface, the pixel there or one beside it. Under the usual scheme each
// picture is its artwork unchanged.
void ColourSchemesTest::picturesKeepTheirOutline()
{
    QFETCH(bool, dark);
    QFETCH(bool, switchWhileOpen);
    if (dark && !switchWhileOpen)
        QApplication::setPalette(darkScheme());
    test::MainWindow w;
    Form1 *form = w.openHelp();
    QVERIFY(form);
    if (switchWhileOpen)
        QApplication::setPalette(darkScheme());
    QStringList failures;
    const QList<QLabel *> pictures{w.wap->Image1(), w.wap->Image2(), form->Image1(0),
                                   form->Image1(1), form->Image1(2), form->Image2()};
    for (QLabel *picture : pictures) {
        const QString where = picture->window()->objectName() + QLatin1Char(' ') + picture->objectName();
        const QRgb surface = picture->palette().color(QPalette::Window).rgb();
        const bool darkSurface = contrast(surface, qRgb(255, 255, 255)) > contrast(surface, qRgb(0, 0, 0));
        QCOMPARE(darkSurface, dark && picture->window() == w.wap.get());
        const QImage shown = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto at = [&](int x, int y) {
            return x < 0 || y < 0 || x >= shown.width() || y >= shown.height() ? surface : shown.pixel(x, y);
        };
        int edges = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb c = shown.pixel(x, y);
                if (c == surface || (at(x - 1, y) != surface && at(x + 1, y) != surface && at(x, y - 1) != surface &&
                                     at(x, y + 1) != surface))
                    continue;
                ++edges;
                double best = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        best = std::max(best, contrast(at(x + dx, y + dy), surface));
                if (darkSurface && best < 3.0 && failures.size() < 8)
                    failures << QStringLiteral("%1 at (%2,%3): %4:1").arg(where).arg(x).arg(y).arg(best, 0, 'f', 2);
            }
        }
        QVERIFY2(edges > 20, qPrintable(QStringLiteral("%1: %2 pixels meet the surface #%3; the corner shows #%4")
                                            .arg(where)
                                            .arg(edges)
                                            .arg(surface & 0xffffff, 6, 16, QLatin1Char('0'))
                                            .arg(shown.pixel(0, 0) & 0xffffff, 6, 16, QLatin1Char('0'))));
        if (!dark) {
            const qreal dpr = picture->devicePixelRatioF();
            const QImage own = (picture->objectName().startsWith(QLatin1String("Image1(")) &&
                                picture->objectName() != QLatin1String("Image1(2)"))
                                   ? artwork::infoSign(dpr).toImage()
                               : picture->objectName().startsWith(QLatin1String("Image2"))
                                   ? artwork::phoneBottom(dpr).toImage()
                                   : artwork::phoneTop(dpr).toImage();
            QVERIFY2(picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
                         own.convertToFormat(QImage::Format_ARGB32),
                     qPrintable(where));
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
}

namespace {

// A style that draws buttons and text boxes as a system's theme does: light,
// whatever the scheme.
class LightControls : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_PushButtonBevel)
            painter->fillRect(option->rect, QColor(0xe1, 0xe1, 0xe1));
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_PanelLineEdit)
            painter->fillRect(option->rect, Qt::white);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

void ColourSchemesTest::styleFollowsTheScheme_data()
{
    QTest::addColumn<QString>("style");
    QTest::newRow("the style Qt picked") << "picked";
    QTest::newRow("a style the user named") << "named";
    QTest::newRow("a style that draws light controls") << "light controls";
}

// Where the style draws its controls as a system's theme does, light under
// every scheme (Windows' own), a dark scheme is drawn by a style that draws
// with its colours, and a light one by the style before, the same again; a
// style the user named stays, whatever the scheme.
void ColourSchemesTest::styleFollowsTheScheme()
{
    QFETCH(QString, style);
    if (style == QLatin1String("light controls")) {
        QApplication::setStyle(new LightControls(QStyleFactory::create(QStringLiteral("Fusion"))));
        QCoreApplication::processEvents();
    } else if (drawsScheme(QApplication::style(), darkScheme())) {
        QSKIP(qPrintable(QStringLiteral("Qt's style here (%1) draws dark schemes itself").arg(style_)));
    }
    const bool named = style == QLatin1String("named");
    const QPointer<QStyle> before = QApplication::style();
    QVERIFY(!drawsScheme(before, darkScheme()));
    const QString namedBefore = named ? drawDarkSchemesReadably(style_) : QString();
    const auto restore = qScopeGuard([&] {
        if (named)
            drawDarkSchemesReadably(namedBefore);
    });
    test::MainWindow w;
    QVERIFY(w.showAndActivate());
    QPushButton *button = w.wap->button(Button::Command1);
    QTest::keyClicks(w.wap->Display(1), QStringLiteral("IlHm Wil"));

    QApplication::setPalette(darkScheme());
    if (named) {
        QCOMPARE(QApplication::style(), before.data());
        return;
    }
    QVERIFY2(drawsScheme(QApplication::style(), darkScheme()), qPrintable(QApplication::style()->name()));
    for (QWidget *control : std::initializer_list<QWidget *>{button, w.wap->Display(1), w.wap->Text1()})
        QVERIFY2(textContrast(control) >= 4.5, qPrintable(control->objectName()));

    QApplication::setPalette(usual_);
    QCOMPARE(QApplication::style(), before.data());
    QVERIFY2(textContrast(button) >= 4.5, qPrintable(QString::number(textContrast(button))));
}

void ColourSchemesTest::namedStyle_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("variable"); // QT_STYLE_OVERRIDE; null: not set
    QTest::addColumn<QString>("named");
    QTest::newRow("none") << QStringList{} << QString() << QString();
    QTest::newRow("-style NAME") << QStringList{"-style", "windows"} << QString() << "windows";
    QTest::newRow("-style=NAME") << QStringList{"-style=fusion"} << QString() << "fusion";
    QTest::newRow("--style NAME, beside a page")
        << QStringList{"seite.wml", "--style", "Fusion"} << QString() << "Fusion";
    QTest::newRow("the variable") << QStringList{"seite.wml"} << "windows"
                                  << "windows";
    QTest::newRow("the option over the variable") << QStringList{"-style=fusion"} << "windows"
                                                  << "fusion";
    QTest::newRow("the last option") << QStringList{"-style", "windows", "-style", "fusion"} << QString() << "fusion";
    QTest::newRow("another option's value") << QStringList{"-platform", "-style"} << QString() << QString();
}

// The style the user named, as Qt reads it from the command line and the
// environment.
void ColourSchemesTest::namedStyle()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, variable);
    QFETCH(QString, named);
    QProcessEnvironment environment;
    if (!variable.isNull())
        environment.insert(QStringLiteral("QT_STYLE_OVERRIDE"), variable);
    QCOMPARE(kelf::namedStyle(QStringList{"kelf"} + arguments, environment), named);
}

KELF_TEST_MAIN(ColourSchemesTest)
#include "tst_colour_schemes.moc"
