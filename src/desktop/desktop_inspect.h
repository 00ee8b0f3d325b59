// What a test reads of the windows the desktop front shows, and how it acts beside a person.
// Internal to the project: hosts need none of it.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CWnd;

namespace kwfilter::desktop {

// Called on the toolkit's thread each time the front has shown a top-level model window
// (and laid it out), with that window; nullptr removes the hook.
void SetShownHook(std::function<void(CWnd& wnd)> hook);

// Runs fn on the toolkit's thread while a window is shown and waits for it. False when it
// did not run within the time (no loop runs, or the loop is busy for that long).
bool RunOnUiThread(std::function<void()> fn, int nTimeoutMs = 5000);

// What the screen shows of a model window's client area, as RGB rows from the top (call on
// the toolkit's thread).
struct Capture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    COLORREF Pixel(int x, int y) const;
};
Capture CaptureWindow(CWnd& wnd);

// The screen rectangle of the toolkit window that shows a model window, empty if none does.
CRect ShownRect(CWnd& wnd);
// The tooltip the toolkit window of a model window carries ("" for none).
std::string ShownToolTip(CWnd& wnd);

} // namespace kwfilter::desktop
