// Transliteration both ways and the keyboard-layout repair.
#include "convert/core/Translit.h"

#include <QTest>

#include <functional>

using TranslitFunction = std::function<QString(QStringView)>;
// Makes the function type usable as a test-data column, so one test body covers all five
// conversions.
Q_DECLARE_METATYPE(TranslitFunction)

class TestTranslit : public QObject {
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void layoutRoundTrip();
};

void TestTranslit::conversions_data() {
    QTest::addColumn<TranslitFunction>("convert");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const TranslitFunction tr = Translit::translit;
    const TranslitFunction detr = Translit::detranslit;
    const TranslitFunction rusLat = Translit::russianToLatin;
    const TranslitFunction latRus = Translit::latinToRussian;
    const TranslitFunction convert = Translit::convertLayout;

    // Щ and Ч share "Ch", and Э shares "E" with Е, so the Latin text does not always lead back to
    // the original.
    QTest::newRow("translit: shared strings") << tr << u"Щука и ёж"_qs << u"Chuka i yozh"_qs;
    QTest::newRow("translit: capital Х is X") << tr << u"Хлеб хлеб"_qs << u"Xleb hleb"_qs;
    QTest::newRow("translit: signs and э") << tr << u"объём Эхо ЪЬ"_qs << u"ob'yom Eho ''"_qs;
    QTest::newRow("translit: others pass") << tr << u"ў 12\r\nabc €😀"_qs << u"ў 12\r\nabc €😀"_qs;
    QTest::newRow("translit: whole alphabet")
        << tr << u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_qs << u"abvgdeyozhziyklmnoprstufhcchshch'y'eyuya"_qs;

    // "Ch" comes back as Ч, never as Щ: of the letters that share a string, the first in the table
    // is taken.
    QTest::newRow("detranslit: first row wins") << detr << u"Chuka i yozh"_qs << u"Чука и ёж"_qs;
    // "sh" is matched first and gives ш; the two letters left over are then read singly, each as
    // х.
    QTest::newRow("detranslit: pairs before singles") << detr << u"shhh"_qs << u"шхх"_qs;
    // A "c" can begin the pair "ch", so at the end of the text, with no next character to look at,
    // it must still come out as ц.
    QTest::newRow("detranslit: trailing c") << detr << u"abc"_qs << u"абц"_qs;
    QTest::newRow("detranslit: shared singles") << detr << u"y e ' Y E"_qs << u"й е ъ Й Е"_qs;
    QTest::newRow("detranslit: capitals") << detr << u"Yo YO Ch X H"_qs << u"Ё ЙО Ч Х H"_qs;
    QTest::newRow("detranslit: others pass") << detr << u"1 ж\r\n€😀"_qs << u"1 ж\r\n€😀"_qs;
    QTest::newRow("detranslit: empty") << detr << QString() << QString();

    QTest::newRow("lat->rus") << latRus << u"ghbdtn"_qs << u"привет"_qs;
    // These punctuation keys carry letters on the Russian layout, so they are converted like
    // letters.
    QTest::newRow("lat->rus: punctuation keys") << latRus << u"[]{};':\",.<>"_qs << u"хъХЪжэЖЭбюБЮ"_qs;
    QTest::newRow("lat->rus: others pass") << latRus << u"1 ё\r\n/?€"_qs << u"1 ё\r\n/?€"_qs;
    QTest::newRow("rus->lat") << rusLat << u"руддщ"_qs << u"hello"_qs;
    QTest::newRow("rus->lat: ё stays") << rusLat << u"ёЁЖ"_qs << u"ёЁ:"_qs;
    // The direction is chosen for each character, so one call repairs both words.
    QTest::newRow("convert: both ways") << convert << u"ghbdtn мир"_qs << u"привет vbh"_qs;
    QTest::newRow("convert: ё stays") << convert << u"ё`Ё~"_qs << u"ё`Ё~"_qs;
}

void TestTranslit::conversions() {
    QFETCH(TranslitFunction, convert);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(convert(input), expected);
}

void TestTranslit::layoutRoundTrip() {
    // The 32 keys that carry Russian letters, each in both cases; ё is absent because the
    // conversions leave it alone.
    const QString latin = u"qwertyuiop[]asdfghjkl;'zxcvbnm,.QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>"_qs;
    const QString russian = Translit::latinToRussian(latin);
    QCOMPARE(russian.size(), latin.size());
    QCOMPARE(Translit::russianToLatin(russian), latin);
    // Holds only while the two tables are exact inverses: the second call must undo the first for
    // each key.
    QCOMPARE(Translit::convertLayout(Translit::convertLayout(latin)), latin);
}

QTEST_GUILESS_MAIN(TestTranslit)
#include "tst_translit.moc"
