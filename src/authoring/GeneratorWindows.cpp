// The generator and project-type commands: each shows its dialog modally.
#include "GeneratorWindows.h"

#include "TGenFrm.h"
#include "TTemp_Form.h"
#include "app/Tmainfrm.h"

// Each handler builds a fresh form on the stack, runs it through the main window's dialog service
// and destroys it on return, so no form outlives its command. The registered lambdas hold the main
// window by reference and must not outlive it. The menu contribution finds the commands by the
// names they were added under, so a renamed command must be changed in both places.
void actDBTableGenExecute(Tmainfrm &main) {
    TGenFrm form(main);
    main.dialogs().exec(form);
}

void actProjectTypeExecute(Tmainfrm &main) {
    TTemp_Form form(main);
    // FormCreate and FormClose bracket the modal run: the form is set up before it is shown and is
    // still alive when it is closed.
    form.FormCreate();
    main.dialogs().exec(form);
    // However the dialog was closed, as a form's close handler would.
    form.FormClose();
}

void registerGeneratorWindowCommands(Tmainfrm &main) {
    ActionList &actions = main.actions();
    const auto category = QStringLiteral("Tools");
    actions.add({.name = QStringLiteral("actDBTableGen"),
                 .caption = QObject::tr("Generator"),
                 .hint = QObject::tr("HTML table from a data file"),
                 .category = category,
                 .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F3),
                 .execute = [&main] { actDBTableGenExecute(main); }});
    actions.add({.name = QStringLiteral("actProjectType"),
                 .caption = QObject::tr("Project Type"),
                 .hint = QObject::tr("Project type"),
                 .category = category,
                 .execute = [&main] { actProjectTypeExecute(main); }});
    main.contribute(QStringLiteral("mipTools"), QStringLiteral("wizards"),
                    {QStringLiteral("actDBTableGen"), QStringLiteral("actProjectType")});
}
