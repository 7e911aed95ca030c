// The window that shows the framebuffer while a graphics mode is on. A display thread of its
// own owns the window and everything of SDL, so the window keeps redrawing itself, follows
// a long drawing and answers the window system while the interpreter computes or waits for
// input; the interpreter only writes the framebuffer and sends requests.
#pragma once

#include "screen/emulated_display.h"

namespace lisp {

// Whether this build has a window at all.
bool window_support();

struct WindowScale {
  int x, y;  // window pixels per framebuffer pixel across and down
};

// Every mode shows its 200 lines as a 4:3 picture of 640x400 window pixels, or a whole
// multiple of that (at most three times) when it fits in nine tenths of the desktop.
WindowScale window_scale(int width, int height, int desktop_width, int desktop_height);

// Opens the window for the display's graphics mode (or gives it the new mode's shape) and
// returns once it shows the cleared picture; false when no window can be shown, for example
// without a display server. The display must outlive the window.
bool window_show(const EmulatedDisplay& display);
// The framebuffer changed; the window shows it within a few tens of milliseconds.
void window_mark_changed();
// Returns once the window shows the framebuffer as it is now (no wait without a window).
void window_present_now();
// Removes the window; it is gone from the screen when this returns.
void window_close();
// Removes the window and stops the display thread, for the end of the program. Like every
// wait on the display, it waits 10 seconds at most; a thread that a hung display server
// holds up is then left behind.
void window_shutdown();

}  // namespace lisp
