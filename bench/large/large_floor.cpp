// The floor of the large-document benchmark: a bare QScintilla window that
// reads the file, decodes it (UTF-8 as is, a single-byte code page by its
// table), shows it, and does the same edits with the editor's own calls.
// Usage: large_floor open|edit FILE utf8|cp1251|koi8r
#include "LargeDocument.h"

#include "convert/core/CodePages.h"

#include <QFile>

namespace {

class Floor final : public LargeDocumentSubject {
public:
    explicit Floor(QString encoding) : m_encoding(std::move(encoding)) {
        m_editor.setUtf8(true);
        m_editor.resize(704, 420);
        m_editor.show();
    }
    QsciScintilla &editor() override { return m_editor; }

    void load(const QString &path) override {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) return;
        QByteArray utf8 = in.readAll();
        if (m_encoding != QLatin1String("utf8")) {
            const auto &table =
                CodePages::toUnicode(m_encoding == QLatin1String("koi8r") ? CodePage::Koi8R : CodePage::Windows1251);
            QString text(utf8.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < utf8.size(); ++i) text[i] = QChar(table[uchar(utf8[i])]);
            utf8 = QByteArray();
            utf8 = text.toUtf8();
        }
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
        const QByteArray upper = QString::fromUtf8(text, length).toUpper().toUtf8();
        m_editor.SendScintilla(QsciScintilla::SCI_TARGETFROMSELECTION);
        m_editor.SendScintilla(QsciScintilla::SCI_REPLACETARGET, static_cast<unsigned long>(upper.size()),
                               upper.constData());
    }

    void undo() override { m_editor.SendScintilla(QsciScintilla::SCI_UNDO); }

private:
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
    Floor floor(QString::fromLocal8Bit(argv[3]));
    return LargeDocument::run(floor, QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
