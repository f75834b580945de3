// Collecting files by mask and the plain-text search and replacement over
// their bytes, in each file's own encoding and line-break form.
#include "search/SearchInFiles.h"

#include "convert/Cp1251.h"
#include "convert/Utf8Check.h"
#include "search/SearchErrors.h"
#include "storage/FileWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Search {

// ---- collecting files -----------------------------------------------------

bool maskMatches(const QString &mask, const QString &fileName)
{
    return fnmatch(QFile::encodeName(mask).constData(), QFile::encodeName(fileName).constData(), 0) == 0;
}

namespace {

bool isValidUtf8(const QByteArray &bytes)
{
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char byte) { return uchar(byte) < 0x80; }))
        return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

enum class EntryKind { File, Folder, Other };

// Symbolic links count as what they point to for files; a link to a folder
// is not followed, so it counts as neither.
EntryKind entryKind(const QByteArray &path, unsigned char type)
{
    struct stat info {};
    if (type == DT_REG)
        return EntryKind::File;
    if (type == DT_DIR)
        return EntryKind::Folder;
    if (type == DT_UNKNOWN) {
        if (lstat(path.constData(), &info) != 0)
            return EntryKind::Other;
        if (S_ISDIR(info.st_mode))
            return EntryKind::Folder;
        if (S_ISREG(info.st_mode))
            return EntryKind::File;
        if (!S_ISLNK(info.st_mode))
            return EntryKind::Other;
    } else if (type != DT_LNK) {
        return EntryKind::Other;
    }
    return stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

class Collector
{
public:
    Collector(const QByteArray &mask, const FileProgress &progress, FileCollection &result)
        : m_mask(mask), m_progress(progress), m_result(result) {}

    // Returns false when the folder cannot be opened.
    bool collect(QByteArray folder)
    {
        if (!folder.endsWith('/'))
            folder += '/';
        if (m_progress && !m_progress(m_result.files.size(), -1, QFile::decodeName(folder))) {
            m_result.cancelled = true;
            return true;
        }
        DIR *dir = opendir(folder.constData());
        if (!dir)
            return false;
        QList<QByteArray> subfolders;
        while (const dirent *entry = readdir(dir))
            addEntry(folder, entry, subfolders);
        closedir(dir);
        for (const QByteArray &subfolder : subfolders) {
            if (m_result.cancelled)
                break;
            if (!collect(subfolder))
                m_result.unreadableFolders.append(QFile::decodeName(subfolder));
        }
        return true;
    }

private:
    void addEntry(const QByteArray &folder, const dirent *entry, QList<QByteArray> &subfolders)
    {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            return;
        const QByteArray path = folder + name;
        const EntryKind kind = entryKind(path, entry->d_type);
        if (kind == EntryKind::Other)
            return;
        // A name that is not UTF-8 would not survive the round trip through
        // the file list, so it is reported instead of listed.
        if (!isValidUtf8(name)) {
            m_result.skippedNames.append(QFile::decodeName(path));
            return;
        }
        if (kind == EntryKind::Folder)
            subfolders.append(path);
        else if (fnmatch(m_mask.constData(), name.constData(), 0) == 0)
            m_result.files.append(QString::fromUtf8(path));
    }

    QByteArray m_mask;
    const FileProgress &m_progress;
    FileCollection &m_result;
};

} // namespace

FileCollection collectFiles(const QString &folder, const QString &mask, const FileProgress &progress)
{
    FileCollection result;
    const QByteArray path = QFile::encodeName(folder);
    if (folder.isEmpty())
        throw FileAccessError(folder, QStringLiteral("No folder given"));
    Collector collector(QFile::encodeName(mask), progress, result);
    if (!collector.collect(path))
        throw FileAccessError(folder, errnoText(errno));
    return result;
}

// ---- matching in file bytes -----------------------------------------------

namespace {

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
}

QStringList splitAtLineBreaks(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// Length of the line break at `pos`, 0 when none starts there.
qsizetype breakAt(const char *data, qsizetype size, qsizetype pos)
{
    if (pos >= size)
        return 0;
    if (data[pos] == '\r')
        return pos + 1 < size && data[pos + 1] == '\n' ? 2 : 1;
    return data[pos] == '\n' ? 1 : 0;
}

// Length of the line break that ends at `pos`, 0 when none ends there.
qsizetype breakBefore(const char *data, qsizetype pos)
{
    if (pos <= 0)
        return 0;
    if (data[pos - 1] == '\n')
        return pos >= 2 && data[pos - 2] == '\r' ? 2 : 1;
    return data[pos - 1] == '\r' ? 1 : 0;
}

} // namespace

namespace {

// How common a byte is in text, higher for more common: a guess good enough
// to pick the byte of a needle that occurs least often in a haystack.
int byteFrequency(unsigned char byte)
{
    static const QByteArray commonest(" etaoinsrhldcumfpgwybvkxjqz\n\r");
    if (const qsizetype rank = commonest.indexOf(char(byte)); rank >= 0)
        return 255 - int(rank);
    if (byte == 0xD0 || byte == 0xD1) // lead bytes of Cyrillic in UTF-8
        return 240;
    if (byte >= 0x80)
        return byte >= 0xE0 ? 200 : 150; // Windows-1251 lower case, then the rest
    if (byte >= '0' && byte <= '9')
        return 120;
    if (byte >= 'A' && byte <= 'Z')
        return 100;
    return byte < 0x20 ? 10 : 80;
}

// Finds a byte string by scanning for its rarest byte with memchr and
// checking around each hit; when the rare byte turns out to be common it
// falls back to memmem for the rest of the scan.
class ByteFinder
{
public:
    ByteFinder() = default;
    explicit ByteFinder(QByteArray needle) : m_needle(std::move(needle))
    {
        for (qsizetype i = 1; i < m_needle.size(); ++i) {
            if (byteFrequency(uchar(m_needle.at(i))) < byteFrequency(uchar(m_needle.at(m_rare))))
                m_rare = i;
        }
    }

    qsizetype find(const QByteArray &bytes, qsizetype from) const
    {
        const char *data = bytes.constData();
        const qsizetype size = bytes.size();
        const qsizetype length = m_needle.size();
        if (from < 0 || length == 0 || size - from < length)
            return -1;
        const char rareByte = m_needle.at(m_rare);
        int misses = 0;
        for (qsizetype pos = from + m_rare; pos <= size - length + m_rare && misses < MaxMisses;) {
            const void *hit = std::memchr(data + pos, rareByte, size_t(size - length + m_rare + 1 - pos));
            if (!hit)
                return -1;
            const qsizetype start = static_cast<const char *>(hit) - data - m_rare;
            if (std::memcmp(data + start, m_needle.constData(), size_t(length)) == 0)
                return start;
            ++misses;
            pos = start + m_rare + 1;
            from = start + 1;
        }
        const void *hit = memmem(data + from, size_t(size - from), m_needle.constData(), size_t(length));
        return hit ? static_cast<const char *>(hit) - data : -1;
    }

private:
    static constexpr int MaxMisses = 64;
    QByteArray m_needle;
    qsizetype m_rare = 0;
};

} // namespace

// The search text in one encoding: its lines, which must stand in the file
// with exactly one line break between each two of them.
struct FileTextMatcher::Needle
{
    QList<QByteArray> segments;
    qsizetype anchor = -1; // first non-empty segment, -1 when all are empty
    ByteFinder anchorFinder;
    bool valid = false;    // false when the text has no form in the encoding

    Needle(const QStringList &lines, bool utf8)
    {
        if (lines.size() == 1 && lines.first().isEmpty())
            return;
        valid = true;
        for (const QString &line : lines) {
            bool lossless = true;
            segments.append(utf8 ? line.toUtf8() : Cp1251::encode(line, &lossless));
            valid = valid && lossless;
            if (anchor < 0 && !line.isEmpty())
                anchor = segments.size() - 1;
        }
        if (anchor >= 0)
            anchorFinder = ByteFinder(segments.at(anchor));
    }

    // The first occurrence [start, end) at or after `from`.
    std::optional<std::pair<qsizetype, qsizetype>> find(const QByteArray &bytes, qsizetype from) const
    {
        if (!valid)
            return std::nullopt;
        return anchor < 0 ? findBreaks(bytes, from) : findAnchored(bytes, from);
    }

private:
    qsizetype search(const QByteArray &bytes, qsizetype from) const
    {
        return anchorFinder.find(bytes, from);
    }

    // Matches the segments after `first` forward from `pos`; the end or -1.
    qsizetype matchForward(const QByteArray &bytes, qsizetype first, qsizetype pos) const
    {
        const char *data = bytes.constData();
        for (qsizetype i = first; i < segments.size(); ++i) {
            if (i > first) {
                const qsizetype length = breakAt(data, bytes.size(), pos);
                if (length == 0)
                    return -1;
                pos += length;
            }
            const QByteArray &segment = segments.at(i);
            if (bytes.size() - pos < segment.size()
                || std::memcmp(data + pos, segment.constData(), size_t(segment.size())) != 0)
                return -1;
            pos += segment.size();
        }
        return pos;
    }

    std::optional<std::pair<qsizetype, qsizetype>> findAnchored(const QByteArray &bytes, qsizetype from) const
    {
        for (qsizetype cursor = from;;) {
            const qsizetype hit = search(bytes, cursor);
            if (hit < 0)
                return std::nullopt;
            cursor = hit + 1;
            // The anchor is the first line with text: only breaks precede it.
            qsizetype start = hit;
            bool ok = true;
            for (qsizetype i = 0; i < anchor && ok; ++i) {
                const qsizetype length = breakBefore(bytes.constData(), start);
                ok = length > 0;
                start -= length;
            }
            if (!ok || start < from)
                continue;
            if (const qsizetype end = matchForward(bytes, anchor, hit); end >= 0)
                return std::make_pair(start, end);
        }
    }

    std::optional<std::pair<qsizetype, qsizetype>> findBreaks(const QByteArray &bytes, qsizetype from) const
    {
        const char *data = bytes.constData();
        for (qsizetype pos = from; pos < bytes.size(); ++pos) {
            if (breakAt(data, bytes.size(), pos) == 0 || (data[pos] == '\n' && pos > 0 && data[pos - 1] == '\r'))
                continue;
            if (const qsizetype end = matchForward(bytes, 0, pos); end >= 0)
                return std::make_pair(pos, end);
        }
        return std::nullopt;
    }
};

FileTextMatcher::FileTextMatcher(const QString &searchText) : m_ascii(isAscii(searchText))
{
    const QStringList lines = splitAtLineBreaks(searchText);
    m_utf8 = std::make_shared<const Needle>(lines, true);
    // ASCII reads the same in both encodings.
    m_cp1251 = m_ascii ? m_utf8 : std::make_shared<const Needle>(lines, false);
}

// A file that is not valid UTF-8 may still be UTF-8 text but for a stray
// byte: there the search text is tried in UTF-8 first, then in Windows-1251.
bool FileTextMatcher::contains(const QByteArray &bytes) const
{
    if (m_utf8->find(bytes, 0))
        return true;
    return !m_ascii && !Utf8Check::isUtf8File(bytes) && m_cp1251->find(bytes, 0);
}

QByteArray FileTextMatcher::replaced(const QByteArray &bytes, const QString &replacement, const QString &path,
                                     int &count) const
{
    count = 0;
    bool utf8 = (m_ascii && isAscii(replacement)) || Utf8Check::isUtf8File(bytes);
    auto match = m_utf8->find(bytes, 0);
    // Replaced in the encoding in which the search text was found.
    if (!m_ascii)
        utf8 = utf8 || match.has_value();
    const Needle &needle = utf8 ? *m_utf8 : *m_cp1251;
    if (!utf8 && !m_ascii)
        match = needle.find(bytes, 0);
    if (!match)
        return {};
    bool lossless = true;
    const QByteArray newBytes = utf8 ? replacement.toUtf8() : Cp1251::encode(replacement, &lossless);
    if (!lossless)
        throw FileAccessError(path, QStringLiteral("The replacement text cannot be written in Windows-1251"));
    QByteArray result;
    result.reserve(bytes.size());
    qsizetype copied = 0;
    for (; match; match = needle.find(bytes, match->second)) {
        result.append(bytes.constData() + copied, match->first - copied);
        result.append(newBytes);
        copied = match->second;
        ++count;
    }
    result.append(bytes.constData() + copied, bytes.size() - copied);
    return result;
}

// ---- running over the file list -------------------------------------------

namespace {

// Closes the descriptor it owns.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

struct FileContent
{
    QByteArray bytes;
};

// Plain system calls: this runs for every listed file, and Qt's file classes
// add several status queries per file.
FileContent readFile(const QString &path)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0)
        throw FileAccessError(path, errnoText(errno));
    struct stat info {};
    if (fstat(fd.get(), &info) != 0)
        throw FileAccessError(path, errnoText(errno));
    // Pipes, devices and folders would block, never end or not read at all.
    if (!S_ISREG(info.st_mode))
        throw FileAccessError(path, QStringLiteral("Not a regular file"));
    FileContent content;
    QByteArray &bytes = content.bytes;
    bytes.resize(qsizetype(info.st_size) + 1);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(size * 2);
        const auto wanted = size_t(bytes.size() - size);
        const ssize_t count = ::read(fd.get(), bytes.data() + size, wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw FileAccessError(path, errnoText(errno));
        size += count;
        // A regular file reads short only at its end: no second call to see 0.
        if (size_t(count) < wanted)
            break;
    }
    bytes.resize(size);
    return content;
}

// Through the file writer: an interrupted run or a full disk leaves the old
// or the new content, never a mix; permissions, owner and hard links stay.
void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    try {
        FileWriter::writeWhole(path, bytes);
    } catch (const FileWriteError &error) {
        throw FileAccessError(path, error.reason());
    }
}

bool reportProgress(const FileProgress &progress, qsizetype done, qsizetype total, const QString &path)
{
    return !progress || progress(done, total, path);
}

QString withoutLineBreaks(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

TextSearchResult searchTextInFiles(const QStringList &files, const QString &text, const FileProgress &progress)
{
    TextSearchResult result;
    if (text.isEmpty())
        return result;
    const FileTextMatcher matcher(text);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        if (!reportProgress(progress, i, files.size(), path)) {
            result.cancelled = true;
            break;
        }
        if (matcher.contains(readFile(path).bytes))
            result.foundFiles.append(path);
    }
    return result;
}

FileReplaceResult replaceTextInFiles(const QStringList &files, const QString &searchText,
                                     const QString &replacement, const FileProgress &progress)
{
    FileReplaceResult result;
    if (searchText.isEmpty())
        return result;
    const FileTextMatcher matcher(searchText);
    const QString newText = withoutLineBreaks(replacement);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        if (!reportProgress(progress, i, files.size(), path)) {
            result.cancelled = true;
            break;
        }
        int count = 0;
        try {
            const FileContent old = readFile(path);
            const QByteArray bytes = matcher.replaced(old.bytes, newText, path, count);
            if (count > 0)
                writeFileAtomically(path, bytes);
        } catch (const FileAccessError &error) {
            throw FileAccessError(error.filePath(), error.reason(), result.changedFiles);
        }
        if (count == 0)
            continue;
        ++result.changedFiles;
        result.replacements += count;
    }
    return result;
}

} // namespace Search
