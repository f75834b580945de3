// Collecting files by mask and the plain-text search and replacement over
// their bytes, in each file's own encoding and line-break form.
#include "SearchInFiles.h"

#include "SearchErrors.h"
#include "convert/core/CodePages.h"
#include "convert/core/EncodingGuess.h"
#include "storage/core/FileWriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <fnmatch.h>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Search {

// ---- work on several threads ---------------------------------------------

namespace {

// Runs the work of a file list on several threads while the calling thread
// follows the list in order. Workers take the files in list order, each one
// as a worker becomes free; the caller waits for each file's result in turn
// (waitComputed) and may let a worker go on to a step with lasting effect,
// such as writing the file, only once every file before it has been handled
// (release). stop() ends the run: no file is taken or released after it.
class OrderedRun {
public:
    explicit OrderedRun(qsizetype count) : m_count(count), m_computed(size_t(count), false) {}

    // Starts the workers, at most `maxThreads`; `work(index)` runs on a
    // worker thread and must call computed(index) once the file's result is in.
    void start(std::function<void(qsizetype)> work, qsizetype maxThreads = MaxThreads) {
        m_work = std::move(work);
        const auto cores = qsizetype(std::max(1u, std::thread::hardware_concurrency()));
        const qsizetype threads = std::min({cores, maxThreads, m_count});
        for (qsizetype i = 0; i < threads; ++i) m_threads.emplace_back([this] { runWorker(); });
    }
    ~OrderedRun() { finish(); }
    OrderedRun(const OrderedRun &) = delete;
    OrderedRun &operator=(const OrderedRun &) = delete;

    // Waits until every worker has finished what it took.
    void finish() {
        stop();
        for (std::thread &thread : m_threads) thread.join();
        m_threads.clear();
    }

    void stop() {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    void computed(qsizetype index) {
        const std::lock_guard lock(m_mutex);
        m_computed[size_t(index)] = true;
        // Only the caller waits for a result, and only for one at a time.
        if (index == m_awaited) m_resultIn.notify_one();
    }

    void waitComputed(qsizetype index) {
        std::unique_lock lock(m_mutex);
        m_awaited = index;
        m_resultIn.wait(lock, [&] { return m_computed[size_t(index)]; });
        m_awaited = -1;
    }

    void release(qsizetype index) {
        const std::lock_guard lock(m_mutex);
        m_released = std::max(m_released, index + 1);
        m_changed.notify_all();
    }

    // For a worker: true once the file is released, false when the run stopped first.
    bool waitReleased(qsizetype index) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_released > index || m_stopped; });
        return m_released > index;
    }

private:
    static constexpr qsizetype MaxThreads = 16;

    void runWorker() {
        for (;;) {
            const qsizetype index = m_next.fetch_add(1);
            if (index >= m_count || m_stopped) return;
            m_work(index);
        }
    }

    const qsizetype m_count;
    std::function<void(qsizetype)> m_work;
    std::atomic<qsizetype> m_next = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;  // a file released, or the run stopped
    std::condition_variable m_resultIn; // the awaited file computed
    std::vector<bool> m_computed;
    qsizetype m_awaited = -1;
    qsizetype m_released = 0;
    std::atomic<bool> m_stopped = false;
    std::vector<std::thread> m_threads;
};

} // namespace

// ---- collecting files -----------------------------------------------------

bool maskMatches(const QString &mask, const QString &fileName) {
    return fnmatch(QFile::encodeName(mask).constData(), QFile::encodeName(fileName).constData(), 0) == 0;
}

namespace {

bool isValidUtf8(const QByteArray &bytes) {
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char byte) { return uchar(byte) < 0x80; })) return true;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)QString(decoder(bytes));
    return !decoder.hasError();
}

QString errnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

enum class EntryKind { File, Folder, Other };

// Symbolic links count as what they point to for files; a link to a folder
// is not followed, so it counts as neither.
EntryKind entryKind(const QByteArray &path, unsigned char type) {
    struct stat info {};
    if (type == DT_REG) return EntryKind::File;
    if (type == DT_DIR) return EntryKind::Folder;
    if (type == DT_UNKNOWN) {
        if (lstat(path.constData(), &info) != 0) return EntryKind::Other;
        if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
        if (S_ISREG(info.st_mode)) return EntryKind::File;
        if (!S_ISLNK(info.st_mode)) return EntryKind::Other;
    } else if (type != DT_LNK) {
        return EntryKind::Other;
    }
    return stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

// One folder's entries: the matching files and the subfolders, in the order
// the file system returns them.
struct FolderListing {
    QByteArray path; // ends with '/'
    bool readable = true;
    int error = 0;
    QStringList files;
    QStringList skippedNames;
    QList<QByteArray> subfolderPaths;
    std::vector<std::unique_ptr<FolderListing>> subfolders;
};

void addEntry(const QByteArray &mask, FolderListing &listing, const dirent *entry) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") return;
    const QByteArray path = listing.path + name;
    const EntryKind kind = entryKind(path, entry->d_type);
    if (kind == EntryKind::Other) return;
    // A name that is not UTF-8 would not survive the round trip through
    // the file list, so it is reported instead of listed.
    if (!isValidUtf8(name)) {
        listing.skippedNames.append(QFile::decodeName(path));
        return;
    }
    if (kind == EntryKind::Folder)
        listing.subfolderPaths.append(path + '/');
    else if (fnmatch(mask.constData(), name.constData(), 0) == 0)
        listing.files.append(QString::fromUtf8(path));
}

void readFolder(const QByteArray &mask, FolderListing &listing) {
    DIR *dir = opendir(listing.path.constData());
    if (!dir) {
        listing.readable = false;
        listing.error = errno;
        return;
    }
    while (const dirent *entry = readdir(dir)) addEntry(mask, listing, entry);
    closedir(dir);
}

// The files of a folder, then those of each subfolder in turn.
void gather(const FolderListing &listing, FileCollection &result) {
    result.files += listing.files;
    result.skippedNames += listing.skippedNames;
    for (const auto &subfolder : listing.subfolders) {
        if (subfolder->readable)
            gather(*subfolder, result);
        else
            result.unreadableFolders.append(QFile::decodeName(subfolder->path.chopped(1)));
    }
}

} // namespace

// The folders of each depth are read on several threads; the lists are put
// together afterwards in depth-first order.
FileCollection collectFiles(const QString &folder, const QString &mask, const FileProgress &progress) {
    FileCollection result;
    if (folder.isEmpty()) throw FileAccessError(folder, QStringLiteral("No folder given"));
    const QByteArray encodedMask = QFile::encodeName(mask);
    FolderListing root;
    root.path = QFile::encodeName(folder);
    if (!root.path.endsWith('/')) root.path += '/';
    std::vector<FolderListing *> level{&root};
    qsizetype filesSoFar = 0;
    while (!level.empty() && !result.cancelled) {
        OrderedRun run(qsizetype(level.size()));
        // Reading folders gains little from more threads: they meet in the
        // file system's locks.
        constexpr qsizetype FolderThreads = 4;
        run.start(
            [&](qsizetype i) {
                readFolder(encodedMask, *level[size_t(i)]);
                run.computed(i);
            },
            FolderThreads);
        std::vector<FolderListing *> next;
        for (size_t i = 0; i < level.size(); ++i) {
            FolderListing &listing = *level[i];
            if (progress && !progress(filesSoFar, -1, QFile::decodeName(listing.path))) {
                result.cancelled = true;
                run.finish();
                // What the workers read of the folders after this one is left out.
                for (size_t rest = i; rest < level.size(); ++rest) *level[rest] = FolderListing{level[rest]->path};
                break;
            }
            run.waitComputed(qsizetype(i));
            filesSoFar += listing.files.size();
            for (const QByteArray &path : std::as_const(listing.subfolderPaths)) {
                listing.subfolders.push_back(std::make_unique<FolderListing>());
                listing.subfolders.back()->path = path;
                next.push_back(listing.subfolders.back().get());
            }
        }
        run.finish();
        level = std::move(next);
    }
    if (!root.readable) throw FileAccessError(folder, errnoText(root.error));
    gather(root, result);
    return result;
}

// ---- matching in file bytes -----------------------------------------------

namespace {

bool isAscii(const QString &text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
}

QStringList splitAtLineBreaks(const QString &text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

template <typename Unit> using Units = std::basic_string_view<Unit>;

// Length of the line break at `pos`, 0 when none starts there.
template <typename Unit> qsizetype breakAt(Units<Unit> text, qsizetype pos) {
    const auto size = qsizetype(text.size());
    if (pos >= size) return 0;
    if (text[pos] == Unit('\r')) return pos + 1 < size && text[pos + 1] == Unit('\n') ? 2 : 1;
    return text[pos] == Unit('\n') ? 1 : 0;
}

// Length of the line break that ends at `pos`, 0 when none ends there.
template <typename Unit> qsizetype breakBefore(Units<Unit> text, qsizetype pos) {
    if (pos <= 0) return 0;
    if (text[pos - 1] == Unit('\n')) return pos >= 2 && text[pos - 2] == Unit('\r') ? 2 : 1;
    return text[pos - 1] == Unit('\r') ? 1 : 0;
}

// How common a byte is in text, higher for more common: a guess good enough
// to pick the byte of a needle that occurs least often in a haystack.
int byteFrequency(unsigned char byte) {
    static const QByteArray commonest(" etaoinsrhldcumfpgwybvkxjqz\n\r");
    if (const qsizetype rank = commonest.indexOf(char(byte)); rank >= 0) return 255 - int(rank);
    if (byte == 0xD0 || byte == 0xD1) // lead bytes of Cyrillic in UTF-8
        return 240;
    if (byte >= 0x80) return byte >= 0xE0 ? 200 : 150; // Windows-1251 lower case, then the rest
    if (byte >= '0' && byte <= '9') return 120;
    if (byte >= 'A' && byte <= 'Z') return 100;
    return byte < 0x20 ? 10 : 80;
}

// Finds a byte string by comparing two of its rarest bytes, at their
// distance, with 16 positions of the text at a time, and the whole needle
// only where both agree: fast also when no byte of the needle is rare on its
// own (a Cyrillic needle in a single-byte code page read over UTF-8 text).
class ByteFinder {
public:
    ByteFinder() = default;
    explicit ByteFinder(std::string needle) : m_needle(std::move(needle)) {
        const auto rarer = [&](size_t a, size_t b) {
            return byteFrequency(uchar(m_needle[a])) < byteFrequency(uchar(m_needle[b]));
        };
        for (size_t i = 1; i < m_needle.size(); ++i) {
            if (rarer(i, m_first)) m_first = i;
        }
        m_second = m_first == 0 ? 1 : 0;
        for (size_t i = 0; i < m_needle.size(); ++i) {
            if (i != m_first && (rarer(i, m_second) || m_second == m_first)) m_second = i;
        }
    }

    qsizetype find(std::string_view text, qsizetype from) const {
        const size_t length = m_needle.size();
        if (from < 0 || length == 0 || qsizetype(text.size()) - from < qsizetype(length)) return -1;
        if (length == 1) {
            const void *hit = std::memchr(text.data() + from, m_needle[0], text.size() - size_t(from));
            return hit ? static_cast<const char *>(hit) - text.data() : -1;
        }
        const char *data = text.data();
        const size_t last = text.size() - length; // the last start that fits
        size_t start = size_t(from);
        const Block first = Block{} + uchar(m_needle[m_first]);
        const Block second = Block{} + uchar(m_needle[m_second]);
        for (; start + sizeof(Block) <= last + 1; start += sizeof(Block)) {
            Block a, b;
            std::memcpy(&a, data + start + m_first, sizeof(Block));
            std::memcpy(&b, data + start + m_second, sizeof(Block));
            const auto both = (a == first) & (b == second);
            if (!hasLane(both)) continue;
            for (size_t k = 0; k < sizeof(Block); ++k) {
                if (both[k] && std::memcmp(data + start + k, m_needle.data(), length) == 0) return qsizetype(start + k);
            }
        }
        for (; start <= last; ++start) {
            if (std::memcmp(data + start, m_needle.data(), length) == 0) return qsizetype(start);
        }
        return -1;
    }

    // Whether any of the needles occurs, in one pass over the text for all.
    static bool anyOf(std::string_view text, const std::vector<const ByteFinder *> &finders) {
        size_t longest = 0;
        for (const ByteFinder *finder : finders) {
            if (finder->m_needle.size() < 2)
                return std::any_of(finders.cbegin(), finders.cend(),
                                   [&](const ByteFinder *f) { return f->find(text, 0) >= 0; });
            longest = std::max(longest, finder->m_needle.size());
        }
        if (finders.empty() || text.size() < longest + sizeof(Block))
            return std::any_of(finders.cbegin(), finders.cend(),
                               [&](const ByteFinder *f) { return f->find(text, 0) >= 0; });
        const char *data = text.data();
        const size_t end = text.size() - longest + 1; // blocks start before this
        size_t start = 0;
        for (size_t width = 0; (width = nextCandidates(data, end, finders, start)) > 0; start += width) {
            for (const ByteFinder *f : finders) {
                if (f->find(text.substr(0, start + width + f->m_needle.size() - 1), qsizetype(start)) >= 0) return true;
            }
        }
        // The tail: each needle from where the blocks stopped.
        return std::any_of(finders.cbegin(), finders.cend(),
                           [&](const ByteFinder *f) { return f->find(text, qsizetype(start)) >= 0; });
    }

private:
    // 16 bytes: one register of the baseline instruction set (SSE2, NEON).
    using Block = unsigned char __attribute__((vector_size(16)));

    // Moves `start` to the next block of starts where some needle's two
    // bytes agree, and returns the block's width; 0 (and `start` where the
    // blocks stopped) when there is none before `end`.
    static size_t nextCandidates(const char *data, size_t end, const std::vector<const ByteFinder *> &finders,
                                 size_t &start) {
#if defined(__x86_64__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2 && finders.size() <= MaxAvx2Needles) {
            if (const size_t width = nextCandidatesAvx2(data, end, finders, start)) return width;
        }
#endif
        // In blocks of 16 (also the rest after the wide blocks).
        for (; start + sizeof(Block) <= end; start += sizeof(Block)) {
            Block any{};
            for (const ByteFinder *f : finders) {
                Block a, b;
                std::memcpy(&a, data + start + f->m_first, sizeof(Block));
                std::memcpy(&b, data + start + f->m_second, sizeof(Block));
                any |= (a == f->firstBlock()) & (b == f->secondBlock());
            }
            if (hasLane(any)) return sizeof(Block);
        }
        return 0;
    }

#if defined(__x86_64__)
    static constexpr size_t MaxAvx2Needles = 8;

    // The same, 32 starts at a time, where the processor has AVX2; 0 when
    // fewer than 32 starts are left without a candidate among them.
    __attribute__((target("avx2"))) static size_t
    nextCandidatesAvx2(const char *data, size_t end, const std::vector<const ByteFinder *> &finders, size_t &start) {
        __m256i first[MaxAvx2Needles], second[MaxAvx2Needles];
        size_t offsets[MaxAvx2Needles][2];
        const size_t count = finders.size();
        for (size_t k = 0; k < count; ++k) {
            first[k] = _mm256_set1_epi8(finders[k]->m_needle[finders[k]->m_first]);
            second[k] = _mm256_set1_epi8(finders[k]->m_needle[finders[k]->m_second]);
            offsets[k][0] = finders[k]->m_first;
            offsets[k][1] = finders[k]->m_second;
        }
        for (; start + 32 <= end; start += 32) {
            __m256i any = _mm256_setzero_si256();
            for (size_t k = 0; k < count; ++k) {
                const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + start + offsets[k][0]));
                const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + start + offsets[k][1]));
                any = _mm256_or_si256(
                    any, _mm256_and_si256(_mm256_cmpeq_epi8(a, first[k]), _mm256_cmpeq_epi8(b, second[k])));
            }
            if (!_mm256_testz_si256(any, any)) return 32;
        }
        return 0; // fewer than 32 starts left: the caller takes them in blocks of 16
    }
#endif

    Block firstBlock() const { return Block{} + uchar(m_needle[m_first]); }
    Block secondBlock() const { return Block{} + uchar(m_needle[m_second]); }
    template <typename Vector> static bool hasLane(const Vector &lanes) {
        std::uint64_t words[sizeof(Vector) / 8];
        std::memcpy(words, &lanes, sizeof(words));
        return (words[0] | words[1]) != 0;
    }

    std::string m_needle;
    size_t m_first = 0;
    size_t m_second = 1;
};

// The same over UTF-16 code units.
class UnitFinder {
public:
    UnitFinder() = default;
    explicit UnitFinder(std::u16string needle) : m_needle(std::move(needle)) {}

    qsizetype find(std::u16string_view text, qsizetype from) const {
        if (m_needle.empty()) return -1;
        return QStringView(text.data(), qsizetype(text.size())).indexOf(QStringView(m_needle), from);
    }

private:
    std::u16string m_needle;
};

template <typename Unit> using Finder = std::conditional_t<std::is_same_v<Unit, char>, ByteFinder, UnitFinder>;

// The code units of a text in one form; `lossless` turns false when a
// character has none.
using Encoder8 = std::string (*)(QStringView text, CodePage page, bool &lossless);

std::string encodeUtf8(QStringView text, CodePage, bool &) { return text.toUtf8().toStdString(); }

std::string encodeInPage(QStringView text, CodePage page, bool &lossless) {
    const short *table = CodePages::reverseTable(page);
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (const QChar ch : text) {
        const short byte = ch.unicode() < CodePages::kReverseSize ? table[ch.unicode()] : short(-1);
        lossless = lossless && byte >= 0;
        bytes.push_back(byte >= 0 ? char(byte) : '?');
    }
    return bytes;
}

std::u16string encodeUtf16(QStringView text) {
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

constexpr std::array<CodePage, 5> kPages{CodePage::Windows1251, CodePage::Koi8R, CodePage::Dos866, CodePage::Iso88595,
                                         CodePage::MacCyrillic};

QString pageName(CodePage page) {
    switch (page) {
    case CodePage::Windows1251: return encodingName(TextEncoding::Cp1251);
    case CodePage::Koi8R: return encodingName(TextEncoding::Koi8R);
    case CodePage::Dos866: return encodingName(TextEncoding::Cp866);
    case CodePage::Iso88595: return encodingName(TextEncoding::Iso88595);
    case CodePage::MacCyrillic: return encodingName(TextEncoding::MacCyrillic);
    }
    return {};
}

// The search text in one form: its lines, which must stand in the file with
// exactly one line break between each two of them.
template <typename Unit> class Needle {
public:
    using String = std::basic_string<Unit>;
    using Match = std::optional<std::pair<qsizetype, qsizetype>>;

    Needle() = default;
    explicit Needle(QList<String> segments, bool valid) : m_segments(std::move(segments)), m_valid(valid) {
        if (m_segments.size() == 1 && m_segments.first().empty()) m_valid = false;
        for (qsizetype i = 0; i < m_segments.size() && m_anchor < 0; ++i) {
            if (!m_segments.at(i).empty()) m_anchor = i;
        }
        if (m_anchor >= 0) m_finder = Finder<Unit>(m_segments.at(m_anchor));
    }

    // Finds the needle's first line with text, whose presence the needle
    // needs; none for a needle that cannot occur or has only line breaks.
    const Finder<Unit> *anchorFinder() const { return m_valid && m_anchor >= 0 ? &m_finder : nullptr; }

    // The first occurrence [start, end) at or after `from`.
    Match find(Units<Unit> text, qsizetype from) const {
        if (!m_valid) return std::nullopt;
        return m_anchor < 0 ? findBreaks(text, from) : findAnchored(text, from);
    }

private:
    // Matches the segments after `first` forward from `pos`; the end or -1.
    qsizetype matchForward(Units<Unit> text, qsizetype first, qsizetype pos) const {
        for (qsizetype i = first; i < m_segments.size(); ++i) {
            if (i > first) {
                const qsizetype length = breakAt(text, pos);
                if (length == 0) return -1;
                pos += length;
            }
            const Units<Unit> segment = m_segments.at(i);
            if (text.substr(size_t(pos)).substr(0, segment.size()) != segment) return -1;
            pos += qsizetype(segment.size());
        }
        return pos;
    }

    Match findAnchored(Units<Unit> text, qsizetype from) const {
        for (qsizetype cursor = from;;) {
            const qsizetype hit = m_finder.find(text, cursor);
            if (hit < 0) return std::nullopt;
            cursor = hit + 1;
            // The anchor is the first line with text: only breaks precede it.
            qsizetype start = hit;
            bool ok = true;
            for (qsizetype i = 0; i < m_anchor && ok; ++i) {
                const qsizetype length = breakBefore(text, start);
                ok = length > 0;
                start -= length;
            }
            if (!ok || start < from) continue;
            if (const qsizetype end = matchForward(text, m_anchor, hit); end >= 0) return std::make_pair(start, end);
        }
    }

    Match findBreaks(Units<Unit> text, qsizetype from) const {
        for (auto pos = from; pos < qsizetype(text.size()); ++pos) {
            if (breakAt(text, pos) == 0 || (text[pos] == Unit('\n') && pos > 0 && text[pos - 1] == Unit('\r')))
                continue;
            if (const qsizetype end = matchForward(text, 0, pos); end >= 0) return std::make_pair(pos, end);
        }
        return std::nullopt;
    }

    QList<String> m_segments;
    bool m_valid = false;    // false when the text is empty or has no form in the encoding
    qsizetype m_anchor = -1; // first non-empty segment, -1 when all are empty
    Finder<Unit> m_finder;
};

Needle<char> needle8(const QStringList &lines, Encoder8 encode, CodePage page) {
    QList<std::string> segments;
    bool lossless = true;
    for (const QString &line : lines) segments.append(encode(line, page, lossless));
    return Needle<char>(segments, lossless);
}

// Every occurrence of the needle from `from` on replaced, left to right;
// `count` receives how many.
template <typename Unit>
std::basic_string<Unit> replaceAll(Units<Unit> text, qsizetype from, const Needle<Unit> &needle,
                                   Units<Unit> replacement, int &count) {
    std::basic_string<Unit> result;
    result.reserve(text.size());
    qsizetype copied = 0;
    for (auto match = needle.find(text, from); match; match = needle.find(text, match->second)) {
        result.append(text.substr(size_t(copied), size_t(match->first - copied)));
        result.append(replacement);
        copied = match->second;
        ++count;
    }
    result.append(text.substr(size_t(copied)));
    return result;
}

std::u16string unitsOf(const QByteArray &bytes, bool bigEndian) {
    std::u16string units(size_t(bytes.size() / 2), u'\0');
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (size_t i = 0; i < units.size(); ++i) {
        const unsigned char first = data[2 * i], second = data[2 * i + 1];
        units[i] = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    return units;
}

QByteArray bytesOf(std::u16string_view units, bool bigEndian) {
    QByteArray bytes(qsizetype(units.size()) * 2, Qt::Uninitialized);
    for (size_t i = 0; i < units.size(); ++i) {
        const char high = char(units[i] >> 8), low = char(units[i] & 0xFF);
        bytes[qsizetype(2 * i)] = bigEndian ? high : low;
        bytes[qsizetype(2 * i + 1)] = bigEndian ? low : high;
    }
    return bytes;
}

std::string_view viewOf(const QByteArray &bytes) { return {bytes.constData(), size_t(bytes.size())}; }

bool hasUtf16Mark(const QByteArray &bytes) { return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"); }

// The forms in which a file's text is matched, in the order they are tried,
// as opening the file reads it: UTF-16 behind its mark; UTF-8, and in a file
// that is not valid UTF-8 Windows-1251 as well; a single-byte code page (the
// one the automatic repair reads the bytes in), and UTF-8 as well.
enum class Form { Utf8, Page, Utf16Le, Utf16Be };

struct FileForms {
    QList<Form> order;
    CodePage page = CodePage::Windows1251;
    qsizetype start = 0; // after a byte-order mark, in code units
};

FileForms formsOf(const QByteArray &bytes) {
    const EncodingDecision decision = guessEncoding(bytes);
    switch (decision.encoding) {
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16LeBom: return {{Form::Utf16Le}, CodePage::Windows1251, markSize(decision.encoding) / 2};
    case TextEncoding::Utf16Be:
    case TextEncoding::Utf16BeBom: return {{Form::Utf16Be}, CodePage::Windows1251, markSize(decision.encoding) / 2};
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        if (decision.invalidUtf8) return {{Form::Utf8, Form::Page}, CodePage::Windows1251, markSize(decision.encoding)};
        return {{Form::Utf8}, CodePage::Windows1251, markSize(decision.encoding)};
    default: break;
    }
    CodePage page = codePageOf(decision.encoding).value_or(CodePage::Windows1251);
    if (decision.repair == Repair::FromKoi8R)
        page = CodePage::Koi8R;
    else if (decision.repair == Repair::FromDos866)
        page = CodePage::Dos866;
    return {{Form::Page, Form::Utf8}, page, 0};
}

} // namespace

struct FileTextMatcher::Needles {
    Needle<char> utf8;
    std::array<Needle<char>, kPages.size()> pages;
    Needle<char16_t> utf16;
    // The first line with text of each byte form: a file holds the search
    // text in a form only where that line occurs.
    std::vector<const ByteFinder *> utf8Anchor, anchors;

    explicit Needles(const QString &searchText) {
        const QStringList lines = splitAtLineBreaks(searchText);
        utf8 = needle8(lines, encodeUtf8, CodePage::Windows1251);
        for (size_t i = 0; i < kPages.size(); ++i) pages[i] = needle8(lines, encodeInPage, kPages[i]);
        QList<std::u16string> units;
        for (const QString &line : lines) units.append(encodeUtf16(line));
        utf16 = Needle<char16_t>(units, true);
        if (const ByteFinder *anchor = utf8.anchorFinder()) utf8Anchor.push_back(anchor);
        anchors = utf8Anchor;
        for (const Needle<char> &needle : pages) {
            if (const ByteFinder *anchor = needle.anchorFinder()) anchors.push_back(anchor);
        }
    }

    const Needle<char> &page(CodePage page) const { return pages[size_t(page)]; }
};

FileTextMatcher::FileTextMatcher(const QString &searchText)
    : m_ascii(isAscii(searchText)), m_needles(std::make_shared<const Needles>(searchText)) {}

// False when the search text cannot occur: the first line with text of none
// of its byte forms (UTF-8 and the code pages) is in the bytes. Most files of
// a tree lack it, and this spares them the encoding decision.
bool FileTextMatcher::mayOccur(const QByteArray &bytes) const {
    if (hasUtf16Mark(bytes)) return true;
    // A text of line breaks only has no line to look for.
    if (m_needles->utf8Anchor.empty()) return true;
    return ByteFinder::anyOf(viewOf(bytes), m_ascii ? m_needles->utf8Anchor : m_needles->anchors);
}

bool FileTextMatcher::contains(const QByteArray &bytes) const {
    if (!mayOccur(bytes)) return false;
    // Every form but UTF-16 tries UTF-8, and ASCII reads the same in all of them.
    if (!hasUtf16Mark(bytes)) {
        const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (m_needles->utf8.find(viewOf(bytes), start)) return true;
        if (m_ascii) return false;
    }
    const FileForms forms = formsOf(bytes);
    for (const Form form : forms.order) {
        const bool found = form == Form::Utf8 ? m_needles->utf8.find(viewOf(bytes), forms.start).has_value()
                           : form == Form::Page
                               ? m_needles->page(forms.page).find(viewOf(bytes), forms.start).has_value()
                               : m_needles->utf16.find(unitsOf(bytes, form == Form::Utf16Be), forms.start).has_value();
        if (found) return true;
    }
    return false;
}

QByteArray FileTextMatcher::replaced(const QByteArray &bytes, const QString &replacement, const QString &path,
                                     int &count) const {
    count = 0;
    if (!mayOccur(bytes)) return {};
    // ASCII for ASCII reads and writes the same in every byte form.
    if (!hasUtf16Mark(bytes) && m_ascii && isAscii(replacement)) {
        const std::string text = replaceAll<char>(viewOf(bytes), 0, m_needles->utf8, replacement.toStdString(), count);
        return count > 0 ? QByteArray(text.data(), qsizetype(text.size())) : QByteArray();
    }
    const FileForms forms = formsOf(bytes);
    for (const Form form : forms.order) {
        if (form == Form::Utf16Le || form == Form::Utf16Be) {
            const bool bigEndian = form == Form::Utf16Be;
            const std::u16string text = replaceAll<char16_t>(unitsOf(bytes, bigEndian), forms.start, m_needles->utf16,
                                                             encodeUtf16(replacement), count);
            if (count > 0) return bytesOf(text, bigEndian);
            continue;
        }
        const bool utf8 = form == Form::Utf8;
        const Needle<char> &needle = utf8 ? m_needles->utf8 : m_needles->page(forms.page);
        const qsizetype start = forms.start;
        if (!needle.find(viewOf(bytes), start)) continue;
        // Replaced in the form in which the search text was found.
        bool lossless = true;
        const std::string newBytes =
            utf8 ? encodeUtf8(replacement, forms.page, lossless) : encodeInPage(replacement, forms.page, lossless);
        if (!lossless)
            throw FileAccessError(
                path, QStringLiteral("The replacement text cannot be written in %1").arg(pageName(forms.page)));
        const std::string text = replaceAll<char>(viewOf(bytes), start, needle, newBytes, count);
        return QByteArray(text.data(), qsizetype(text.size()));
    }
    return {};
}

// ---- running over the file list -------------------------------------------

namespace {

// Closes the descriptor it owns.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Which file a name reaches: two names of one file (a link and its target,
// hard links, a name listed twice) are one file.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

struct FileIdentityHash {
    size_t operator()(const FileIdentity &id) const {
        return std::hash<std::uint64_t>()(std::uint64_t(id.inode) * 31 + std::uint64_t(id.device));
    }
};

using FileIdentities = std::unordered_set<FileIdentity, FileIdentityHash>;

// Plain system calls: this runs for every listed file, and Qt's file classes
// add several status queries per file.
QByteArray readFile(const QString &path, FileIdentity &identity, bool *isLink = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK, opening a pipe would wait for a writer.
    constexpr int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    int opened = ::open(name.constData(), isLink ? flags | O_NOFOLLOW : flags);
    if (isLink) *isLink = opened < 0 && errno == ELOOP;
    if (isLink && *isLink) opened = ::open(name.constData(), flags);
    FileDescriptor fd(opened);
    if (fd.get() < 0) throw FileAccessError(path, errnoText(errno));
    struct stat info {};
    if (fstat(fd.get(), &info) != 0) throw FileAccessError(path, errnoText(errno));
    // Pipes, devices and folders would block, never end or not read at all.
    if (!S_ISREG(info.st_mode)) throw FileAccessError(path, QStringLiteral("Not a regular file"));
    identity = {info.st_dev, info.st_ino};
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    for (;;) {
        if (size == bytes.size()) bytes.resize(size * 2);
        const auto wanted = size_t(bytes.size() - size);
        const ssize_t count = ::read(fd.get(), bytes.data() + size, wanted);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw FileAccessError(path, errnoText(errno));
        size += count;
        // A regular file reads short only at its end: no second call to see 0.
        if (size_t(count) < wanted) break;
    }
    bytes.resize(size);
    return bytes;
}

QString withoutLineBreaks(QString text) {
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

// What a worker found in one file.
struct FileOutcome {
    std::exception_ptr error;      // reading or matching, known once computed
    std::exception_ptr writeError; // preparing: known once computed; the final rename: after the run
    FileIdentity identity;
    QByteArray place; // replace only: see placeOf()
    bool found = false;
    int replacements = 0;
    bool skip = false; // set before the file is released: reached before
    bool written = false;
    QByteArray folderToSync;
};

// The file's new content through the file writer: written and synced beside
// the file while the worker waits for the run to reach it, then in its place.
// An interrupted run or a full disk leaves the file with its old or its new
// content, never a mix, and the new content is on the disk before it
// replaces the old. The folder's sync, which makes the rename durable, is
// left for the end of the run, once for each folder.
std::unique_ptr<FileWriter> prepareFile(const QString &path, const QByteArray &bytes) {
    auto writer = std::make_unique<FileWriter>(path);
    if (!writer->open(QIODevice::WriteOnly) || writer->write(bytes) != bytes.size() || !writer->prepare())
        throw FileAccessError(path, writer->errorString());
    return writer;
}

// Where a name leads, by what a rename into place keeps: the folder (by its
// identity, so a folder reached through a link counts as itself) and the
// name in it, a symbolic link at the end followed first. Empty when the
// name leads nowhere.
QByteArray placeOf(const QString &path, bool isLink) {
    QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (isLink) {
        char resolved[PATH_MAX];
        if (!realpath(name.constData(), resolved)) return {};
        name = resolved;
    }
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.first(slash);
    // The files of a folder stand together in the list: its identity is
    // looked up once for them.
    thread_local QByteArray lastFolder;
    thread_local QByteArray lastKey;
    if (folder != lastFolder) {
        if (::stat(folder.constData(), &info) != 0) return {};
        lastFolder = folder;
        lastKey = QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino));
    }
    return lastKey + '/' + name.sliced(slash + 1);
}

} // namespace

TextSearchResult searchTextInFiles(const QStringList &files, const QString &text, const FileProgress &progress) {
    TextSearchResult result;
    if (text.isEmpty() || files.isEmpty()) return result;
    const FileTextMatcher matcher(text);
    std::vector<FileOutcome> outcomes(size_t(files.size()));
    OrderedRun run(files.size());
    run.start([&](qsizetype i) {
        FileOutcome &outcome = outcomes[size_t(i)];
        try {
            outcome.found = matcher.contains(readFile(files.at(i), outcome.identity));
        } catch (...) {
            outcome.error = std::current_exception();
        }
        run.computed(i);
    });
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (progress && !progress(i, files.size(), files.at(i))) {
            result.cancelled = true;
            break;
        }
        run.waitComputed(i);
        const FileOutcome &outcome = outcomes[size_t(i)];
        if (outcome.error) {
            run.finish();
            std::rethrow_exception(outcome.error);
        }
        if (outcome.found) result.foundFiles.append(files.at(i));
    }
    return result;
}

FileReplaceResult replaceTextInFiles(const QStringList &files, const QString &searchText, const QString &replacement,
                                     const FileProgress &progress) {
    FileReplaceResult result;
    if (searchText.isEmpty() || files.isEmpty()) return result;
    const FileTextMatcher matcher(searchText);
    const QString newText = withoutLineBreaks(replacement);
    std::vector<FileOutcome> outcomes(size_t(files.size()));
    // Files are read, matched and their new content prepared ahead on
    // several threads; a file replaces its content only once the run has
    // reached it, so a cancelled run leaves the files after it as they were.
    OrderedRun run(files.size());
    run.start([&](qsizetype i) {
        FileOutcome &outcome = outcomes[size_t(i)];
        const QString &path = files.at(i);
        QByteArray bytes;
        try {
            bool isLink = false;
            bytes = matcher.replaced(readFile(path, outcome.identity, &isLink), newText, path, outcome.replacements);
            outcome.place = placeOf(path, isLink);
        } catch (...) {
            outcome.error = std::current_exception();
        }
        // The new content is on the disk beside the file before the run
        // hears of the file, so a file that cannot be written stops the run
        // before any file after it is replaced.
        std::unique_ptr<FileWriter> writer;
        if (outcome.replacements > 0 && !outcome.error) {
            try {
                writer = prepareFile(path, bytes);
            } catch (...) {
                outcome.writeError = std::current_exception();
            }
        }
        run.computed(i);
        if (!writer || !run.waitReleased(i) || outcome.skip) return;
        if (writer->commit(FileWriter::FolderSync::Later)) {
            outcome.written = true;
            outcome.folderToSync = writer->folderToSync();
        } else {
            outcome.writeError = std::make_exception_ptr(FileAccessError(path, writer->errorString()));
        }
    });
    // Every file reached so far, by its identity and by its place (a file
    // renamed into place has a new identity): a file reached again under
    // another name is neither replaced nor counted again.
    FileIdentities reachedFiles;
    QSet<QByteArray> reachedPlaces;
    std::exception_ptr fatal;
    qsizetype reached = 0;
    for (; reached < files.size(); ++reached) {
        const qsizetype i = reached;
        if (progress && !progress(i, files.size(), files.at(i))) {
            result.cancelled = true;
            break;
        }
        run.waitComputed(i);
        FileOutcome &outcome = outcomes[size_t(i)];
        if (outcome.error || outcome.writeError) {
            try {
                std::rethrow_exception(outcome.error ? outcome.error : outcome.writeError);
            } catch (const FileAccessError &) {
                ++reached; // the failing file is told with the result
            } catch (...) {
                fatal = std::current_exception();
            }
            break;
        }
        const bool seenFile = !reachedFiles.insert(outcome.identity).second;
        const bool seenPlace = reachedPlaces.contains(outcome.place);
        if (!outcome.place.isEmpty()) reachedPlaces.insert(outcome.place);
        outcome.skip = seenFile || seenPlace;
        run.release(i);
    }
    run.finish();
    std::vector<QByteArray> folders;
    for (size_t i = 0; i < size_t(reached); ++i) {
        const FileOutcome &outcome = outcomes[i];
        if (outcome.written) {
            ++result.changedFiles;
            result.replacements += outcome.replacements;
            folders.push_back(outcome.folderToSync);
        } else if ((outcome.error || outcome.writeError) && !outcome.skip) {
            try {
                std::rethrow_exception(outcome.error ? outcome.error : outcome.writeError);
            } catch (const FileAccessError &error) {
                result.failures.append({qsizetype(i), files.at(qsizetype(i)), error.reason()});
            } catch (const std::exception &error) { // such as no memory for the new content
                result.failures.append({qsizetype(i), files.at(qsizetype(i)), QString::fromLocal8Bit(error.what())});
            }
        }
    }
    FileWriter::syncFolders(std::move(folders));
    if (fatal) std::rethrow_exception(fatal);
    return result;
}

} // namespace Search
