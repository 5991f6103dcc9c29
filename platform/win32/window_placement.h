// Where ZUMI opens, and where it goes when it moves to a monitor of another
// scale. Windows itself keeps it at its fixed size: its frame has no sizing
// border and no maximise box.
#pragma once

#include <windows.h>

namespace zumiras {

// Centred, frame included, on the work area of the monitor the window is on
// (the primary one for a window not yet shown), at the table's size in the
// window's own dots per inch.
void centre_on_work_area(HWND window);

// Where and as large as Windows suggests for the monitor of a new scale.
void take_suggested_rect(HWND window, const RECT& suggested);

}  // namespace zumiras
