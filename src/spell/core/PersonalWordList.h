// The personal word list: the words "Add to Dictionary" keeps, one a line in
// a UTF-8 file of the program folder ("spelling.dic").
#pragma once

#include <QString>
#include <QStringList>

class PersonalWordList {
public:
    static constexpr auto kFileName = "spelling.dic";
    // A larger file is not read: no one adds this many words by hand.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    // A longer line is no word and is passed over.
    static constexpr int kMaxWordLength = 100;

    explicit PersonalWordList(QString path) : m_path(std::move(path)) {}

    const QString &path() const { return m_path; }
    // Reads the file: no file is an empty list. Returns the empty string, or
    // why the file was not taken (it cannot be read, it is larger than
    // kMaxBytes, it holds NUL bytes or it is not UTF-8 text); the list is
    // then empty and add() leaves the file alone.
    QString load();
    const QStringList &words() const { return m_words; }
    // False after load() refused the file.
    bool writable() const { return m_writable; }

    // Appends the word to the file as it stands on disk (another instance
    // may have added words), under the program folder's lock and through the
    // file writer. A word the file holds already is not added again. Throws
    // FileWriteError when writing fails and std::runtime_error when the
    // file is refused, leaving the file as it was.
    void add(const QString &word);

    // The words of the file's bytes; `reason` is set when they are refused.
    static QStringList parse(const QByteArray &bytes, QString *reason);

private:
    QString m_path;
    QStringList m_words;
    bool m_writable = true;

    QByteArray readBytes() const;
};
