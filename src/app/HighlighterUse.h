// The main window's use of the highlighter registry.
#pragma once

class HighlighterRegistry;
class TEditFrm;
class Tmainfrm;

HighlighterRegistry *createHighlighters(Tmainfrm &main);
// The open dialog's filter: the highlighters' entries and "All files".
void buildHighlighterFilter(Tmainfrm &main);
// A new document's link opener and its highlighter at creation (HTML).
void attachHighlighting(Tmainfrm &main, TEditFrm *doc);
