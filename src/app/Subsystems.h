// What the program is made of, as the main window receives it: each
// subsystem's command registration and the start-up steps of the subsystems,
// in the order they run. The list itself is given by the program (src/program),
// above every subsystem, so the shell names none of them.
#pragma once

#include <QList>

class Tmainfrm;

struct Subsystems {
    using Step = void (*)(Tmainfrm &);
    // Each registers its own actions and handlers before the menus are built;
    // the menus and tool bars pick them up by name.
    QList<Step> registerCommands;
    // Run after the settings are read, in this order.
    QList<Step> startupSteps;
};
