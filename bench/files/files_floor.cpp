// The floor of the file benchmark: a minimal QScintilla program that reads
// the bytes, turns them from Windows-1251 into UTF-8, shows them, and writes
// them back the same way.
// Usage: files_floor FILE OUTPUT   prints load_ms, save_ms and memory.
// FLOOR_NO_UNDO=1 loads with undo collection off, as the editor does, for a
// stricter floor.
#include "common/PaintWatch.h"

#include "convert/core/Cp1251.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>
#include <Qsci/qsciscintilla.h>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: files_floor FILE OUTPUT\n";
        return 2;
    }
    QsciScintilla editor;
    editor.setUtf8(true);
    editor.resize(704, 420);
    editor.show();
    QCoreApplication::processEvents();
    if (qEnvironmentVariableIntValue("FLOOR_NO_UNDO")) editor.SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    PaintWatch watch(editor.viewport());
    const long baseKiB = currentRssKiB();

    QElapsedTimer clock;
    clock.start();
    {
        QFile in(QString::fromLocal8Bit(argv[1]));
        if (!in.open(QIODevice::ReadOnly)) return 1;
        const QByteArray utf8 = Cp1251::decode(in.readAll()).toUtf8();
        editor.SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.constData());
    }
    const bool painted = watch.waitForPaint();
    const qint64 loadMs = clock.elapsed();

    clock.restart();
    {
        const auto length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
        const auto *text = reinterpret_cast<const char *>(editor.SendScintilla(QsciScintilla::SCI_GETCHARACTERPOINTER));
        const QByteArray bytes = Cp1251::encode(QString::fromUtf8(text, length));
        QFile out(QString::fromLocal8Bit(argv[2]));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 1;
    }
    const qint64 saveMs = clock.elapsed();

    QTextStream(stdout) << "load_ms=" << loadMs << " save_ms=" << saveMs << " peak_rss_kib=" << peakRssKiB()
                        << " base_rss_kib=" << baseKiB
                        << " lines=" << editor.SendScintilla(QsciScintilla::SCI_GETLINECOUNT)
                        << " painted=" << (painted ? 1 : 0) << "\n";
    return painted ? 0 : 1;
}
