// The print commands: the start-up header items, page setup, print preview
// and printing.
#pragma once

class Tmainfrm;
class TEditFrm;

void registerPrintCommands(Tmainfrm &main);
// Start-up: the header's default items, in the interface language.
void initPrintAtStartup(Tmainfrm &main);

// Loads the document into the print engine and sets the title from its
// caption (the file name, or the whole caption with the full-name flag).
void loadForPrinting(Tmainfrm &main, TEditFrm &doc);
