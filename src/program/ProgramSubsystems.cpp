// The composition root: the list of subsystems and the start-up steps they
// contribute. Adding a subsystem means adding its entries here, one a line.
#include "ProgramSubsystems.h"

#include "addons/AddonCommands.h"
#include "addons/ExternalCommands.h"
#include "addons/HighlighterAddons.h"
#include "addons/HotkeyCommands.h"
#include "addons/InsertInfoCommands.h"
#include "addons/LanguageCommands.h"
#include "addons/MacroCommands.h"
#include "addons/PluginCommands.h"
#include "app/DocumentCommands.h"
#include "app/DocumentFiles.h"
#include "app/FavouriteCommands.h"
#include "app/FileTypeCommands.h"
#include "app/HighlighterCommands.h"
#include "app/HighlighterUse.h"
#include "app/History.h"
#include "app/OptionsCommands.h"
#include "app/RecoveryKeeper.h"
#include "app/ShellCommands.h"
#include "app/Tmainfrm.h"
#include "authoring/CssCommands.h"
#include "authoring/GeneratorCommands.h"
#include "authoring/GeneratorWindows.h"
#include "authoring/SmallWizards.h"
#include "authoring/TagCommands.h"
#include "convert/ConvertCommands.h"
#include "print/ExportCommands.h"
#include "print/PrintCommands.h"
#include "search/SearchCommands.h"
#include "spell/SpellCommands.h"
#include "spell/SpellService.h"
#include "web/LinkCheckCommands.h"
#include "web/PreviewCommands.h"

namespace {

// Reaches the history through the window's files, which turns the member call into a plain
// function taking the main window that can stand in the list below.
void rebuildHistoryMenu(Tmainfrm &main) { main.files().history().RebuildHistoryMenu(); }

} // namespace

// Only names functions and runs none of them: main() calls this while preparing the arguments of
// Tmainfrm, before the window exists, so nothing here may depend on it. Each call builds the lists
// afresh.
Subsystems programSubsystems() {
    // A subsystem may stand in one list or in both: spelling has registerSpellCommands and
    // startSpelling, while rebuildHistoryMenu is only a start-up step. A function left out still
    // compiles, so a forgotten entry shows only at run time. Order matters when adding a step:
    // selectLanguageAtStartup stands before the steps that rebuild the favourites and history
    // menus. The two members must be named in the order Subsystems declares them, as designated
    // initialisers require.
    return {
        .registerCommands =
            {
                registerShellCommands,
                registerDocumentCommands,
                registerOptionsCommands,
                registerFavouriteCommands,
                registerFileTypeCommands,
                registerSearchCommands,
                registerHighlighterCommands,
                registerConvertCommands,
                registerTagCommands,
                registerInsertInfoCommands,
                registerMacroCommands,
                registerExternalCommands,
                registerHighlighterAddonCommands,
                registerCssCommands,
                registerGeneratorCommands,
                registerSmallWizardCommands,
                registerGeneratorWindowCommands,
                registerHotkeyCommands,
                registerLanguageCommands,
                registerAddonCommands,
                registerPreviewCommands,
                registerPrintCommands,
                registerLinkCheckCommands,
                registerExportCommands,
                registerPluginCommands,
                registerSpellCommands,
            },
        .startupSteps =
            {
                selectLanguageAtStartup,
                initPrintAtStartup,
                integrateExplorerAtStartup,
                rebuildFavouritesMenu,
                loadHotkeysAtStartup,
                buildHighlighterFilter,
                rebuildHistoryMenu,
                runAddonStartup,
                runSearchStartup,
                setUpTagPages,
                startRecovery,
                startSpelling,
            },
    };
}
