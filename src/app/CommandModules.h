// The subsystems' command modules: each registers its own actions and
// handlers; the menus and tool bars pick them up by name.
#pragma once

class HighlighterRegistry;
class TEditFrm;
class Tmainfrm;

// Registers every subsystem's commands (before the menus are built).
void registerCommandModules(Tmainfrm &main);
// Start-up steps that belong to other subsystems (favourites, drop target,
// shortcuts, highlighter list and filter, history, add-on menus), in order.
void runStartupSteps(Tmainfrm &main);
HighlighterRegistry *createHighlighters(Tmainfrm &main);
// The open dialog's filter: the highlighters' entries and "All files".
void buildHighlighterFilter(Tmainfrm &main);
// A new document's link opener and its highlighter at creation (HTML).
void attachHighlighting(Tmainfrm &main, TEditFrm *doc);
