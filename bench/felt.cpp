// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// What the user waits for after a keystroke, a mouse move and a
// double-click: from the event to its repaint reaching the X server, on
// KELF's main window and, in turns with it, on a plain QLineEdit window
// that makes the same kind of change. A goal of time: judged in a full run.
#include "bench_support.h"
#include "mainwindow/wap.h"
#include "screen_watch.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <cstdio>

namespace {

using namespace bench;
using namespace std::chrono_literals;

// A plain Qt program's window: two line boxes, which show the pointer over
// them in another base colour and change their font on a double-click, as
// plain Qt programs do it.
class PlainLines : public QObject {
public:
    QWidget window;
    QLineEdit *lines[2] = {new QLineEdit(&window), new QLineEdit(&window)};
    bool shown = false;

    PlainLines()
    {
        for (int i = 0; i < 2; ++i) {
            lines[i]->setMaxLength(10);
            lines[i]->setGeometry(8, 40 + 24 * i, 148, 20);
            lines[i]->setMouseTracking(true);
            lines[i]->installEventFilter(this);
        }
        window.resize(164, 298);
        window.move(400, 0);
        window.show();
        shown = QTest::qWaitForWindowExposed(&window);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *line = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            QPalette p = line->palette();
            p.setColor(QPalette::Base, event->type() == QEvent::Enter ? QColor(Qt::red) : QColor(Qt::white));
            line->setPalette(p);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            QFont f = line->font();
            f.setBold(!f.bold());
            f.setItalic(!f.italic());
            line->setFont(f);
        }
        return false;
    }
};

struct Main {
    kelf::ScriptedDialogs dialogs;
    kelf::Wap wap{dialogs};
    bool shown = false;
    Main()
    {
        wap.move(0, 0);
        wap.show();
        shown = QTest::qWaitForWindowExposed(&wap);
    }
};

// Both windows on the screen and watched, the caret not blinking (its
// repaints would be taken for the event's).
struct Scene {
    Main kelf;
    PlainLines plain;
    ScreenWatch screen;
    bool ready = false;
    const int flashTime = QApplication::cursorFlashTime();
    Scene()
    {
        QApplication::setCursorFlashTime(0);
        if (!kelf.shown || !plain.shown || !screen.ok())
            return;
        screen.watch(xcb_window_t(kelf.wap.winId()));
        screen.watch(xcb_window_t(plain.window.winId()));
        ready = true;
    }
    ~Scene() { QApplication::setCursorFlashTime(flashTime); }
};

void pump() { QCoreApplication::processEvents(); }

// Microseconds from the action to a drawing of the window; negative where
// nothing was drawn within a second.
double toScreen(Scene &scene, QWidget *window, const std::function<void()> &action)
{
    pump();
    scene.screen.settle();
    const auto t0 = Clock::now();
    action();
    const xcb_window_t drawn = scene.screen.waitForFrame(false, pump, 1000ms, xcb_window_t(window->winId()));
    const double us = microseconds(Clock::now() - t0);
    return drawn ? us : -1;
}

// The goal: the median at most 2 ms above the plain window's, and the
// 99th percentile within one frame of a 60 Hz screen.
constexpr double kMedianAboveUs = 2000, kP99Us = 16700;

// One side of a comparison: what is set up untimed before each event, and
// the event.
struct Side {
    QWidget *window;
    std::function<void(int)> prepare, event;
};

void measure(benchmark::State &state, const char *what, Scene &scene, const Side &kelfSide, const Side &plainSide)
{
    const int events = shortRun ? 40 : 1000;
    std::vector<double> kelf, plain;
    for (auto _ : state) {
        for (int i = 0; i < events; ++i) {
            // Which goes first alternates, so that neither always follows the other.
            const Side *order[2] = {&kelfSide, &plainSide};
            if (i % 2)
                std::swap(order[0], order[1]);
            for (const Side *side : order) {
                if (side->prepare)
                    side->prepare(i);
                const double us = toScreen(scene, side->window, [&] { side->event(i); });
                if (us < 0) {
                    fail(state, side == &kelfSide ? "KELF's window was not redrawn within a second"
                                                  : "the plain window was not redrawn within a second");
                    return;
                }
                (side == &kelfSide ? kelf : plain).push_back(us);
            }
        }
    }
    state.counters["kelf_p50_us"] = median(kelf);
    state.counters["kelf_p99_us"] = percentile(kelf, 0.99);
    state.counters["plain_p50_us"] = median(plain);
    state.counters["plain_p99_us"] = percentile(plain, 0.99);
    state.counters["ratio_p50"] = median(kelf) / std::max(median(plain), 1e-3);
    state.counters["events"] = events;
    std::fprintf(stderr, "  %s: KELF median %.0f us, p99 %.0f us; plain window median %.0f us, p99 %.0f us\n", what,
                 median(kelf), percentile(kelf, 0.99), median(plain), percentile(plain, 0.99));
    if (!shortRun && (median(kelf) > median(plain) + kMedianAboveUs || percentile(kelf, 0.99) > kP99Us))
        fail(state,
             "the repaint misses its goal: median more than 2 ms above the plain window's, or p99 above 16.7 ms");
}

void BM_KeystrokeToScreen(benchmark::State &state)
{
    Scene scene;
    if (!scene.ready) {
        fail(state, "the windows were not shown, or the X server has no DAMAGE extension");
        return;
    }
    const Side kelf{&scene.kelf.wap, nullptr, [&](int i) {
                        QTest::keyClick(scene.kelf.wap.Display(0), i % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
                    }};
    const Side plain{&scene.plain.window, nullptr,
                     [&](int i) { QTest::keyClick(scene.plain.lines[0], i % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace); }};
    measure(state, "keystroke", scene, kelf, plain);
}
BENCHMARK(BM_KeystrokeToScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

// The pointer really moves: the server warps it and sends the window its
// motion, enter and leave events, as a hand on the mouse would.
void warpTo(Scene &scene, QWidget *over)
{
    const QPoint p = over->mapTo(over->window(), QPoint(over->width() / 2, over->height() / 2));
    xcb_warp_pointer(scene.screen.connection(), XCB_NONE, xcb_window_t(over->window()->winId()), 0, 0, 0, 0,
                     int16_t(p.x()), int16_t(p.y()));
    xcb_flush(scene.screen.connection());
}

// The pointer rests outside both windows before each move, so that leaving
// one window is not repainted while the other is timed.
void warpAway(Scene &scene)
{
    xcb_connection_t *c = scene.screen.connection();
    xcb_warp_pointer(c, XCB_NONE, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0, 0, 0, 300, 700);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    pump();
    pump();
}

void BM_MouseMoveToScreen(benchmark::State &state)
{
    Scene scene;
    if (!scene.ready) {
        fail(state, "the windows were not shown, or the X server has no DAMAGE extension");
        return;
    }
    // A command waits: the line under the pointer shows red, the one it
    // left its own colour again.
    scene.kelf.wap.formats().arm(kelf::FormatCommand::BoldOn);
    const auto away = [&](int) { warpAway(scene); };
    const Side kelf{&scene.kelf.wap, away, [&](int i) { warpTo(scene, scene.kelf.wap.Display(1 + i % 2)); }};
    const Side plain{&scene.plain.window, away, [&](int i) { warpTo(scene, scene.plain.lines[i % 2]); }};
    measure(state, "pointer move", scene, kelf, plain);
}
BENCHMARK(BM_MouseMoveToScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DoubleClickToScreen(benchmark::State &state)
{
    Scene scene;
    if (!scene.ready) {
        fail(state, "the windows were not shown, or the X server has no DAMAGE extension");
        return;
    }
    QTest::keyClicks(scene.kelf.wap.Display(2), QStringLiteral("Willkommen"));
    QTest::keyClicks(scene.plain.lines[0], QStringLiteral("Willkommen"));
    // Every double-click changes the line: bold, italic, underlined and
    // centred, then all of it undone and aligned left.
    using kelf::FormatCommand;
    const FormatCommand on[] = {FormatCommand::BoldOn, FormatCommand::ItalicOn, FormatCommand::UnderlineOn,
                                FormatCommand::CenterOn};
    const FormatCommand off[] = {FormatCommand::BoldOff, FormatCommand::ItalicOff, FormatCommand::UnderlineOff,
                                 FormatCommand::LeftOn};
    const Side kelf{&scene.kelf.wap,
                    [&](int i) {
                        for (FormatCommand c : i % 2 == 0 ? on : off)
                            scene.kelf.wap.formats().arm(c);
                    },
                    [&](int) { QTest::mouseDClick(scene.kelf.wap.Display(2), Qt::LeftButton); }};
    const Side plain{&scene.plain.window, nullptr,
                     [&](int) { QTest::mouseDClick(scene.plain.lines[0], Qt::LeftButton); }};
    measure(state, "double-click", scene, kelf, plain);
}
BENCHMARK(BM_DoubleClickToScreen)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
