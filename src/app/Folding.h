// Code folding: the View command "Folding" gives every document whose
// highlighter folds a fold margin; the editor's context menu folds and
// unfolds all. The switch is kept in settings.ini (VELMORA "Folding").
#pragma once

class Tmainfrm;

// "actFolding" (View), "actFoldAll" and "actUnfoldAll" (the editor's menu).
void registerFoldingCommands(Tmainfrm &main);
// The check mark of "actFolding".
bool isFoldingShown(Tmainfrm &main);
// Sets the check mark and the folding of every open document; new
// documents take it when they are configured.
void setFoldingShown(Tmainfrm &main, bool on);
