// Our side of the large-document benchmark: a main window over a temporary
// program folder opens a copy of the file as the Open command does and runs
// the commands as the user does.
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
#include <QFileInfo>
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
    // A copy of the file is opened, so that Ctrl+S leaves the benchmark's input as it is.
    void load(const QString &path) override {
        m_main->activeDocument()->setCaption(path);
        m_main->files().LoadFileAnsi(path);
    }
    static QString copyOf(const QString &path, const QString &dir) {
        const QString copy = dir + QStringLiteral("/") + QFileInfo(path).fileName();
        QFile::remove(copy);
        QFile::copy(path, copy);
        return copy;
    }
    QString scratch() const { return m_programDir.path(); }
    void upperCaseAll() override {
        m_main->actions().execute(QStringLiteral("actSelAll"));
        m_main->actions().execute(QStringLiteral("Uppercase1"));
    }
    void undo() override { m_main->actions().execute(QStringLiteral("actUndo")); }
    void save() override { m_main->actions().execute(QStringLiteral("actSave")); }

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
    const QString file = Ours::copyOf(QString::fromLocal8Bit(argv[2]), ours.scratch());
    return LargeDocument::run(ours, QString::fromLocal8Bit(argv[1]), file);
}
