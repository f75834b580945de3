// Exceptions raised by the search engines: a pattern that does not compile
// and a file that cannot be read or written.
#pragma once

#include <QString>

#include <stdexcept>

namespace Search {

// A regular expression that cannot be compiled. The message is the one shown
// to the user; position() is the 0-based offset in the pattern.
class InvalidPatternError : public std::runtime_error {
public:
    explicit InvalidPatternError(qsizetype position)
        : std::runtime_error(QStringLiteral("Invalid regular expression! Position: %1").arg(position).toStdString()),
          m_position(position) {}
    qsizetype position() const { return m_position; }

private:
    qsizetype m_position;
};

// A file or folder that cannot be read or written. filePath() names it,
// reason() says why (from the operating system), and changedFiles() tells how
// many files a run over several files had already rewritten before it stopped.
class FileAccessError : public std::runtime_error {
public:
    FileAccessError(const QString &filePath, const QString &reason, int changedFiles = 0)
        : std::runtime_error(QStringLiteral("%1: %2").arg(filePath, reason).toStdString()), m_filePath(filePath),
          m_reason(reason), m_changedFiles(changedFiles) {}
    const QString &filePath() const { return m_filePath; }
    const QString &reason() const { return m_reason; }
    int changedFiles() const { return m_changedFiles; }

private:
    QString m_filePath;
    QString m_reason;
    int m_changedFiles;
};

} // namespace Search
