// File and window commands on documents: New, Open, Save, Save As, Save All,
// Close Current Window, Close All and the line-break commands.
#pragma once

class Tmainfrm;

void registerDocumentCommands(Tmainfrm &main);
