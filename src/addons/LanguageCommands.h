// The "Languages" submenu: "Update Languages" lists the language files, an
// entry switches the interface language; start-up selects the saved one.
#pragma once

class Tmainfrm;

void registerLanguageCommands(Tmainfrm &main);
// Start-up: the translator looks at the languages folder and takes the
// language of the settings (GENERAL "Language").
void selectLanguageAtStartup(Tmainfrm &main);
