// Our side of the large-document benchmark: a main window over a temporary
// program folder opens the file as the Open command does and runs the
// commands as the user does.
// Usage: large_velmora open|edit FILE
#include "LargeDocument.h"

#include "app/DocumentFiles.h"
#include "app/Editor.h"
#include "app/TEditFrm.h"
#include "app/Tmainfrm.h"
#include "app/VelmoraApplication.h"
#include "program/ProgramSubsystems.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class Ours final : public LargeDocumentSubject {
public:
    Ours() {
        QDir(m_programDir.path()).mkpath(QStringLiteral("cfg"));
        m_main = std::make_unique<Tmainfrm>(m_programDir.path(), QStringList{}, programSubsystems(),
                                            std::make_unique<ScriptedDialogs>());
        m_main->setTerminate([] {});
        m_main->show();
        QCoreApplication::processEvents();
    }
    QsciScintilla &editor() override {
        if (!m_main->activeDocument()) m_main->NewDocumentWindow({});
        return *m_main->activeDocument()->Edit;
    }
    void load(const QString &path) override {
        m_main->activeDocument()->setCaption(path);
        m_main->files().LoadFileAnsi(path);
    }
    void upperCaseAll() override {
        m_main->actions().execute(QStringLiteral("actSelAll"));
        m_main->actions().execute(QStringLiteral("Uppercase1"));
    }
    void undo() override { m_main->actions().execute(QStringLiteral("actUndo")); }

private:
    QTemporaryDir m_programDir;
    std::unique_ptr<Tmainfrm> m_main;
};

} // namespace

int main(int argc, char **argv) {
    VelmoraApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: large_velmora open|edit FILE\n";
        return 2;
    }
    Ours ours;
    return LargeDocument::run(ours, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
