// The "Addons" menu: "Update All", and the submenus that list the templates,
// snippets and autocomplete lists of their folders.
#pragma once

class Tmainfrm;

// Registers actUpdateAll, the update commands of the "Templates",
// "Snippets" and "Autocomplete" submenus (mipTemp, mipSnip, mipAC) and
// actSaveTemp, and makes the three submenus; the menu layout places them.
void registerAddonCommands(Tmainfrm &main);

// Start-up: "Update All" once, which rebuilds every add-on menu.
void runAddonStartup(Tmainfrm &main);
