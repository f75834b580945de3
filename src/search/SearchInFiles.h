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

struct FileCollection
{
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

struct TextSearchResult
{
    QStringList foundFiles; // in list order
    bool cancelled = false;
};

// The files of the list whose text contains `text`. An empty text is found
// in no file. Throws FileAccessError at the first file that cannot be read.
TextSearchResult searchTextInFiles(const QStringList &files, const QString &text,
                                   const FileProgress &progress = {});

struct FileReplaceResult
{
    int changedFiles = 0;   // files in which at least one occurrence was replaced
    int replacements = 0;   // occurrences replaced in all files
    bool cancelled = false;
};

// Replaces every occurrence of `searchText` by `replacement` (with its CR and
// LF characters removed) in each listed file, left to right, without looking
// into inserted text. Only files with an occurrence are written, each one
// atomically and keeping its permissions and its own line breaks. An empty
// search text changes nothing. Throws FileAccessError at the first file that
// cannot be read or written (or whose encoding cannot hold the replacement);
// the files handled before it keep their new content.
FileReplaceResult replaceTextInFiles(const QStringList &files, const QString &searchText,
                                     const QString &replacement, const FileProgress &progress = {});

// How the texts meet a file's bytes. The file is UTF-8 when its bytes say so
// and Windows-1251 otherwise; the texts are matched in that encoding, except
// that in a file that is not valid UTF-8 a search text with letters beyond
// ASCII is also looked for in UTF-8 (text that is UTF-8 but for a stray
// byte), and replaced in the encoding in which it occurs, UTF-8 first. A line
// break in the search text matches any line break of the file (CR LF, CR or
// LF), as if the file's breaks were all CR LF.
class FileTextMatcher
{
public:
    explicit FileTextMatcher(const QString &searchText);

    // False also when the search text cannot be written in the bytes'
    // encoding and so cannot occur. An empty search text occurs nowhere.
    bool contains(const QByteArray &bytes) const;

    // The bytes with every occurrence replaced; `count` receives the number
    // replaced (0 leaves the result empty). Throws FileAccessError (naming `path`) when there is an
    // occurrence but the replacement cannot be written in the encoding.
    QByteArray replaced(const QByteArray &bytes, const QString &replacement, const QString &path,
                        int &count) const;

private:
    struct Needle;

    bool m_ascii = true;
    std::shared_ptr<const Needle> m_utf8;
    std::shared_ptr<const Needle> m_cp1251;
};

} // namespace Search
