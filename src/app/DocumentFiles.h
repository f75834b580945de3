// Document file operations: reading files into document windows and writing
// them back, with the shared open and save dialogs and the recent files.
#pragma once

#include "Dialogs.h"
#include "History.h"
#include "convert/EncodingGuess.h"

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

class DocumentFiles {
public:
    explicit DocumentFiles(Tmainfrm &main);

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
    // the save was cancelled.
    bool saveDocument(TEditFrm *doc);
    bool saveAs(TEditFrm *doc);

    FileDialogState dlgFileOpen;
    FileDialogState dlgFileSave;
    History &history() { return m_history; }

private:
    Tmainfrm &m_main;
    History m_history;

    void readBytes(const QString &path, FileBytes &bytes);
    void load(const QString &path, bool unicode);
    void showLoaded(TEditFrm *doc, const QString &path);
    void writeDocument(TEditFrm *doc, const QString &path, bool unicode);
    void writeValidatorCopy(TEditFrm *doc);
    void save(const QString &path, bool unicode);
};
