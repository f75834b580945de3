// The options of the last find or replace request, kept for the whole run.
#pragma once

#include <QString>

// One dialog's last request: filled when the dialog closes with OK (or
// "Replace all"); starts empty, all options off and the direction forward.
struct SearchRecord {
    QString searchText;
    QString replacement; // the replace dialog's only
    bool caseSensitive = false;
    bool wholeWord = false;
    bool fromCaret = false;
    bool selectedOnly = false;
    bool backward = false;
    bool regExpr = false;
};
