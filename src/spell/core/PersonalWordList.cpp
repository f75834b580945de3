// Reading and extending the personal word list.
#include "PersonalWordList.h"

#include "storage/core/FileAccess.h"
#include "storage/core/FileWriter.h"

#include <QFileInfo>
#include <QStringDecoder>
#include <stdexcept>

// Turns the list file's bytes into words and keeps the copy in memory in step with the file.
// Loading and adding read and parse the file the same way, and the reason that parsing sets
// decides whether its words are taken. A refused load leaves the list not writable, and adding
// then throws before it touches the disk. Adding reads the file afresh, so words loaded earlier
// never overwrite what is there now.
QStringList PersonalWordList::parse(const QByteArray &bytes, QString *reason) {
    if (bytes.contains('\0')) {
        *reason = QStringLiteral("It is not a text file.");
        return {};
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *reason = QStringLiteral("It is not UTF-8 text.");
        return {};
    }
    QStringList words;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QChar(0xFEFF))) line = line.mid(1);
        const bool oneWord = !line.isEmpty() && line.size() <= kMaxWordLength
                             && std::none_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
        if (oneWord) words << line.toString();
    }
    return words;
}

QByteArray PersonalWordList::readBytes() const {
    // No file gives empty bytes, which parse to no words and no reason, so the list stays
    // writable.
    return FileAccess::readRegularFile(m_path, kMaxBytes).value_or(QByteArray());
}

QString PersonalWordList::load() {
    m_words.clear();
    // Stays false when reading throws or parse() refuses the bytes.
    m_writable = false;
    QString reason;
    try {
        const QStringList words = parse(readBytes(), &reason);
        if (reason.isEmpty()) {
            m_words = words;
            m_writable = true;
            return {};
        }
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    return reason;
}

void PersonalWordList::add(const QString &word) {
    if (!m_writable)
        throw std::runtime_error(QStringLiteral("The personal word list \"%1\" was not read and is left as it is.")
                                     .arg(m_path)
                                     .toStdString());
    // Taken before the read and held past the write, so that a word another holder adds is not
    // overwritten.
    const FileAccess::FolderLock lock(QFileInfo(m_path).absolutePath());
    QByteArray bytes = readBytes();
    QString reason;
    const QStringList onDisk = parse(bytes, &reason);
    if (!reason.isEmpty())
        throw std::runtime_error(
            QStringLiteral("The personal word list \"%1\" is left as it is. %2").arg(m_path, reason).toStdString());
    if (!onDisk.contains(word)) {
        // Without this, a last line "one" and a new word "two" would become "onetwo".
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) bytes += '\n';
        bytes += word.toUtf8() + '\n';
        FileWriter::writeWhole(m_path, bytes);
    }
    m_words = onDisk;
    if (!m_words.contains(word)) m_words << word;
}
