// The adaptor to the spelling library and the loads shared by the process.
#include "HunspellDictionary.h"

#include "storage/core/FileAccess.h"
#include "storage/core/NativePath.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <hunspell.hxx>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unistd.h>

namespace {

class MissingDictionary : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const QString &text) { throw std::runtime_error(text.toStdString()); }

// The file's first bytes; throws when it is missing, no regular file, empty
// or larger than `maxSize`.
QByteArray headOf(const QString &path, qint64 maxSize, qint64 headSize) {
    QString reason;
    if (!QFileInfo::exists(path)) throw MissingDictionary(QStringLiteral("\"%1\" is missing.").arg(path).toStdString());
    const int fd = FileAccess::openRegularFile(path, &reason);
    if (fd < 0) refuse(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        refuse(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    }
    if (f.size() == 0) refuse(QStringLiteral("\"%1\" is empty.").arg(path));
    if (f.size() > maxSize) refuse(QStringLiteral("\"%1\" is too large to be a dictionary.").arg(path));
    // Read at the file's size: a read of `headSize` allocates that much first
    // (16 MiB for an affix file of 70 KB), and once freed such a block makes
    // the allocator keep later large blocks in its heap instead of giving
    // them back.
    const QByteArray head = f.read(std::min(headSize, f.size()));
    if (f.error() != QFileDevice::NoError)
        refuse(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
    return head;
}

// The character set named by the affix file's "SET" line; the library's
// default when there is none.
QByteArray characterSetOf(const QByteArray &aff) {
    for (const QByteArray &line : aff.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.startsWith("SET ") || l.startsWith("SET\t")) return l.mid(4).trimmed().toUpper();
    }
    return "ISO8859-1";
}

} // namespace

HunspellDictionary::HunspellDictionary(const QString &folder, const QString &name) {
    const QString aff = folder + QLatin1Char('/') + name + QStringLiteral(".aff");
    const QString dic = folder + QLatin1Char('/') + name + QStringLiteral(".dic");
    const QByteArray affix = headOf(aff, kMaxAffBytes, kMaxAffBytes);
    if (affix.contains('\0')) refuse(QStringLiteral("\"%1\" is not an affix file.").arg(aff));
    const QByteArray set = characterSetOf(affix);
    if (set != "UTF-8" && set != "ISO8859-1" && set != "ISO-8859-1")
        refuse(QStringLiteral("\"%1\" is written in %2, which is not supported.").arg(aff, QString::fromLatin1(set)));
    m_utf8 = set == "UTF-8";
    // The word list starts with the number of its words.
    const QByteArray head = headOf(dic, kMaxDicBytes, 64);
    bool counted = false;
    const qsizetype lineEnd = head.indexOf('\n');
    if (lineEnd > 0) head.left(lineEnd).trimmed().toLongLong(&counted);
    if (!counted) refuse(QStringLiteral("\"%1\" is not a dictionary.").arg(dic));
    m_hunspell = std::make_unique<Hunspell>(NativePath::encode(aff).constData(), NativePath::encode(dic).constData());
}

HunspellDictionary::~HunspellDictionary() = default;

std::string HunspellDictionary::encode(const QString &word) const {
    if (m_utf8) return word.toUtf8().toStdString();
    for (const QChar c : word)
        if (c.unicode() > 0xFF) return {};
    return word.toLatin1().toStdString();
}

bool HunspellDictionary::isCorrect(const QString &word) {
    const std::string w = encode(word);
    return !w.empty() && m_hunspell->spell(w);
}

QStringList HunspellDictionary::suggestions(const QString &word) {
    const std::string w = encode(word);
    if (w.empty()) return {};
    QStringList out;
    for (const std::string &s : m_hunspell->suggest(w))
        out << (m_utf8 ? QString::fromStdString(s) : QString::fromLatin1(s.data(), qsizetype(s.size())));
    return out;
}

std::shared_future<DictionaryLoad> loadDictionary(const QString &folder, const QString &name) {
    static std::mutex mutex;
    static std::map<QString, std::shared_future<DictionaryLoad>> loads;
    const std::lock_guard guard(mutex);
    const QString id = folder + QLatin1Char('/') + name;
    auto it = loads.find(id);
    if (it == loads.end()) {
        auto load = std::async(std::launch::async, [folder, name] {
            // The library sets up a table shared by all its dictionaries
            // without a lock: two dictionaries made at once on two threads
            // race for it. One is made at a time.
            static std::mutex making;
            DictionaryLoad out;
            try {
                const std::lock_guard one(making);
                out.dictionary = std::make_shared<HunspellDictionary>(folder, name);
            } catch (const MissingDictionary &e) {
                out.missing = true;
                out.problem = QString::fromStdString(e.what());
            } catch (const std::exception &e) {
                out.problem = QString::fromStdString(e.what());
            }
            return out;
        });
        it = loads.emplace(id, load.share()).first;
    }
    return it->second;
}
