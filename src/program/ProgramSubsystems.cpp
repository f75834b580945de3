// The composition root: the list of subsystems and the start-up steps they
// contribute. Adding a subsystem means adding its entries here.
#include "ProgramSubsystems.h"

#include "addons/ExternalCommands.h"
#include "app/DocumentCommands.h"
#include "app/DocumentFiles.h"
#include "app/HighlighterCommands.h"
#include "app/HighlighterUse.h"
#include "app/History.h"
#include "app/ShellCommands.h"
#include "app/Tmainfrm.h"
#include "authoring/GeneratorWindows.h"
#include "convert/ConvertCommands.h"
#include "search/SearchCommands.h"

Subsystems programSubsystems() {
    return {
        .registerCommands = {registerShellCommands, registerDocumentCommands, registerSearchCommands,
                             registerHighlighterCommands, registerConvertCommands, registerExternalCommands,
                             registerGeneratorCommands},
        .startupSteps = {buildHighlighterFilter, [](Tmainfrm &main) { main.files().history().RebuildHistoryMenu(); },
                         runSearchStartup},
    };
}
