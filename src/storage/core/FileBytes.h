// A document file's bytes in memory while it is decoded. A large file's
// bytes are let go of as the decoder moves past them; with `readAgain` they
// can all be let go of before the text takes its memory, and are then read
// again from the file as the decoder reaches them, so the file is not held
// beside the whole text made of it.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QFile;

class FileBytes {
public:
    explicit FileBytes(bool readAgain = false) : m_readAgain(readAgain) {}
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    ~FileBytes();

    // Reads the whole file; false on a read error (the reason in f).
    bool read(QFile &f);
    QByteArrayView view() const { return m_map ? QByteArrayView(m_map, m_size) : QByteArrayView(m_small); }

    // The bytes before `end` are read no more.
    void release(qsizetype end);
    // No byte is needed until it is read again: with `readAgain`, the bytes
    // in memory go and the view reads the file itself from now on.
    void releaseAll();
    // False when the bytes the view gave may differ from those first read:
    // the file changed (or shrank) after it was read and the view read it
    // again. The caller reads the file anew.
    bool intact() const;

private:
    static constexpr qint64 kLarge = 1 << 20;
    const bool m_readAgain;
    QByteArray m_small; // small files, pipes and systems without page control
    char *m_map = nullptr;
    qsizetype m_size = 0;
    qsizetype m_mapped = 0;
    qsizetype m_released = 0;
    int m_fd = -1;           // the file, while its bytes may be read again
    bool m_fromFile = false; // the view reads the file itself
    bool m_changed = false;  // read again, the file gave other bytes
    QByteArray m_stamp;      // size, time and identity of the file when read

    bool map(qint64 size);
    void unmap();
    QByteArray stampNow() const;
};
