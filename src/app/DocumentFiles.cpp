// Loading and saving documents. Saves go through the file writer
// (storage/FileWriter.h), so a failed save leaves the old file whole.
#include "DocumentFiles.h"

#include "DiskWatch.h"
#include "DocTabs.h"
#include "Editor.h"
#include "TEditFrm.h"
#include "Tmainfrm.h"
#include "app/highlighters/HighlighterRegistry.h"
#include "convert/core/FileText.h"
#include "storage/core/FileAccess.h"
#include "storage/core/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

DocumentFiles::DocumentFiles(Tmainfrm &main) : m_main(main), m_history(main) {
    dlgFileSave.filter = QStringLiteral("Text files (*.*)|*.txt|HTML files (*.html)|*.html|All files (*.*)|*.*");
    dlgFileSave.defaultExt = QStringLiteral("txt");
    dlgFileOpen.filter = QStringLiteral("All files (*.*)|*.*|");
}

bool DocumentFiles::unicodeFor(FileForm form) const {
    return form == FileForm::BySetting ? m_main.run().UseUnicode : form == FileForm::Utf16;
}

TEditFrm *DocumentFiles::openDocument(const QString &path, FileForm form, TEditFrm *window) {
    TEditFrm *doc = window ? window : m_main.NewDocumentWindow(path);
    loadInto(doc, path, form);
    return doc;
}

void DocumentFiles::loadInto(TEditFrm *doc, const QString &path, FileForm form) { load(doc, path, unicodeFor(form)); }

void DocumentFiles::saveTo(TEditFrm *doc, const QString &path, FileForm form) { save(doc, path, unicodeFor(form)); }

void DocumentFiles::loadFile(const QString &path) {
    if (TEditFrm *doc = m_main.activeDocument()) loadInto(doc, path, FileForm::BySetting);
}

void DocumentFiles::readBytes(const QString &path, FileBytes &bytes) {
    // Only regular files: a pipe or a device would be read until memory runs
    // out. The path may hold bytes that are not UTF-8 (NativePath).
    QString reason;
    const int fd = FileAccess::openRegularFile(path, &reason);
    QFile f;
    if (fd >= 0 && !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = f.errorString();
        ::close(fd);
    }
    if (f.isOpen()) {
        if (bytes.read(f)) return;
        reason = f.errorString();
    }
    const QString message = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
    m_main.showError(message);
    throw FileError(message.toStdString());
}

// Steps shared by both loads once the text is in: highlighter, status
// panels, tab, history, word wrap. A large document stays unwrapped (see
// Editor::kWrapOnLoadLimit) and the status bar says so; the Options dialog
// switches wrap on for it. A line too long to edit briskly is told as well
// (Editor::kSlowLineLength), and its file opens without a highlighter: one
// cuts such a line into its words, numbers and signs, which the component
// measures one by one (a 10 MB line of script took 4 to 5 s to show and 2 s
// a keystroke). The Highlighter menu gives it one all the same.
void DocumentFiles::showLoaded(TEditFrm *doc, const QString &path) {
    const QFileInfo info(path);
    const QString extension = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const qint64 length = doc->Edit->textLength();
    const bool wrap = length <= Editor::kWrapOnLoadLimit;
    const bool slowLine = doc->Edit->hasSlowLine();
    const bool highlightingOff =
        slowLine && !extension.isEmpty() && m_main.highlighters()->highlighterForExtension(extension);
    m_main.applyExtensionHighlighter(doc, slowLine ? QString() : extension);
    const QString name = info.fileName();
    m_main.setStatusPanel(
        2, highlightingOff
               ? QObject::tr("%1 (large file: word wrap off; a very long line: highlighting off, slow to edit)").arg(name)
           : slowLine ? QObject::tr("%1 (large file: word wrap off; a very long line: slow to edit)").arg(name)
           : wrap     ? name
                      : QObject::tr("%1 (large file: word wrap off)").arg(name));
    m_main.docs()->renameDocument(doc, name);
    m_history.AddToHistory(path); // rebuilds the History menu as well
    if (wrap) doc->Edit->setWordWrap(true);
}

void DocumentFiles::load(TEditFrm *doc, const QString &path, bool unicode) {
    doc->Edit->setWordWrap(false);
    if (unicode && !QFileInfo::exists(path)) return;
    // A large text that its highlighter (none) would not style is held without style bytes.
    const QString suffix = QFileInfo(path).suffix();
    const bool highlighted =
        !suffix.isEmpty() && m_main.highlighters()->highlighterForExtension(QLatin1Char('.') + suffix);
    // The file's bytes are read again from the file while they are decoded,
    // so that they are not held beside the text; a file that changed
    // meanwhile is read once more, whole.
    for (bool readAgain : {true, false}) {
        FileBytes bytes(readAgain);
        readBytes(path, bytes);
        doc->setCaption(path);
        doc->Edit->loadFileBytes(
            bytes.view(), unicode, [&bytes](qsizetype used) { used < 0 ? bytes.releaseAll() : bytes.release(used); },
            highlighted);
        if (bytes.intact()) break;
    }
    showLoaded(doc, path);
    m_main.diskWatch().remember(doc, path);
}

void DocumentFiles::reopen(TEditFrm *doc, TextEncoding encoding) {
    FileBytes bytes;
    readBytes(doc->caption(), bytes);
    // UTF-16 has two bytes a unit: read so, an odd file would lose its last
    // byte, and the next save would write the file without it.
    const bool utf16 = encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16LeBom
                       || encoding == TextEncoding::Utf16Be || encoding == TextEncoding::Utf16BeBom;
    if (utf16 && bytes.view().size() % 2 != 0) {
        m_main.showError(QObject::tr("\"%1\" has an odd number of bytes, so it is not UTF-16 text. "
                                     "The document stays as it was.")
                             .arg(doc->fileName()));
        return;
    }
    doc->Edit->loadFileBytes(bytes.view(), chosenEncoding(encoding, bytes.view()),
                             [&bytes](qsizetype used) { bytes.release(used); });
    doc->Edit->setModifiedFlag(false); // the text is the file's again
    m_main.diskWatch().remember(doc, doc->caption());
}

void DocumentFiles::LoadFileAnsi(const QString &path) {
    if (TEditFrm *doc = m_main.activeDocument()) load(doc, path, false);
}
void DocumentFiles::LoadFileUnicode(const QString &path) {
    if (TEditFrm *doc = m_main.activeDocument()) load(doc, path, true);
}

void DocumentFiles::writeDocument(TEditFrm *doc, const QString &path, bool unicode) {
    Editor::FileFormat format = doc->Edit->fileFormat();
    // The Unicode save writes UTF-16 LE without a mark, except that a UTF-16
    // file keeps its own mark and byte order and an encoding the user chose
    // stays the one that is written.
    const bool keepsOwnForm = format.read.chosen || format.encoding == TextEncoding::Utf16LeBom
                              || format.encoding == TextEncoding::Utf16Be
                              || format.encoding == TextEncoding::Utf16BeBom;
    if (unicode && !keepsOwnForm)
        format.encoding = TextEncoding::Utf16Le;
    else if (format.encoding == TextEncoding::Utf16Le && !format.read.chosen)
        format.encoding = TextEncoding::Cp1251;
    bool fellBack = false;
    try {
        doc->Edit->writeToFile(path, format, &fellBack);
    } catch (const std::runtime_error &e) {
        // Told to the user as well as logged.
        m_main.showError(QString::fromUtf8(e.what()));
        throw FileError(e.what());
    }
    if (fellBack) {
        const QString page = encodingName(format.encoding);
        format.encoding = TextEncoding::Utf8;
        m_main.showMessage(QObject::tr("\"%1\" holds characters that the %2 code page lacks, "
                                       "so it was saved as UTF-8.")
                               .arg(QFileInfo(path).fileName(), page),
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

void DocumentFiles::SaveFileAnsi(const QString &path) {
    if (TEditFrm *doc = m_main.activeDocument()) save(doc, path, false);
}
void DocumentFiles::SaveFileUnicode(const QString &path) {
    if (TEditFrm *doc = m_main.activeDocument()) save(doc, path, true);
}

void DocumentFiles::save(TEditFrm *doc, const QString &path, bool unicode) {
    writeDocument(doc, path, unicode);
    doc->setCaption(path);
    writeValidatorCopy(doc);
    m_history.AddToHistory(path); // rebuilds the History menu as well
    // The panel names the active document (DocumentIndicators), which a
    // save of another one leaves as it is.
    if (doc == m_main.activeDocument()) m_main.setStatusPanel(2, QFileInfo(path).fileName());
    doc->Edit->setModifiedFlag(false);
    m_main.diskWatch().remember(doc, path);
}

void DocumentFiles::saveFile(const QString &path) {
    if (TEditFrm *doc = m_main.activeDocument()) saveTo(doc, path, FileForm::BySetting);
}

bool DocumentFiles::saveAs(TEditFrm *doc) {
    m_main.activateDocument(doc);
    // A saved document's dialog opens on its own file, not the last one chosen.
    if (!doc->caption().isEmpty()) dlgFileSave.fileName = doc->caption();
    const auto name = m_main.dialogs().saveFile(&m_main, dlgFileSave);
    if (!name) return false;
    // Replacing another file is asked first; No is the safe default.
    if (QFileInfo::exists(*name)
        && m_main.dialogs().message(&m_main, QString::fromLatin1(Tmainfrm::kTitle),
                                    QObject::tr("\"%1\" already exists.\nDo you want to replace it?").arg(*name),
                                    Dialogs::Icon::Question, Dialogs::Yes | Dialogs::No, Dialogs::No)
               != Dialogs::Yes)
        return false;
    saveTo(doc, *name, FileForm::BySetting);
    m_main.docs()->renameDocument(doc, doc->fileName());
    return true;
}

bool DocumentFiles::saveDocument(TEditFrm *doc) {
    if (doc->caption().isEmpty()) return saveAs(doc);
    if (!m_main.diskWatch().confirmSave(doc, doc->caption())) return false;
    saveTo(doc, doc->caption(), FileForm::BySetting);
    return true;
}
