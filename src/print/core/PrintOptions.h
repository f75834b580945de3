// The options of the print engine, which the print subsystem keeps for the
// whole run (start-up reads them from the PRINT section, shut-down writes
// them back).
#pragma once

#include "PageLayout.h"

#include <QObject>

struct PrintOptions {
    bool colors = true;
    bool numbers = true;
    bool wrap = true;
    bool selectedOnly = false;
    bool highlight = true;
};

class PrintState : public QObject {
public:
    // The one state of `owner` (the main window), made on first use.
    static PrintState &of(QObject &owner) {
        auto *state = owner.findChild<PrintState *>(QStringLiteral("PrintState"), Qt::FindDirectChildrenOnly);
        return state ? *state : *new PrintState(&owner);
    }

    PrintOptions options;
    // Margins, copies, header and footer, title: kept for the run only.
    PrintSettings settings;

private:
    explicit PrintState(QObject *owner) : QObject(owner) { setObjectName(QStringLiteral("PrintState")); }
};
