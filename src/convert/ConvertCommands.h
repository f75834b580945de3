// The text-conversion commands: the "Case" drop-down menu, the conversion
// entries of "Format", and the "Coding" and "Convert" menus.
#pragma once

#include "core/CaseTools.h"

#include <QObject>

class Tmainfrm;

// State the conversion commands keep for the whole run, owned by the main
// window: the one generator behind "Random Case".
class ConvertCommands : public QObject {
    Q_OBJECT
public:
    explicit ConvertCommands(Tmainfrm &main);

    CaseTools::RandomCaseGenerator &randomCase() { return m_randomCase; }

private:
    CaseTools::RandomCaseGenerator m_randomCase;
};

// Registers every conversion command and plain conversion menu item, the
// drop-down command actCase with its menu "caseMenu", and the layouts of
// "mipFormat", "mipCoding", "mipConvert" and their submenus.
void registerConvertCommands(Tmainfrm &main);
