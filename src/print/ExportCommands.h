// "Export As HTML", "Export As RTF", "Export As PDF" and "Export As TeX".
#pragma once

class Tmainfrm;

void registerExportCommands(Tmainfrm &main);
