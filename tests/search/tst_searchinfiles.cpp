// Tests of collecting files by mask and of the text search and replacement
// in files.
#include "convert/core/Cp1251.h"
#include "search/core/SearchErrors.h"
#include "search/core/SearchInFiles.h"
#include "storage/core/FileWriter.h"
#include "support/CodecFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace Search;

namespace {

// Gives an empty array for a file that cannot be opened as well as for an empty one, so compare
// its result only with bytes that are not empty if the file's existence matters.
QByteArray readBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The inode number shows whether a path still names the same file: renaming a new file over the
// old one changes it even when the bytes are equal. It is 0 when stat fails, and stat follows
// symbolic links.
ino_t inodeOf(const QString &path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A temporary folder tree written from (relative path, bytes) pairs.
class Tree {
public:
    // Creates the parent folders too, so tests can name nested paths directly. The local QFile
    // closes on return, which puts the bytes on disk before the caller uses the path. A failure
    // ends the program through qFatal, because QVERIFY returns without a value and does not fit a
    // function that returns a string.
    QString add(const QString &relative, const QByteArray &bytes) {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture file");
        return path;
    }
    QString path(const QString &relative = {}) const {
        return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
    }

private:
    // The folder and what lies in it are removed when the Tree goes out of scope, so a path taken
    // from it is useful only while the Tree lives.
    QTemporaryDir m_dir;
};

// Keeps the order of the list, which the order tests rely on, and drops the random name of the
// temporary folder so that expected paths can be written out.
QStringList relativeTo(const QString &root, const QStringList &paths) {
    QStringList result;
    for (const QString &path : paths) result.append(QDir(root).relativeFilePath(path));
    return result;
}

} // namespace

// The tests go through three layers: collecting paths by mask, matching and replacing in a byte
// array with FileTextMatcher, and running over lists of real files. The file tests build a fresh
// Tree each, so they share no state except the write failure switch of FileWriter, which the test
// using it must turn off again.
class SearchInFilesTest : public QObject {
    Q_OBJECT

private slots:
    void maskMatches_data();
    void maskMatches();
    void collectsFilesBeforeSubfolders();
    void collectLeavesOutLinksToFoldersAndPipes();
    void collectReportsUnlistableNames();
    void collectUnreadableFolderThrows();
    void matcher_data();
    void matcher();
    void searchTextFindsFilesInEachEncoding();
    void eachFileInItsOwnEncoding_data();
    void eachFileInItsOwnEncoding();
    void resultsKeepListOrder();
    void searchStopsAtUnreadableFile();
    void replaceWritesOnlyChangedFiles();
    void replaceKeepsLineBreaksEncodingAndPermissions();
    void replaceKeepsSymbolicLink();
    void failingFileStopsTheRun_data();
    void failingFileStopsTheRun();
    void fileReachedTwiceCountsOnce();
    void progressCancels();
};

void SearchInFilesTest::maskMatches_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    QTest::newRow("extension") << u"*.html"_qs << u"index.html"_qs << true;
    QTest::newRow("other extension") << u"*.htm"_qs << u"index.html"_qs << false;
    // A leading dot gets no special treatment, unlike in a shell, where "*" passes over hidden
    // names.
    QTest::newRow("hidden file") << u"*.html"_qs << u".hidden.html"_qs << true;
    QTest::newRow("question mark") << u"page?.htm"_qs << u"page1.htm"_qs << true;
    QTest::newRow("set") << u"[ab]*.txt"_qs << u"b.txt"_qs << true;
    QTest::newRow("Cyrillic name") << u"*.txt"_qs << u"файл.txt"_qs << true;
    // An empty mask matches nothing; it does not stand for "every file".
    QTest::newRow("empty mask") << QString() << u"a.txt"_qs << false;
}

void SearchInFilesTest::maskMatches() {
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    // The qualifier is needed: inside the class the plain name finds this test slot, which hides
    // the free function.
    QCOMPARE(Search::maskMatches(mask, name), matches);
}

void SearchInFilesTest::collectsFilesBeforeSubfolders() {
    Tree tree;
    // The deepest file is created first, so a result that merely followed the order of creation
    // would fail the checks below.
    tree.add(u"sub/deep/c.htm"_qs, "c");
    tree.add(u"sub/b.htm"_qs, "b");
    tree.add(u"a.htm"_qs, "a");
    tree.add(u"z.htm"_qs, "z");
    tree.add(u"skip.html"_qs, "x");
    // A folder whose own name fits the mask must not be listed; it would make the count five.
    QDir().mkpath(tree.path(u"folder.htm"_qs));

    const FileCollection found = collectFiles(tree.path(), u"*.htm"_qs);
    QStringList names = relativeTo(tree.path(), found.files);
    // The top folder's files, in the file system's order, come first.
    QCOMPARE(names.size(), 4);
    QStringList top = names.mid(0, 2);
    top.sort();
    QCOMPARE(top, (QStringList{u"a.htm"_qs, u"z.htm"_qs}));
    // Below the top the order is fixed, as each folder holds one match: the file directly in "sub"
    // comes before the one in "sub/deep".
    QCOMPARE(names.mid(2), (QStringList{u"sub/b.htm"_qs, u"sub/deep/c.htm"_qs}));
    // The paths keep the folder as the caller gave it in front, so they can be opened without
    // knowing the search root.
    QVERIFY(found.files.first().startsWith(tree.path() + u'/'));

    QVERIFY(collectFiles(tree.path(), u"*.none"_qs).files.isEmpty());
}

void SearchInFilesTest::collectLeavesOutLinksToFoldersAndPipes() {
    Tree tree;
    tree.add(u"real/a.txt"_qs, "a");
    const QString target = tree.add(u"target.txt"_qs, "t");
    // The link points back to the folder that contains it. Following it would list a.txt again as
    // real/loop/a.txt, then as real/loop/loop/a.txt and so on.
    QVERIFY(QFile::link(tree.path(u"real"_qs), tree.path(u"real/loop"_qs)));
    QVERIFY(QFile::link(target, tree.path(u"real/link.txt"_qs)));
    // The pipe's name fits the mask, but opening a pipe for reading waits until somebody writes to
    // it, so listing it could hang a later search.
    QCOMPARE(mkfifo(QFile::encodeName(tree.path(u"real/pipe.txt"_qs)).constData(), 0600), 0);

    QStringList names = relativeTo(tree.path(), collectFiles(tree.path(u"real"_qs), u"*.txt"_qs).files);
    names.sort();
    // A link to a regular file stays in the list under its own name, while its target outside the
    // searched folder does not appear.
    QCOMPARE(names, (QStringList{u"real/a.txt"_qs, u"real/link.txt"_qs}));
}

void SearchInFilesTest::collectReportsUnlistableNames() {
    Tree tree;
    tree.add(u"good.txt"_qs, "g");
    // The byte FF occurs in no UTF-8 sequence, so a QString cannot carry this name to the file and
    // back. That is why the path is put together as bytes and the file is made with fopen instead
    // of Tree::add.
    const QByteArray badName = QFile::encodeName(tree.path()) + "/bad\xff.txt";
    FILE *file = fopen(badName.constData(), "w");
    QVERIFY(file);
    fclose(file);

    const FileCollection found = collectFiles(tree.path(), u"*.txt"_qs);
    // One such name does not stop the collecting: the good file is still listed and the other is
    // counted in skippedNames.
    QCOMPARE(relativeTo(tree.path(), found.files), QStringList{u"good.txt"_qs});
    QCOMPARE(found.skippedNames.size(), 1);
    // QTemporaryDir cannot name this file to remove it.
    QCOMPARE(unlink(badName.constData()), 0);
}

void SearchInFilesTest::collectUnreadableFolderThrows() {
    Tree tree;
    const QString missing = tree.path(u"missing"_qs);
    try {
        collectFiles(missing, u"*"_qs);
        // Reached only if nothing was thrown. QFAIL then records the failure and returns from the
        // test, so the catch block is not entered.
        QFAIL("no exception");
    } catch (const FileAccessError &error) {
        QCOMPARE(error.filePath(), missing);
        QVERIFY(!error.reason().isEmpty());
    }
}

void SearchInFilesTest::matcher_data() {
    QTest::addColumn<QString>("search");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("replacement");
    // A count above 0 is the number of replacements and 0 means not found, with an empty result.
    // The value -1 marks a text that is found but whose replacement cannot be written in the
    // file's encoding.
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("result");

    QTest::newRow("plain") << u"cat"_qs << QByteArray("a cat, a cat") << u"dog"_qs << 2 << QByteArray("a dog, a dog");
    // The scan goes on behind each match: pairs are taken at offsets 0 and 2 and the fifth letter
    // is left over. Two replacements and that letter give "aaa". The inserted text is not searched
    // again.
    QTest::newRow("left to right, no overlap") << u"aa"_qs << QByteArray("aaaaa") << u"a"_qs << 2 << QByteArray("aaa");
    // The first letter fits a hundred times before the whole text does, so a matcher that stops or
    // slips after a partial match fails here.
    QTest::newRow("many near misses") << u"Xa"_qs << QByteArray("Xb").repeated(100) + "Xa" << u"-"_qs << 1
                                      << QByteArray("Xb").repeated(100) + "-";
    QTest::newRow("at both ends") << u"ab"_qs << QByteArray("ab ab") << u"c"_qs << 2 << QByteArray("c c");
    // The break in the search text is CR LF but the file has LF. Only the first "one" is directly
    // followed by a line starting with "two"; "xtwo" must not match, and its breaks stay as they
    // are.
    QTest::newRow("two lines meet LF breaks")
        << u"one\r\ntwo"_qs << QByteArray("one\ntwo\none\nxtwo") << u"1-2"_qs << 1 << QByteArray("1-2\none\nxtwo");
    QTest::newRow("two lines meet CR breaks")
        << u"one\r\ntwo"_qs << QByteArray("one\rtwo") << u"x"_qs << 1 << QByteArray("x");
    // One break in the search text stands for exactly one in the file, so the empty line between
    // the words prevents the match.
    QTest::newRow("lines not adjacent") << u"one\r\ntwo"_qs << QByteArray("one\r\n\r\ntwo") << u"x"_qs << 0
                                        << QByteArray();
    // A match that starts with a break takes the whole break with it: both CR LF and LF vanish and
    // no stray CR remains before a dash.
    QTest::newRow("leading break") << u"\r\nb"_qs << QByteArray("a\r\nb\nb") << u"-"_qs << 2 << QByteArray("a--");
    // CR LF counts as one break, not two. The pairs after "a" and "b" match, while the single CR
    // LF before "d" is left alone; counting its two characters separately would give a third
    // match.
    QTest::newRow("breaks only") << u"\r\n\r\n"_qs << QByteArray("a\r\n\r\nb\n\nc\r\nd") << u" "_qs << 2
                                 << QByteArray("a b c\r\nd");
    // The length is passed because the constructor would otherwise stop at the first NUL and the
    // array would be empty.
    QTest::newRow("bytes after NUL kept")
        << u"x"_qs << QByteArray("\0x\0x", 4) << u"y"_qs << 2 << QByteArray("\0y\0y", 4);
    // Letter case counts: the capitalised word at the start stays and only the second one is
    // replaced.
    QTest::newRow("Windows-1251 text") << u"кот"_qs << Cp1251::encode(u"Кот и кот"_qs) << u"пёс"_qs << 1
                                       << Cp1251::encode(u"Кот и пёс"_qs);
    QTest::newRow("UTF-8 text") << u"кот"_qs << u"Кот и кот"_qs.toUtf8() << u"пёс"_qs << 1 << u"Кот и пёс"_qs.toUtf8();
    QTest::newRow("UTF-8 needle not in Windows-1251 bytes")
        << u"кот"_qs << u"кот"_qs.toUtf8().prepend("x") << u"x"_qs << 1 << QByteArray("xx");
    // One invalid byte at the end does not make the file count as single-byte text, and the byte
    // comes through the replacement unchanged.
    QTest::newRow("UTF-8 but for a stray byte")
        << u"кот"_qs << u"Кот и кот"_qs.toUtf8() + "\xff" << u"пёс"_qs << 1 << u"Кот и пёс"_qs.toUtf8() + "\xff";
    // The snowman does not exist in Windows-1251. If it were encoded as a question mark, the
    // search would wrongly find these bytes.
    QTest::newRow("text with no Windows-1251 form")
        << u"кот☃"_qs << Cp1251::encode(u"кот?"_qs) << u"x"_qs << 0 << QByteArray();
    // A page that declares its code page is matched and written in it, the
    // replacement of an ASCII search text too.
    const auto page = [](const char *charset, const char *body, const char *as) {
        // The page's declared charset and the encoding its bytes are really in are separate
        // arguments, so a row can also build a page whose declaration is false.
        return CodecFixtures::fromUtf8(
            QString::fromUtf8("<meta charset=\"%1\"><p>%2</p>\n").arg(charset, QString::fromUtf8(body)), as);
    };
    QTest::newRow("declared ISO 8859-5, ASCII search") << u"cat"_qs << page("iso-8859-5", "cat", "ISO-8859-5")
                                                       << u"кот"_qs << 1 << page("iso-8859-5", "кот", "ISO-8859-5");
    // The word itself can be found in this page, but the replacement has no form in Mac Cyrillic,
    // hence -1: contains is true and replaced throws.
    QTest::newRow("declared Mac Cyrillic, letter it lacks")
        << u"кот"_qs << page("x-mac-cyrillic", "кот", "MACCYRILLIC") << u"☃"_qs << -1 << QByteArray();
    // UTF-16 behind a mark: "A" is also the low byte of "с" (U+0441).
    const auto wide = [](const char *text, const char *as, const char *mark) {
        // The mark goes in front as raw bytes, since the conversion gets only the text. It holds
        // no NUL, so the constructor that reads up to a NUL takes all of it.
        return QByteArray(mark) + CodecFixtures::fromUtf8(QString::fromUtf8(text), as);
    };
    // In little-endian order "A" is 41 00 and "с" is 41 04. Looking for the byte 41 alone would
    // also hit the first letter of the line, so the count of 1 shows that whole units are
    // compared.
    QTest::newRow("UTF-16 LE") << u"A"_qs << wide("сказал: A\r\n", "UTF-16LE", "\xFF\xFE") << u"Бб"_qs << 1
                               << wide("сказал: Бб\r\n", "UTF-16LE", "\xFF\xFE");
    // The break in the search text must meet a UTF-16 line feed, here 00 0A. Only the first "a" is
    // followed by a break and "б"; the second is followed by "в" and keeps its break.
    QTest::newRow("UTF-16 BE, two lines") << u"a\r\nб"_qs << wide("a\nбa\nв", "UTF-16BE", "\xFE\xFF") << u"ж"_qs << 1
                                          << wide("жa\nв", "UTF-16BE", "\xFE\xFF");
    // The unit D800 is half of a pair and stands alone, so decoding the whole file and encoding it
    // again could lose it. Expected is the same unit, with one two-byte letter becoming two, so 8
    // bytes grow to 10. The literals are split because a hex escape would otherwise swallow a
    // following "a" or "b" as another digit.
    QTest::newRow("UTF-16 LE, unpaired surrogate kept") << u"b"_qs
                                                        << QByteArray("\xFF\xFE"
                                                                      "a\0\x00\xD8"
                                                                      "b\0",
                                                                      8)
                                                        << u"cd"_qs << 1
                                                        << QByteArray("\xFF\xFE"
                                                                      "a\0\x00\xD8"
                                                                      "c\0d\0",
                                                                      10);
    // The bytes win over the declaration: valid UTF-8 is matched and written as UTF-8 although the
    // page names KOI8-R.
    QTest::newRow("declared KOI8-R but UTF-8")
        << u"ёж"_qs << page("koi8-r", "ёж", "UTF-8") << u"ЁЖ"_qs << 1 << page("koi8-r", "ЁЖ", "UTF-8");
}

void SearchInFilesTest::matcher() {
    QFETCH(QString, search);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, replacement);
    QFETCH(int, count);
    QFETCH(QByteArray, result);

    const FileTextMatcher matcher(search);
    // A count of -1 also expects true here: the text is present and only writing the replacement
    // fails.
    QCOMPARE(matcher.contains(bytes), count != 0);
    // Starts at a value no row expects from a successful call, so the last check also fails if
    // replaced leaves the count unset, even in the rows expecting 0.
    int replaced = -1;
    if (count < 0) { // found, but the replacement has no form in the file's encoding
        QVERIFY_THROWS_EXCEPTION(FileAccessError, matcher.replaced(bytes, replacement, u"file"_qs, replaced));
        return;
    }
    // When nothing matches, the rows expect an empty array and not a copy of the input. A caller
    // therefore has to look at the count before writing the result anywhere.
    QCOMPARE(matcher.replaced(bytes, replacement, u"file"_qs, replaced), result);
    QCOMPARE(replaced, count);
}

void SearchInFilesTest::searchTextFindsFilesInEachEncoding() {
    Tree tree;
    const QString cp1251 = tree.add(u"a.txt"_qs, Cp1251::encode(u"Привет\r\nмир"_qs));
    const QString utf8 = tree.add(u"b.txt"_qs, u"Привет\nмир"_qs.toUtf8());
    const QString other = tree.add(u"c.txt"_qs, u"мир\r\nПривет"_qs.toUtf8());
    // The first path is listed twice on purpose, and the third file holds the same two lines in
    // reverse order, so it must not match.
    const QStringList files{cp1251, utf8, other, cp1251};

    const TextSearchResult found = searchTextInFiles(files, u"Привет\r\nмир"_qs);
    // The search reports list entries, not distinct files: the repeated path comes back at both of
    // its places.
    QCOMPARE(found.foundFiles, (QStringList{cp1251, utf8, cp1251}));
    QVERIFY(!found.cancelled);
    // An empty search text finds nothing, though it could be said to occur in every file.
    QVERIFY(searchTextInFiles(files, QString()).foundFiles.isEmpty());
    // The files write the word with a capital letter, so the lower-case form finds none of them.
    QVERIFY(searchTextInFiles(files, u"привет"_qs).foundFiles.isEmpty());
}

void SearchInFilesTest::eachFileInItsOwnEncoding_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("count");

    // "Привет" replaced by "Здравствуй"; the bytes made with iconv (and sed
    // for the replacement) from the UTF-8 text.
    QTest::newRow("declared UTF-8, a stray byte kept")
        << QByteArray::fromHex(
               "3c6d65746120636861727365743d227574662d38223e3c703ed09fd180d0b8d0b2d0b5d1822c20d0bcd0b8d18"
               "02e20d09fd180d0b8d0b2d0b5d182213c2f703eff")
        << QByteArray::fromHex(
               "3c6d65746120636861727365743d227574662d38223e3c703ed097d0b4d180d0b0d0b2d181d182d0b2d183d0b"
               "92c20d0bcd0b8d1802e20d097d0b4d180d0b0d0b2d181d182d0b2d183d0b9213c2f703eff")
        << 2;
    QTest::newRow("declared Windows-1251")
        << QByteArray::fromHex(
               "3c6d65746120636861727365743d2277696e646f77732d31323531223e3c703ecff0e8e2e5f22c20ece8f02e2"
               "0cff0e8e2e5f2213c2f703e")
        << QByteArray::fromHex(
               "3c6d65746120636861727365743d2277696e646f77732d31323531223e3c703ec7e4f0e0e2f1f2e2f3e92c20e"
               "ce8f02e20c7e4f0e0e2f1f2e2f3e9213c2f703e")
        << 2;
    QTest::newRow("declared KOI8-R, http-equiv form")
        << QByteArray::fromHex(
               "3c6d65746120687474702d65717569763d22436f6e74656e742d547970652220636f6e74656e743d227465787"
               "42f68746d6c3b20636861727365743d6b6f69382d72223e3c703ef0d2c9d7c5d42c20cdc9d22e20f0d2c9d7c5"
               "d4213c2f703e")
        << QByteArray::fromHex(
               "3c6d65746120687474702d65717569763d22436f6e74656e742d547970652220636f6e74656e743d227465787"
               "42f68746d6c3b20636861727365743d6b6f69382d72223e3c703efac4d2c1d7d3d4d7d5ca2c20cdc9d22e20fa"
               "c4d2c1d7d3d4d7d5ca213c2f703e")
        << 2;
    // Opening reads these bytes as other letters, so they hold no "Привет".
    const QByteArray koi8Head = "<meta charset=\"koi8-r\">";
    // Before and after are the same bytes and the count is 0, so the file must come through
    // untouched.
    QTest::newRow("declared KOI8-R holding Windows-1251 bytes")
        << koi8Head + QByteArray::fromHex("cff0e8e2e5f2") << koi8Head + QByteArray::fromHex("cff0e8e2e5f2") << 0;
    QTest::newRow("KOI8-R that opening repairs")
        << QByteArray::fromHex(
               "f0d2c9d7c5d42120f3c5c7cfc4ced120c8cfd2cfdbc1d120d0cfc7cfc4c12c20c920cdd920d0cfcac4a3cd20c"
               "7d5ccd1d4d820d720d0c1d2cb2e")
        << QByteArray::fromHex(
               "fac4d2c1d7d3d4d7d5ca2120f3c5c7cfc4ced120c8cfd2cfdbc1d120d0cfc7cfc4c12c20c920cdd920d0cfcac"
               "4a3cd20c7d5ccd1d4d820d720d0c1d2cb2e")
        << 1;
    QTest::newRow("UTF-16 LE with mark")
        << QByteArray::fromHex("fffe1f04400438043204350442042c0020003c04380440042e000d000a001f0440043804320435044204210"
                               "00d000a00")
        << QByteArray::fromHex("fffe17043404400430043204410442043204430439042c0020003c04380440042e000d000a001704340440"
                               "04300432044104420432044304390421000d000a00")
        << 2;
    QTest::newRow("UTF-8 with a stray byte")
        << QByteArray::fromHex("d09fd180d0b8d0b2d0b5d1822c20d0bcd0b8d1802e20d09fd180d0b8d0b2d0b5d18221ff0a")
        << QByteArray::fromHex("d097d0b4d180d0b0d0b2d181d182d0b2d183d0b92c20d0bcd0b8d1802e20d097d0b4d180d0b0d0b2d181d18"
                               "2d0b2d183d0b921ff0a")
        << 2;
    QTest::newRow("binary, every other byte kept")
        << QByteArray::fromHex("00010200cff0e8e2e5f200ff000010")
        << QByteArray::fromHex("00010200c7e4f0e0e2f1f2e2f3e900ff000010") << 1;
}

void SearchInFilesTest::eachFileInItsOwnEncoding() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, count);

    Tree tree;
    const QString path = tree.add(u"page.html"_qs, before);
    // The search names a file once however often it holds the text, so a count of 2 still means
    // one found file.
    QCOMPARE(searchTextInFiles({path}, u"Привет"_qs).foundFiles.size(), count > 0 ? 1 : 0);
    const FileReplaceResult result = replaceTextInFiles({path}, u"Привет"_qs, u"Здравствуй"_qs);
    QCOMPARE(result.replacements, count);
    // The whole file is compared, not just the replaced words, so any change to the declaration,
    // the mark or the other bytes shows.
    QCOMPARE(readBytes(path).toHex(), after.toHex());
}

void SearchInFilesTest::resultsKeepListOrder() {
    // Nested folders; the first files are large, so that later ones are done
    // first on other threads.
    Tree tree;
    // Twelve bytes repeated 200000 times make 2400000 bytes, against a handful in the short files.
    const QByteArray filler = QByteArray("lorem ipsum ").repeated(200000);
    QStringList holding;
    for (int folder = 0; folder < 4; ++folder) {
        for (int file = 0; file < 12; ++file) {
            // Folder 2 and file 5 give "d0/2/f5.txt": two parent folders, each with two
            // subfolders, and twelve files in each of those.
            const QString name = u"d%1/%2/f%3.txt"_qs.arg(folder % 2).arg(folder).arg(file);
            // In each folder one file in three holds the word, so 16 of the 48 do, and which ones
            // shifts from folder to folder.
            const bool holds = (folder + file) % 3 == 0;
            QByteArray bytes = file < 2 ? filler : QByteArray("short ");
            bytes += holds ? u"и кот"_qs.toUtf8() : QByteArray("no");
            holding.append(tree.add(name, bytes));
            // The file has to be written either way; only its path is taken back out of the list
            // of expected hits.
            if (!holds) holding.removeLast();
        }
    }
    tree.add(u"top.txt"_qs, filler + u"кот"_qs.toUtf8());
    const QStringList files = collectFiles(tree.path(), u"*.txt"_qs).files;
    // Four folders of twelve files and the one at the top.
    QCOMPARE(files.size(), 49);
    // Depth first: what lies under a folder stands together, its own files first.
    QMap<QString, QList<qsizetype>> under, directly;
    const QStringList names = relativeTo(tree.path(), files);
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QStringList parts = names.at(i).split(u'/');
        // Each file's position is noted under every folder above it: "d0/2/f5.txt" counts for the
        // root (the empty key), "d0" and "d0/2".
        for (qsizetype depth = 0; depth < parts.size(); ++depth) under[parts.mid(0, depth).join(u'/')].append(i);
        // Here the position is noted only under the folder that directly holds the file.
        directly[parts.mid(0, parts.size() - 1).join(u'/')].append(i);
    }
    for (auto it = under.cbegin(); it != under.cend(); ++it) {
        const QList<qsizetype> &at = it.value();
        // Positions were appended in rising order, so a folder's files stand together exactly when
        // last minus first plus one equals their number. Positions 3, 4 and 5 pass; 3, 4 and 6
        // would span four places for three files.
        QCOMPARE(at.last() - at.first() + 1, at.size());
        const QList<qsizetype> own = directly.value(it.key());
        // A folder's own files must be the first of its block. For d0 and d1, which hold only
        // subfolders, both sides are empty.
        QCOMPARE(at.mid(0, own.size()), own);
    }
    // The root, d0, d1 and the four folders below them; this guards against the loop above passing
    // over an incomplete map.
    QCOMPARE(under.size(), 7);

    // The file at the top is the only one directly in the root, so it comes first, and it holds
    // the word too. It is not in the list of holding files, so it is put in by hand.
    QStringList expected{files.first()};
    for (const QString &file : files) {
        if (holding.contains(file)) expected.append(file);
    }
    QCOMPARE(searchTextInFiles(files, u"кот"_qs).foundFiles, expected);
    QList<qsizetype> told;
    const FileReplaceResult result =
        replaceTextInFiles(files, u"кот"_qs, u"пёс"_qs, [&](qsizetype done, qsizetype, const QString &) {
            // The list is filled without a lock, so the test depends on progress calls never
            // overlapping, even if the work is spread over threads.
            told.append(done);
            return true;
        });
    QCOMPARE(result.changedFiles, expected.size());
    QCOMPARE(told.size(), files.size());
    // There is one call per file and the number done never goes back, whatever order the files are
    // finished in.
    QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
    QCOMPARE(searchTextInFiles(files, u"пёс"_qs).foundFiles, expected);
}

void SearchInFilesTest::searchStopsAtUnreadableFile() {
    Tree tree;
    const QString good = tree.add(u"a.txt"_qs, "x");
    // Two kinds of entry that cannot be read as a file: a path that does not exist and the folder
    // itself. The bad entry is last in both lists, which the path check in the catch block uses.
    const QStringList entries[] = {{good, tree.path(u"gone.txt"_qs)}, {good, tree.path()}};
    for (const QStringList &files : entries) {
        try {
            searchTextInFiles(files, u"x"_qs);
            QFAIL("no exception");
        } catch (const FileAccessError &error) {
            QCOMPARE(error.filePath(), files.last());
            QVERIFY(!error.reason().isEmpty());
        }
    }
}

void SearchInFilesTest::replaceWritesOnlyChangedFiles() {
    Tree tree;
    const QString with = tree.add(u"with.txt"_qs, "old old");
    const QString without = tree.add(u"without.txt"_qs, "nothing\r\nhere\n");
    // Taken before the run, so that the later comparison can tell a file left alone from one
    // rewritten with equal bytes.
    const ino_t untouched = inodeOf(without);

    const FileReplaceResult result = replaceTextInFiles({with, without}, u"old"_qs, u"n\r\ne\nw"_qs);
    QCOMPARE(result.changedFiles, 1);
    QCOMPARE(result.replacements, 2);
    // A two-line replacement goes in as one line.
    QCOMPARE(readBytes(with), QByteArray("new new"));
    QCOMPARE(inodeOf(without), untouched);
    QCOMPARE(readBytes(without), QByteArray("nothing\r\nhere\n"));

    // An empty search text changes no file.
    QCOMPARE(replaceTextInFiles({with, without}, QString(), u"x"_qs).changedFiles, 0);
    // With an empty search text even the write itself is skipped, not just any change of content.
    QCOMPARE(inodeOf(without), untouched);
    QCOMPARE(QDir(tree.path()).entryList(QDir::Files).size(), 2);
}

void SearchInFilesTest::replaceKeepsLineBreaksEncodingAndPermissions() {
    Tree tree;
    // The search text covers the first two lines and the break between them, so that break goes
    // with the match. The second break and the last line stay, which gives two lines in the
    // expected result.
    const QString cp1251 = tree.add(u"a.sh"_qs, Cp1251::encode(u"эхо\nстрока\nэхо\n"_qs));
    const QString utf8 = tree.add(u"b.txt"_qs, u"эхо\rстрока\r"_qs.toUtf8());
    // The rights are unusual on purpose: a script that only its owner may read, write and run. A
    // newly created file would normally get other rights, so they have to be carried over.
    QVERIFY(QFile::setPermissions(cp1251, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const FileReplaceResult result = replaceTextInFiles({cp1251, utf8}, u"эхо\r\nстрока"_qs, u"ЭХО"_qs);
    QCOMPARE(result.changedFiles, 2);
    QCOMPARE(readBytes(cp1251), Cp1251::encode(u"ЭХО\nэхо\n"_qs));
    QCOMPARE(readBytes(utf8), u"ЭХО\r"_qs.toUtf8());
    // Qt reports the rights of the current user as User flags beside the Owner flags, so both sets
    // are expected. The comparison is exact and also fails if group or others gain a right.
    QCOMPARE(QFile::permissions(cp1251), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
                                             | QFile::WriteUser | QFile::ExeUser);
}

void SearchInFilesTest::replaceKeepsSymbolicLink() {
    Tree tree;
    const QString target = tree.add(u"target.txt"_qs, "abc");
    const QString link = tree.path(u"link.txt"_qs);
    QVERIFY(QFile::link(target, link));
    // The run is given the link, not the target. The new bytes must arrive in the target while the
    // link remains a link; renaming a new file over the link's path would replace the link itself.
    QCOMPARE(replaceTextInFiles({link}, u"b"_qs, u"B"_qs).changedFiles, 1);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(target), QByteArray("aBc"));
}

void SearchInFilesTest::failingFileStopsTheRun_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("code page cannot hold the replacement") << u"single"_qs << QString();
    QTest::newRow("a folder where a file is listed") << u"folder"_qs << QString();
    QTest::newRow("disk full") << u"large"_qs << u"No space left on device"_qs;
}

// The files before the failing one keep their new content; the failing one
// and every one after it keep the old; no temporary file is left behind.
void SearchInFilesTest::failingFileStopsTheRun() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    Tree tree;
    // Pure ASCII is single-byte text too: the UTF-8 files are so by their ё.
    const QString first = tree.add(u"1.txt"_qs, u"abc ё"_qs.toUtf8());
    QString failing;
    QByteArray failingBytes;
    if (kind == u"folder"_qs) {
        failing = tree.path(u"2.txt"_qs);
        QVERIFY(QDir().mkpath(failing));
    } else {
        // The single-byte file can hold "ж" but not the snowman, so encoding the replacement
        // fails. The large one has 400 bytes of ASCII and two for "ё", which is over the write
        // limit even before the replacement makes it longer.
        failingBytes =
            kind == u"single"_qs ? Cp1251::encode(u"abc ж"_qs) : QByteArray("abc ").repeated(100) + u"ё"_qs.toUtf8();
        failing = tree.add(u"2.txt"_qs, failingBytes);
    }
    const QByteArray lastBytes = u"ёabc"_qs.toUtf8();
    const QString last = tree.add(u"3.txt"_qs, lastBytes);
    // A disk that takes no file of more than 100 bytes.
    FileWriter::failWritesForTesting(ENOSPC, 100);
    // The write limit is lifted directly after this call and before any check, because a failing
    // check returns from the test and would leave the limit on for the tests that follow. The
    // first file needs only 8 bytes after the replacement, so it passes in all three cases.
    const FileReplaceResult result = replaceTextInFiles({first, failing, last}, u"b"_qs, u"☃"_qs);
    FileWriter::failWritesForTesting(0, -1);

    QCOMPARE(result.changedFiles, 1);
    QCOMPARE(result.replacements, 1);
    QCOMPARE(readBytes(first), u"a☃c ё"_qs.toUtf8());
    // Empty bytes mark the folder case, where there is no content to compare.
    if (!failingBytes.isEmpty()) QCOMPARE(readBytes(failing), failingBytes);
    QCOMPARE(readBytes(last), lastBytes);
    QCOMPARE(result.failures.size(), 1);
    // The index counts from 0, so 1 is the second entry. A replacement run hands back its failure
    // in the result together with the counts reached so far, while a search throws.
    QCOMPARE(result.failures.first().index, 1);
    QCOMPARE(result.failures.first().path, failing);
    QVERIFY(!result.failures.first().reason.isEmpty());
    // The exact wording is checked only for the simulated full disk; the other rows ask just for
    // some reason.
    if (!reason.isEmpty()) QCOMPARE(result.failures.first().reason, reason);
    // Hidden names are included, so a leftover temporary file starting with a dot would be counted
    // too. In the folder case the second entry is no file, which leaves two.
    QCOMPARE(QDir(tree.path()).entryList(QDir::Files | QDir::Hidden).size(), failingBytes.isEmpty() ? 2 : 3);
}

void SearchInFilesTest::fileReachedTwiceCountsOnce() {
    Tree tree;
    const QString target = tree.add(u"target.txt"_qs, "a-a");
    const QString link = tree.path(u"link.txt"_qs);
    const QString hard = tree.path(u"hard.txt"_qs);
    QVERIFY(QFile::link(target, link));
    // A hard link is an equal second name for the file, with no target to resolve, so comparing
    // resolved paths cannot show that both are the same file.
    QCOMPARE(::link(QFile::encodeName(target).constData(), QFile::encodeName(hard).constData()), 0);
    const QString other = tree.add(u"other.txt"_qs, "a");
    // The link leads back to the tree's own folder, so the target can also be reached through a
    // path whose last part is no link.
    QVERIFY(QFile::link(tree.path(), tree.path(u"folder"_qs)));
    const QString throughFolder = tree.path(u"folder/target.txt"_qs);
    // Five of the six entries lead to the target: the symbolic link, its own path twice, the hard
    // link and the path through the linked folder.
    const QStringList files{link, target, other, hard, throughFolder, target};

    // A search names each listed name that holds the text.
    QCOMPARE(searchTextInFiles(files, u"a"_qs).foundFiles, files);
    // The replacement holds the search text: a second visit would double it again.
    const FileReplaceResult result = replaceTextInFiles(files, u"a"_qs, u"aa"_qs);
    QCOMPARE(result.changedFiles, 2);
    // Two replacements in "a-a" and one in the other file. Each file is counted once, under
    // whichever of its names comes first in the list.
    QCOMPARE(result.replacements, 3);
    QVERIFY(result.failures.isEmpty());
    QCOMPARE(readBytes(target), QByteArray("aa-aa"));
    QCOMPARE(readBytes(other), QByteArray("aa"));
    QVERIFY(QFileInfo(link).isSymLink());
}

void SearchInFilesTest::progressCancels() {
    Tree tree;
    const QStringList files{tree.add(u"1.txt"_qs, "x"), tree.add(u"2.txt"_qs, "x"), tree.add(u"3.txt"_qs, "x")};
    QList<qsizetype> seen;
    const FileProgress stopAtSecond = [&](qsizetype done, qsizetype total, const QString &) {
        seen.append(done);
        // True lets the run go on. The call with 0 done permits the first file and the call with 1
        // done stops before the second.
        return done < 1 && total == 3;
    };
    const FileReplaceResult result = replaceTextInFiles(files, u"x"_qs, u"y"_qs, stopAtSecond);
    QVERIFY(result.cancelled);
    QCOMPARE(result.changedFiles, 1);
    // Progress is told before a file is handled, with the number already done, and after a refusal
    // it is not called again; otherwise a 2 would follow.
    QCOMPARE(seen, (QList<qsizetype>{0, 1}));
    QCOMPARE(readBytes(files.at(1)), QByteArray("x"));

    const TextSearchResult search =
        searchTextInFiles(files, u"x"_qs, [](qsizetype, qsizetype, const QString &) { return false; });
    QVERIFY(search.cancelled);
    // The refusal comes at the very first call, so no file is looked at, although two of the three
    // still hold the text.
    QVERIFY(search.foundFiles.isEmpty());
}

QTEST_GUILESS_MAIN(SearchInFilesTest)
#include "tst_searchinfiles.moc"
