// Writes "english.lng" from the built-in texts: every window of the main
// window (the main window, its document window and every dialog that a
// command opens) and every message text that the sources show through the
// main window. Run it again when windows or messages are added:
//   cmake --build build --target english_lng
// Usage: velmora_lnggen SOURCE_DIR OUTPUT_FILE
#include "addons/Translator.h"
#include "addons/core/LanguageFile.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QSet>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

// Commands that end the run, leave the program or choose a language.
const QSet<QString> kNotRun = {
    "actExit", "actClose",        "actCloseAll",     "actCloseCurWin",   "actHomePage",      "actHelp",
    "actLang", "actLoadSettings", "actSaveSettings", "actLoadShortCuts", "actSaveShortCuts",
};

class Collector {
public:
    LanguageFile file;
    QSet<QWidget *> seen;

    void window(QWidget *w) {
        if (seen.contains(w)) return;
        seen.insert(w);
        const QString section = Translator::sectionOf(w);
        Translator::walkBuiltInTexts(w, [&](const QString &key, const QString &text) { file.add(section, key, text); });
    }

    void windowsOf(Tmainfrm &main) {
        window(&main);
        for (QWidget *w : main.findChildren<QWidget *>())
            if ((w->isWindow() && !qobject_cast<QMenu *>(w)) || w->inherits("QMdiSubWindow")) window(w);
    }
};

// A C++ string literal starting at `i` (at its quote): its text, `i` behind it.
QString literalAt(const QString &src, qsizetype &i) {
    QString out;
    for (++i; i < src.size() && src[i] != QLatin1Char('"'); ++i) {
        if (src[i] != QLatin1Char('\\') || i + 1 >= src.size()) {
            out += src[i];
            continue;
        }
        const QChar c = src[++i];
        out += c == QLatin1Char('n') ? QChar(u'\n') : c == QLatin1Char('t') ? QChar(u'\t') : c;
    }
    ++i;
    return out;
}

// A literal that reads as a message: it holds a word, not just a separator.
bool isText(const QString &literal) {
    int letters = 0;
    for (const QChar c : literal) letters += c.isLetter();
    return letters >= 2;
}

// The texts of tr("...") and QStringLiteral("...") (adjacent literals
// joined) in the arguments of each call of showMessage, showError and
// message (the translator's and the dialog seam's), and in the statements
// that make a message or a question first.
QStringList messageTexts(const QString &src) {
    struct Marker {
        const char *text;
        bool statement; // ends at ";" rather than at the closing parenthesis
    };
    static const Marker markers[] = {{"showMessage(", false},      {"showError(", false},
                                     {".message(", false},         {"QString message =", true},
                                     {"QString question =", true}, {"Message(const QString &", true}};
    static const QStringList openers = {"tr(\"", "QStringLiteral(\""};
    QStringList out;
    for (const Marker &marker : markers) {
        const QString m = QLatin1String(marker.text);
        for (qsizetype at = src.indexOf(m); at >= 0; at = src.indexOf(m, at + 1)) {
            int depth = marker.statement ? 0 : 1;
            for (qsizetype i = at + m.size(); i < src.size(); ++i) {
                if (src[i] == QLatin1Char('(')) ++depth;
                if (src[i] == QLatin1Char(')')) --depth;
                if (marker.statement ? src[i] == QLatin1Char(';') && depth <= 0 : depth == 0) break;
                const auto opener = std::find_if(openers.begin(), openers.end(),
                                                 [&](const QString &o) { return src.mid(i, o.size()) == o; });
                if (opener != openers.end()) {
                    ++depth; // the call's own parenthesis, closed after the text
                    i += opener->size() - 1;
                    QString text = literalAt(src, i);
                    while (i < src.size() && src[i].isSpace()) ++i;
                    while (i < src.size() && src[i] == QLatin1Char('"')) {
                        text += literalAt(src, i);
                        while (i < src.size() && src[i].isSpace()) ++i;
                    }
                    if (isText(text)) out << text;
                    --i;
                } else if (src[i] == QLatin1Char('"')) {
                    literalAt(src, i); // a literal that is no message: skipped whole
                    --i;
                }
            }
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_DIR OUTPUT_FILE\n", argv[0]);
        return 2;
    }
    Collector collect;
    {
        MainWindowFixture f;
        f.show();
        f.dialogs().onExec = [&collect](QDialog &d) {
            collect.window(&d);
            return int(QDialog::Rejected);
        };
        collect.windowsOf(f.main());
        for (QAction *a : f.main().actions().actions()) {
            if (kNotRun.contains(a->objectName())) continue;
            if (f.main().documents().isEmpty()) f.main().NewDocumentWindow(QString());
            f.main().actions().execute(a->objectName());
            QCoreApplication::processEvents();
            collect.windowsOf(f.main());
        }
    }
    QStringList messages;
    QDirIterator it(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    QStringList sources;
    while (it.hasNext()) sources << it.next();
    sources.sort(); // the same file from every run
    for (const QString &path : sources) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) messages << messageTexts(QString::fromUtf8(f.readAll()));
    }
    for (const QString &m : messages)
        if (!m.isEmpty()) collect.file.add(QLatin1String(LanguageFile::kMessages), messageKey(m), m);

    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    out.write("; The built-in texts, made by velmora_lnggen: start a new language from a copy of this file.\r\n");
    out.write(collect.file.toBytes());
    return out.error() == QFile::NoError ? 0 : 1;
}
