// Spelling commands: the Tools switch "Spelling" of the active document, and
// on a misspelt word in the editor's context menu up to eight suggestions,
// "Add to Dictionary" and "Ignore All".
#pragma once

class Tmainfrm;

// "actSpelling" (Tools), "actSpellingReplace" with its entries
// "miSpellSuggestion0" to "miSpellSuggestion7", "actAddToDictionary" and
// "actIgnoreAll" (the editor's context menu); every new document gets its
// speller.
void registerSpellCommands(Tmainfrm &main);
