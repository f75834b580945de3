// Document file operations: reading files into document windows and writing
// them back, with the shared open and save dialogs and the recent files.
#pragma once

#include "History.h"
#include "controls/Dialogs.h"
#include "convert/core/EncodingGuess.h"

#include <QString>
#include <stdexcept>

class Tmainfrm;
class TEditFrm;
class FileBytes;

// A file that cannot be opened or created.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a file is read or written: by the UseUnicode setting, or in one of
// the two file forms whatever that setting says.
enum class FileForm { BySetting, SingleByte, Utf16 };

class DocumentFiles {
public:
    explicit DocumentFiles(Tmainfrm &main);

    // The one way a file is opened as a document (Open, History, drops, the
    // command line): into a new document window titled with `path`, or into
    // `window` when given (the first window that start-up makes). Returns
    // the window; a file that cannot be read leaves it open and empty, and
    // throws FileError.
    TEditFrm *openDocument(const QString &path, FileForm form, TEditFrm *window = nullptr);

    // Load and save of the document given. A save of a window that is not
    // active leaves it in the background; a load writes the status panels,
    // so it is given the active window (a new window is the active one).
    void loadInto(TEditFrm *doc, const QString &path, FileForm form);
    void saveTo(TEditFrm *doc, const QString &path, FileForm form);

    // The same on the active window; nothing without one.
    // Reads a file into the active window by the UseUnicode setting.
    void loadFile(const QString &path);
    void LoadFileAnsi(const QString &path);
    void LoadFileUnicode(const QString &path);
    void SaveFileAnsi(const QString &path);
    void SaveFileUnicode(const QString &path);
    // Saves by the UseUnicode setting.
    void saveFile(const QString &path);
    // Reads the document's file again in `encoding` (no repair); the next
    // save writes that encoding. Throws FileError when it cannot be read.
    void reopen(TEditFrm *doc, TextEncoding encoding);

    // "Save" of one window: Save As for an untitled document. False when
    // the save was cancelled. Only Save As brings the window to the front,
    // so that the user sees which document the dialog names.
    bool saveDocument(TEditFrm *doc);
    bool saveAs(TEditFrm *doc);

    FileDialogState dlgFileOpen;
    FileDialogState dlgFileSave;
    // The open dialog of the element generators and the insert commands.
    FileDialogState od{.filter = QStringLiteral("All Files (*.*)|*.*|")};
    FileDialogState sd; // the save dialog of the add-on commands; each sets its filter
    History &history() { return m_history; }

private:
    Tmainfrm &m_main;
    History m_history;

    void readBytes(const QString &path, FileBytes &bytes);
    bool unicodeFor(FileForm form) const;
    void load(TEditFrm *doc, const QString &path, bool unicode);
    void showLoaded(TEditFrm *doc, const QString &path);
    void writeDocument(TEditFrm *doc, const QString &path, bool unicode);
    void writeValidatorCopy(TEditFrm *doc);
    void save(TEditFrm *doc, const QString &path, bool unicode);
};
