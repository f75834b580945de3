// The floor of the large-document benchmark: a bare QScintilla window that
// reads the file, decodes it (UTF-8 as is, a single-byte code page by its
// table), shows it, does the same edits with the editor's own calls, and
// saves the text in its encoding to a temporary file, synced and renamed.
// Usage: large_floor open|edit FILE utf8|cp1251|koi8r
#include "LargeDocument.h"

#include "convert/core/CodePages.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <unordered_map>

namespace {

// The editor holds UTF-8 whatever the file's encoding is: load() converts on the way in, save()
// converts back, and upperCaseAll() works on the UTF-8 buffer directly. load() has to come before
// save(), since it alone sets m_saveTo. The input file is only read; saving goes to m_scratch,
// which is deleted with this object.
class Floor final : public LargeDocumentSubject {
public:
    explicit Floor(QString encoding) : m_encoding(std::move(encoding)) {
        m_editor.setUtf8(true);
        m_editor.resize(704, 420);
        m_editor.show();
    }
    QsciScintilla &editor() override { return m_editor; }

    void load(const QString &path) override {
        m_saveTo = m_scratch.filePath(QStringLiteral("saved.txt"));
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) return;
        QByteArray utf8 = in.readAll();
        // Any name other than "utf8" and "koi8r" is taken as Windows-1251.
        if (m_encoding != QLatin1String("utf8")) {
            const auto &table =
                CodePages::toUnicode(m_encoding == QLatin1String("koi8r") ? CodePage::Koi8R : CodePage::Windows1251);
            QString text(utf8.size(), Qt::Uninitialized);
            // One byte gives one UTF-16 unit, so the sizes match. The uchar cast matters where
            // char is signed: byte 0xC0 would otherwise index the table at -64 instead of 192.
            for (qsizetype i = 0; i < utf8.size(); ++i) text[i] = QChar(table[uchar(utf8[i])]);
            // Frees the raw bytes before the UTF-8 copy is allocated, so that the two don't add up
            // in the peak memory.
            utf8 = QByteArray();
            utf8 = text.toUtf8();
        }
        // The loaded text stays out of the undo history, so undo() can only take back later edits.
        m_editor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
        m_editor.SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()),
                               utf8.constData());
        m_editor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
    }

    void upperCaseAll() override {
        m_editor.SendScintilla(QsciScintilla::SCI_SELECTALL);
        const auto length = m_editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
        const auto *text =
            reinterpret_cast<const char *>(m_editor.SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
        // fromUtf8 copies the text before the replacement below makes the pointer stale. Upper
        // case may differ in length, hence upper.size() there.
        const QByteArray upper = QString::fromUtf8(text, length).toUpper().toUtf8();
        m_editor.SendScintilla(QsciScintilla::SCI_TARGETFROMSELECTION);
        m_editor.SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(upper.size()),
                               upper.constData());
    }

    void undo() override { m_editor.SendScintilla(QsciScintilla::SCI_UNDO); }

    // The text in the file's encoding, written to a temporary file that is
    // synced and renamed over the saved one.
    void save() override {
        const auto length = m_editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
        const auto *text =
            reinterpret_cast<const char *>(m_editor.SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
        QByteArray bytes(text, length);
        if (m_encoding != QLatin1String("utf8")) {
            const auto &table =
                CodePages::toUnicode(m_encoding == QLatin1String("koi8r") ? CodePage::Koi8R : CodePage::Windows1251);
            std::unordered_map<char16_t, char> back;
            // emplace keeps the first entry, so if two bytes share a character the lower byte is
            // written.
            for (int b = 0; b < 256; ++b) back.emplace(table[b], char(b));
            const QString unicode = QString::fromUtf8(bytes);
            bytes = QByteArray(unicode.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < unicode.size(); ++i) {
                const auto it = back.find(unicode[i].unicode());
                bytes[i] = it == back.end() ? '?' : it->second;
            }
        }
        // Kept in the same folder as the target, since rename cannot cross file systems.
        const QString temporary = m_saveTo + QStringLiteral(".tmp");
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return;
        // fsync only covers what the system has received, so QFile's own buffer must be emptied
        // first.
        out.flush();
        ::fsync(out.handle());
        out.close();
        ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_saveTo).constData());
    }

private:
    QTemporaryDir m_scratch;
    QString m_saveTo;
    QString m_encoding;
    QsciScintilla m_editor;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        QTextStream(stderr) << "usage: large_floor open|edit FILE utf8|cp1251|koi8r\n";
        return 2;
    }
    // Declared after the application so that its widget is destroyed first.
    Floor floor(QString::fromLocal8Bit(argv[3]));
    return LargeDocument::run(floor, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
