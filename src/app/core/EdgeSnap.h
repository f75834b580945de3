// Edge snapping of the main window: a proposed frame near an edge of the work area goes to that edge.
#pragma once

#include <QRect>

// Distance in pixels within which a window edge is drawn to the work area's edge.
inline constexpr int kSnapDistance = 50;

// The frame the window takes instead of `proposed` inside `workArea`. A frame
// that snapped is also kept inside the work area; one larger than the work
// area lines up with its right or bottom edge.
QRect snapToWorkArea(const QRect &workArea, const QRect &proposed);
