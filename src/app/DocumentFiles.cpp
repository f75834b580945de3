// Loading and saving documents. Saves are atomic: a temporary file in the
// target's folder renamed over the target, so a failed save leaves the old
// file whole.
#include "DocumentFiles.h"

#include "DocTabs.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "convert/FileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QSaveFile>

DocumentFiles::DocumentFiles(Tmainfrm &main) : m_main(main), m_history(main) {
    dlgFileSave.filter = QStringLiteral("Text files (*.*)|*.txt|HTML files (*.html)|*.html|All files (*.*)|*.*");
    dlgFileSave.defaultExt = QStringLiteral("txt");
    dlgFileOpen.filter = QStringLiteral("All files (*.*)|*.*|");
}

void DocumentFiles::loadFile(const QString &path) {
    if (m_main.run().UseUnicode) LoadFileUnicode(path); else LoadFileAnsi(path);
}

QByteArray DocumentFiles::readBytes(const QString &path) {
    QFile f(path);
    QString reason;
    if (QFileInfo(path).isDir()) reason = QObject::tr("It is a folder.");
    else if (!f.open(QIODevice::ReadOnly)) reason = f.errorString();
    if (reason.isEmpty()) {
        QByteArray bytes = f.readAll();
        if (f.error() == QFileDevice::NoError) return bytes;
        reason = f.errorString();
    }
    const QString message = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
    m_main.showError(message);
    throw FileError(message.toStdString());
}

// Steps shared by both loads once the text is in: highlighter, status
// panels, tab, history, word wrap.
void DocumentFiles::showLoaded(TEditFrm *doc, const QString &path) {
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    m_main.applyExtensionHighlighter(doc, suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    m_main.setStatusPanel(2, info.fileName());
    m_main.docs()->renameDocument(doc, info.fileName());
    m_history.AddToHistory(path);
    m_history.RebuildHistoryMenu();
    doc->Edit->setWordWrap(true);
}

void DocumentFiles::LoadFileAnsi(const QString &path) {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    doc->Edit->setWordWrap(false);
    FileText file = decodeFile(readBytes(path), false);
    doc->setCaption(path);
    doc->Edit->setFileFormat({file.encoding, file.lineBreak, file.endsWithBreak});
    doc->Edit->loadText(std::move(file.text));
    showLoaded(doc, path);
}

void DocumentFiles::LoadFileUnicode(const QString &path) {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    doc->Edit->setWordWrap(false);
    if (!QFileInfo::exists(path)) return;
    FileText file = decodeFile(readBytes(path), true);
    doc->setCaption(path);
    doc->Edit->setFileFormat({file.encoding, file.lineBreak, file.endsWithBreak});
    doc->Edit->loadText(std::move(file.text));
    showLoaded(doc, path);
}

void DocumentFiles::writeDocument(TEditFrm *doc, const QString &path, bool unicode) {
    Editor::FileFormat format = doc->Edit->fileFormat();
    if (unicode) format.encoding = TextEncoding::Utf16Le;
    else if (format.encoding == TextEncoding::Utf16Le) format.encoding = TextEncoding::Cp1251;
    bool fellBack = false;
    const QByteArray bytes = encodeFile(FileText{doc->Edit->textWithLf(), format.encoding,
                                                 format.lineBreak, format.endsWithBreak},
                                        &fellBack);
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        const QString message = QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString());
        m_main.showError(message);
        throw FileError(message.toStdString());
    }
    if (fellBack) {
        format.encoding = TextEncoding::Utf8;
        m_main.showMessage(QObject::tr("\"%1\" holds characters that the Windows-1251 code page lacks, "
                                       "so it was saved as UTF-8.").arg(QFileInfo(path).fileName()),
                           Dialogs::Icon::Information);
    }
    doc->Edit->setFileFormat(format);
}

void DocumentFiles::writeValidatorCopy(TEditFrm *doc) {
    const QString folder = m_main.programFile(QStringLiteral("validator"));
    if (!QFileInfo(folder).isDir()) return; // no validator, no copy
    // The document's own file is written: a failed copy is logged only.
    m_main.guard().run([&] { doc->Edit->writeLinesToFile(folder + QStringLiteral("/test.html")); });
}

void DocumentFiles::SaveFileAnsi(const QString &path) { save(path, false); }
void DocumentFiles::SaveFileUnicode(const QString &path) { save(path, true); }

void DocumentFiles::save(const QString &path, bool unicode) {
    TEditFrm *doc = m_main.activeDocument();
    if (!doc) return;
    writeDocument(doc, path, unicode);
    doc->setCaption(path);
    writeValidatorCopy(doc);
    m_history.AddToHistory(path);
    m_main.setStatusPanel(2, QFileInfo(path).fileName());
    m_history.RebuildHistoryMenu();
    doc->Edit->setModifiedFlag(false);
}

void DocumentFiles::saveFile(const QString &path) {
    if (m_main.run().UseUnicode) SaveFileUnicode(path); else SaveFileAnsi(path);
}

bool DocumentFiles::saveAs(TEditFrm *doc) {
    m_main.documentArea()->setActiveSubWindow(doc);
    const auto name = m_main.dialogs().saveFile(&m_main, dlgFileSave);
    if (!name) return false;
    saveFile(*name);
    m_main.docs()->renameDocument(doc, doc->fileName());
    return true;
}

bool DocumentFiles::saveDocument(TEditFrm *doc) {
    if (doc->caption().isEmpty()) return saveAs(doc);
    m_main.documentArea()->setActiveSubWindow(doc);
    saveFile(doc->caption());
    return true;
}
