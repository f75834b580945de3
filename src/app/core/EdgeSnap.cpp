// Edge snapping of the main window.
#include "EdgeSnap.h"

namespace {

// Moves `pos` to `to` when `condition` holds, and remembers that it did.
void snapIf(bool condition, int &pos, int to, bool &snapped) {
    if (!condition) return;
    pos = to;
    snapped = true;
}

} // namespace

QRect snapToWorkArea(const QRect &workArea, const QRect &proposed) {
    // Right and bottom are the first pixels past the work area.
    const int left = workArea.left(), top = workArea.top();
    const int right = left + workArea.width(), bottom = top + workArea.height();
    const int w = proposed.width(), h = proposed.height();
    int x = proposed.x(), y = proposed.y();
    bool snapped = false;
    snapIf(x <= left + kSnapDistance, x, left, snapped);
    snapIf(x + w >= right - kSnapDistance, x, right - w, snapped);
    snapIf(y <= top + kSnapDistance, y, top, snapped);
    snapIf(y + h >= bottom - kSnapDistance, y, bottom - h, snapped);
    if (snapped) {
        // Left before right and top before bottom: a frame larger than the
        // work area ends up aligned with the right and bottom edges.
        if (x < left) x = left;
        if (x + w > right) x = right - w;
        if (y < top) y = top;
        if (y + h > bottom) y = bottom - h;
    }
    return {x, y, w, h};
}
