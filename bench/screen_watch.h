// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The KELF developers
// When a frame reaches the X server: a connection of its own asks the
// server's DAMAGE extension to report every drawing into the windows it
// watches. That is where a repaint becomes visible to the user, after the
// program has painted and flushed it, which the synchronous delivery of a
// QTest event does not include.
#pragma once

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <poll.h>

namespace bench {

class ScreenWatch {
public:
    ScreenWatch()
    {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
        if (!damage || !damage->present)
            return;
        std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        ok_ = true;
    }
    ~ScreenWatch() { xcb_disconnect(connection_); }
    ScreenWatch(const ScreenWatch &) = delete;
    ScreenWatch &operator=(const ScreenWatch &) = delete;

    bool ok() const { return ok_; }
    // The size of the drawing that waitForFrame last reported.
    int lastWidth() const { return lastWidth_; }
    int lastHeight() const { return lastHeight_; }
    xcb_connection_t *connection() const { return connection_; }

    // Reports each drawing into the window from now on.
    void watch(xcb_window_t window)
    {
        const xcb_damage_damage_t damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
        watched_[window] = {damage, {}};
        xcb_flush(connection_);
    }

    // Windows made on the screen from now on (a started program's) are
    // watched as soon as the server makes them, before they are mapped.
    void watchNewWindows()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        watchingNew_ = true;
        sync();
    }

    // Forgets what was drawn so far: the next drawing reports afresh.
    void settle()
    {
        sync();
        drain();
        for (auto &[window, w] : watched_) {
            xcb_damage_subtract(connection_, w.damage, XCB_NONE, XCB_NONE);
            w.area = {};
        }
        sync();
        drain();
    }

    // Waits until a window (only, where one is given) has been drawn: any
    // drawing, or with whole set, one that (with what came before) covers
    // the window. pump runs between looks, for the program in this process
    // to paint. Returns the window, or 0 at the deadline.
    xcb_window_t waitForFrame(bool whole, const std::function<void()> &pump, std::chrono::milliseconds deadline,
                              xcb_window_t only = 0)
    {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            if (pump)
                pump();
            while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
                const xcb_window_t drawn = handle(event, whole);
                std::free(event);
                if (drawn && (!only || drawn == only))
                    return drawn;
            }
            if (xcb_connection_has_error(connection_))
                return 0;
            if (!pump) {
                pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
                ::poll(&fd, 1, 50);
            }
        }
        return 0;
    }

private:
    struct Area {
        int right = 0, bottom = 0;
    };
    struct Watched {
        xcb_damage_damage_t damage;
        Area area;
    };

    xcb_window_t handle(xcb_generic_event_t *event, bool whole)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY && watchingNew_) {
            const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
            if (created->parent == root_)
                watch(created->window); // an input-only window answers with an error, which is passed over
            return 0;
        }
        if (type != damageEvent_)
            return 0;
        const auto *notify = reinterpret_cast<xcb_damage_notify_event_t *>(event);
        const auto found = watched_.find(notify->drawable);
        if (found == watched_.end())
            return 0;
        lastWidth_ = notify->area.width;
        lastHeight_ = notify->area.height;
        Area &area = found->second.area;
        area.right = std::max(area.right, notify->area.x + notify->area.width);
        area.bottom = std::max(area.bottom, notify->area.y + notify->area.height);
        // Emptied again, so that the next drawing reports too, also one
        // inside what was drawn before.
        xcb_damage_subtract(connection_, found->second.damage, XCB_NONE, XCB_NONE);
        xcb_flush(connection_);
        const bool covered = notify->geometry.width > 1 && area.right >= notify->geometry.width &&
                             area.bottom >= notify->geometry.height;
        if (whole && !covered)
            return 0;
        return notify->drawable;
    }

    // A round trip: the server has done everything asked before.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }
    void drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
            std::free(event);
    }

    xcb_connection_t *connection_ = nullptr;
    xcb_window_t root_ = 0;
    uint8_t damageEvent_ = 0;
    bool ok_ = false;
    bool watchingNew_ = false;
    int lastWidth_ = 0, lastHeight_ = 0;
    std::map<xcb_window_t, Watched> watched_;
};

} // namespace bench
