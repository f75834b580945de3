// Search and replace in files on disk: collecting files by a name mask, and
// a plain, case-sensitive text search and replacement over a list of files.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace Search {

// Told before each step of a long run (a folder while collecting, a file
// while searching or replacing) with the steps done, the total (-1 when not
// known yet) and the path at hand. Returning false stops the run.
using FileProgress = std::function<bool(qsizetype done, qsizetype total, const QString &path)>;

// True when the file name matches the wildcard mask by the system's rules
// (`*`, `?` and `[...]`, case-sensitive; a leading dot needs no match of its own).
bool maskMatches(const QString &mask, const QString &fileName);

struct FileCollection {
    QStringList files;
    // Entries whose names are not valid UTF-8 and so cannot be listed.
    QStringList skippedNames;
    // Subfolders that could not be opened.
    QStringList unreadableFolders;
    bool cancelled = false;
};

// Lists the regular files under the folder whose names match the mask, in
// the order the file system returns them, the files of a folder before those
// of its subfolders. Hidden files are included; symbolic links to folders
// are not followed; devices, pipes and sockets are left out. Throws
// FileAccessError when the folder itself cannot be read.
FileCollection collectFiles(const QString &folder, const QString &mask, const FileProgress &progress = {});

struct TextSearchResult {
    QStringList foundFiles; // in list order
    bool cancelled = false;
};

// The files of the list whose text contains `text`, in list order. An empty
// text is found in no file. The files are read and matched on several
// threads. Throws FileAccessError for the first file in list order that
// cannot be read.
TextSearchResult searchTextInFiles(const QStringList &files, const QString &text, const FileProgress &progress = {});

// A listed file that could not be read, matched or written.
struct FileFailure {
    qsizetype index = 0; // in the list
    QString path;
    QString reason;
};

struct FileReplaceResult {
    int changedFiles = 0;        // files in which at least one occurrence was replaced
    int replacements = 0;        // occurrences replaced in all files
    QList<FileFailure> failures; // in list order
    bool cancelled = false;
};

// Replaces every occurrence of `searchText` by `replacement` (with its CR and
// LF characters removed) in each listed file, left to right, without looking
// into inserted text. Only files with an occurrence are written, each one
// atomically through the file writer (its new content on the disk before it
// replaces the old), in its own encoding, keeping every other byte, its
// permissions and its line breaks. A file reached under several names is
// replaced once, under the first. An empty search text changes nothing.
// Files are read and matched on several threads and written in batches in
// list order. A file that cannot be read or written, or whose encoding cannot
// hold the replacement, keeps its content, is listed in `failures` and stops
// the run: the files before it keep their new content, the files after it
// are not touched (only a failure of the final rename, after the new content
// was written beside the file, can let the files already on their way after
// it be replaced too; they are counted). A cancelled run writes the files
// before the one at which the progress said stop, and none after.
FileReplaceResult replaceTextInFiles(const QStringList &files, const QString &searchText, const QString &replacement,
                                     const FileProgress &progress = {});

// How the texts meet a file's bytes: in the encoding opening the file reads
// it in (guessEncoding). UTF-16 behind its mark is matched in code units; a
// UTF-8 file in UTF-8; a single-byte file in its code page (for a KOI8-R or
// DOS-866 text that opening repairs, that code page, not Windows-1251). A
// file that is not valid UTF-8 tries the text in both encodings: a UTF-8
// file with malformed bytes in Windows-1251 as well, a single-byte file in
// UTF-8 as well (text that is UTF-8 but for a stray byte). A replacement is
// written in the form in which the search text occurs, the file's own first,
// and every other byte stays as it was. A line break in the search text
// matches any line break of the file (CR LF, CR or LF), as if the file's
// breaks were all CR LF.
class FileTextMatcher {
public:
    explicit FileTextMatcher(const QString &searchText);

    // False also when the search text cannot be written in the file's
    // encoding and so cannot occur. An empty search text occurs nowhere.
    bool contains(const QByteArray &bytes) const;

    // The bytes with every occurrence replaced; `count` receives the number
    // replaced (0 leaves the result empty). Throws FileAccessError (naming
    // `path`) when there is an occurrence but the replacement cannot be
    // written in the file's encoding.
    QByteArray replaced(const QByteArray &bytes, const QString &replacement, const QString &path, int &count) const;

private:
    struct Needles;

    bool mayOccur(const QByteArray &bytes) const;

    bool m_ascii = true;
    std::shared_ptr<const Needles> m_needles;
};

} // namespace Search
