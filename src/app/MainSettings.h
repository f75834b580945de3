// Loading and saving the settings of "settings.ini" at start-up and shut-down,
// and configuring a new editor from the EDITOR section.
#pragma once

class Tmainfrm;
class TEditFrm;

void loadSettings(Tmainfrm &main);
// Writes every key in the fixed order; throws when the file cannot be written.
void saveSettings(Tmainfrm &main);
void applyEditorSettings(Tmainfrm &main, TEditFrm *doc);
