/*
 * Lays out unsaved text as self-checking files and finds such files again after a run has ended.
 * format puts the text's length and SHA-256 in a header before the text, and readText gives the
 * text back when both still match. A Session supplies a run's file names and its lock, and
 * leftOver tries those locks to pass over the copies of live runs. So hold belongs before a
 * session's first copy and release after its last.
 */
#include "RecoveryCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUuid>

namespace RecoveryCopy {

namespace {

const QByteArray kMagic = "Velmora recovery copy 1\n";
// A header whose closing blank line lies beyond these first bytes is not recognised.
constexpr qsizetype kMaxHeader = 64 * 1024;

QByteArray checksum(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A header value on one line: line breaks in it would end the line early.
QByteArray field(const char *key, const QString &value) {
    QString v = value;
    // Backslashes are doubled first; done later, this would also double the ones that stand for
    // line breaks.
    v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    v.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    return QByteArray(key) + ": " + v.toUtf8() + '\n';
}

// Undoes field's escaping in one pass from left to right. Separate replacements would misread an
// escaped backslash followed by "n" as a line break. A single backslash at the end is kept.
QString unescape(const QString &v) {
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != QLatin1Char('\\') || i + 1 == v.size()) {
            out += v[i];
            continue;
        }
        const QChar next = v[++i];
        out += next == QLatin1Char('n') ? QChar(u'\n') : next == QLatin1Char('r') ? QChar(u'\r') : next;
    }
    return out;
}

// The -1 and the empty sum stand for lines not seen yet, which parseHeader tests at its end.
struct Parsed {
    Header header;
    qint64 length = -1;
    QByteArray sum;
    qsizetype bodyStart = 0;
};

// The header of a copy from its first bytes; nothing when it is not one.
std::optional<Parsed> parseHeader(const QByteArray &head) {
    if (!head.startsWith(kMagic)) return std::nullopt;
    // Starts at the magic line's own LF, so a blank line directly after it is found too.
    const qsizetype end = head.indexOf("\n\n", kMagic.size() - 1);
    if (end < 0) return std::nullopt;
    Parsed p;
    p.bodyStart = end + 2;
    const QByteArray block = head.mid(kMagic.size(), end + 1 - kMagic.size());
    for (const QByteArray &line : block.split('\n')) {
        const qsizetype colon = line.indexOf(": ");
        if (colon < 0) continue;
        const QByteArray key = line.left(colon);
        const QString value = unescape(QString::fromUtf8(line.mid(colon + 2)));
        if (key == "Id")
            p.header.id = value;
        else if (key == "Path")
            p.header.path = value;
        else if (key == "Name")
            p.header.name = value;
        else if (key == "Written")
            p.header.written = QDateTime::fromString(value, Qt::ISODate);
        else if (key == "Length")
            p.length = value.toLongLong();
        else if (key == "Sha256")
            p.sum = value.toLatin1();
    }
    // Path, name and time may be missing, but without an id, length or checksum the copy could not
    // be matched or checked.
    if (p.header.id.isEmpty() || p.length < 0 || p.sum.isEmpty()) return std::nullopt;
    return p;
}

// Leaves the file open, since readText goes on to seek in it.
std::optional<Parsed> readHeader(QFile &file) {
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return parseHeader(file.read(kMaxHeader));
}

// The session of a copy's file name ("<session>-<n>.rec").
QString sessionOf(const QString &fileName) { return fileName.section(QLatin1Char('-'), 0, -2); }

QString lockOf(const QString &folder, const QString &session) {
    return folder + QLatin1Char('/') + session + QLatin1String(".lock");
}

// Whether another running program holds the session. A lock left by a
// program that ended (or was killed) is stale and gives way.
bool sessionRunning(const QString &folder, const QString &session) {
    QLockFile lock(lockOf(folder, session));
    // With 0 a lock does not go stale by age, so a program that has run for hours still counts as
    // running.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        lock.unlock(); // removes the stale lock file as well
        return false;
    }
    // Other failures, such as a folder without write permission, do not count as a running
    // session, so its copies are still listed.
    return lock.error() == QLockFile::LockFailedError;
}

} // namespace

QByteArray format(const Header &header, const QString &textWithLf) {
    const QByteArray body = textWithLf.toUtf8();
    QByteArray out = kMagic;
    out += field("Id", header.id);
    out += field("Path", header.path);
    out += field("Name", header.name);
    out += field("Written", header.written.toUTC().toString(Qt::ISODate));
    // The length counts UTF-8 bytes, not characters: a text of one "é" has length 2.
    out += "Length: " + QByteArray::number(body.size()) + '\n';
    out += "Sha256: " + checksum(body) + '\n';
    out += '\n';
    out += body;
    return out;
}

QList<Found> leftOver(const QString &folder) {
    QList<Found> found;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.rec")}, QDir::Files, QDir::Name);
    // Remembers the answer for each session, so its lock is tried once however many copies it has.
    QHash<QString, bool> running;
    for (const QFileInfo &info : files) {
        const QString session = sessionOf(info.fileName());
        if (!running.contains(session)) running.insert(session, sessionRunning(folder, session));
        if (running.value(session)) continue;
        Found f;
        f.file = info.absoluteFilePath();
        QFile file(f.file);
        const auto parsed = readHeader(file);
        // format's header names its own file, so the id must equal the file name without ".rec".
        if (!parsed || parsed->header.id != info.completeBaseName()) {
            // Not a copy, or one renamed from another document's.
            f.header.id = info.completeBaseName();
            f.problem = Problem::Damaged;
        } else {
            f.header = parsed->header;
            // Tested before readText, which returns nothing for a large file as well and would
            // make it look damaged.
            if (info.size() > kMaxBytes)
                f.problem = Problem::TooLarge;
            else if (!readText(f.file))
                f.problem = Problem::Damaged; // truncated or changed since it was written
        }
        found << f;
    }
    return found;
}

std::optional<QString> readText(const QString &path) {
    QFile file(path);
    if (QFileInfo(path).size() > kMaxBytes) return std::nullopt;
    const auto parsed = readHeader(file);
    if (!parsed || !file.seek(parsed->bodyStart)) return std::nullopt;
    // Bounds the reading even if the file has grown since its size was tested.
    const QByteArray body = file.read(kMaxBytes + 1);
    if (body.size() != parsed->length || checksum(body) != parsed->sum) return std::nullopt;
    return QString::fromUtf8(body);
}

Session::Session(const QString &folder) : m_folder(folder) {
    // The Id128 form has no "-", which keeps sessionOf's cut at the last "-" right.
    m_id = QUuid::createUuid().toString(QUuid::Id128).left(16);
    // This only sets up the lock object; the lock file appears in hold.
    m_lock = std::make_unique<QLockFile>(lockOf(folder, m_id));
    m_lock->setStaleLockTime(0);
}

void Session::hold() {
    if (m_lock->isLocked()) return;
    QDir().mkpath(m_folder);
    m_lock->tryLock(0); // a folder that takes no lock still keeps copies
}

void Session::release() {
    if (m_lock->isLocked()) m_lock->unlock();
}

// Defined here, where QLockFile is a complete type, as the unique_ptr needs to delete it. Deleting
// it also gives up a lock still held.
Session::~Session() = default;

QString Session::fileOf(int n) const {
    return m_folder + QLatin1Char('/') + m_id + QLatin1Char('-') + QString::number(n) + QLatin1String(".rec");
}

} // namespace RecoveryCopy
