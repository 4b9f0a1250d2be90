// Mouse clicks on a headless form through the application's loop, in window pixels.
#pragma once
#include "platform/Application.h"
#include "platform/Headless.h"
#include "platform/Types.h"
#include "platform/Widgets.h"

inline void ClickAt(int x, int y) {
    headless::MouseMove(x, y);
    headless::MouseDown(TMouseButton::mbLeft);
    headless::MouseUp(TMouseButton::mbLeft);
    Application->ProcessMessages();
}

inline void ClickIn(const TRect& r) { ClickAt(r.Left + r.Width() / 2, r.Top + r.Height() / 2); }

// The place of a menu of the bar, wherever the other menus put it.
inline TRect BarItemRectOf(const TMainMenu& bar, const TMenuItem* menu) {
    for (size_t i = 0; i < bar.Items().size(); ++i)
        if (bar.Items()[i].get() == menu) return bar.BarItemRect(int(i));
    return TRect{};
}
