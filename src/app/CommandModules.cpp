// The list of command modules and the start-up steps they contribute.
#include "CommandModules.h"

#include "DocumentCommands.h"
#include "DocumentFiles.h"
#include "HighlighterCommands.h"
#include "ShellCommands.h"
#include "Tmainfrm.h"
#include "convert/ConvertCommands.h"
#include "search/SearchCommands.h"

// The order fixes the sequence of ActionList::actions() and of the rules. A module that adds an
// entry for another module's command must come after that module.
void registerCommandModules(Tmainfrm &main) {
    registerShellCommands(main);
    registerDocumentCommands(main);
    registerSearchCommands(main);
    registerHighlighterCommands(main);
    registerConvertCommands(main);
}

void runStartupSteps(Tmainfrm &main) {
    buildHighlighterFilter(main);
    main.files().history().RebuildHistoryMenu();
    runSearchStartup(main);
}
