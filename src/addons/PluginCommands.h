// Plugins: the "Plugins" submenu of "Addons" and the "About Plugin" submenu of
// "Help", one entry per plugin library of the "plugins" folder, subfolders as
// submenus; running a plugin on the active document and showing its texts.
#pragma once

class Tmainfrm;

void registerPluginCommands(Tmainfrm &main);
