// The desktop's date and time picture letters.
#include "addons/core/DatePictures.h"

#include <QTest>

// Runs tables of pictures through formatDatePicture and formatTimePicture and compares the text
// they give. The tables use the C locale, so the outcome does not depend on the settings of the
// machine; one test turns to Russian for its month names. The last test ties dateTimeText to
// shortDateText and longTimeText, from which its result must be made up. Nothing here needs a
// window, so the main function is the one without a GUI.
class TestDatePictures : public QObject {
    Q_OBJECT

private slots:
    // Names as `date` prints them for the C locale (2026-03-05 is a
    // Thursday; 2007-01-09 a Tuesday).
    void datePictures_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        // The second date has a year ending in 07, where "yy" and "y" differ: "07" and "7".
        const QDate d(2026, 3, 5), j(2007, 1, 9);
        QTest::newRow("default") << d << "dd.MM.yyyy"
                                 << "05.03.2026";
        QTest::newRow("short forms") << d << "d/M/y"
                                     << "5/3/26";
        QTest::newRow("year only") << d << "yyyy"
                                   << "2026";
        QTest::newRow("yy pads") << j << "yy"
                                 << "07";
        QTest::newRow("y does not") << j << "y"
                                    << "7";
        QTest::newRow("names") << d << "ddd dddd MMM MMMM"
                               << "Thu Thursday Mar March";
        QTest::newRow("month name") << j << "dd MMMM yyyy"
                                    << "09 January 2007";
        QTest::newRow("day name") << j << "dddd"
                                  << "Tuesday";
        // Text in quotes is copied, and a doubled quote inside it stands for one, so 'it''s' gives
        // it's. The "d" between the quoted parts is still the day, 5.
        QTest::newRow("quoted and other text") << d << "'day' d, 'it''s' yyyy!"
                                               << "day 5, it's 2026!";
        QTest::newRow("era") << d << "yyyy gg"
                             << "2026 A.D.";
        // Only the "y" in "xyz" is a picture letter and becomes 26; "x" and "z" stay as they are.
        QTest::newRow("unknown letters copied") << d << "dd-xyz"
                                                << "05-x26z";
    }
    void datePictures() {
        QFETCH(QDate, date);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QCOMPARE(formatDatePicture(date, picture, QLocale::c()), text);
    }

    void timePictures_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << QTime(21, 4, 9) << "hh:mm:ss"
                                 << "09:04:09";
        QTest::newRow("24-hour") << QTime(21, 4, 9) << "HH:mm"
                                 << "21:04";
        QTest::newRow("short forms") << QTime(9, 4, 9) << "h:m:s H"
                                     << "9:4:9 9";
        // On the 12-hour clock hour 0 is shown as 12. "tt" gives the whole mark, "AM", and "t" in
        // the next row just its first letter.
        QTest::newRow("noon and midnight on 12 hours") << QTime(0, 30) << "h tt"
                                                       << "12 AM";
        QTest::newRow("afternoon mark") << QTime(12, 0) << "hh t"
                                        << "12 P";
        QTest::newRow("quoted") << QTime(8, 0) << "H 'h'"
                                << "8 h";
    }
    void timePictures() {
        QFETCH(QTime, time);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QCOMPARE(formatTimePicture(time, picture, QLocale::c()), text);
    }

    // Russian uses another form of the month's name beside a day than when it stands alone:
    // "декабря" and not "декабрь".
    void russianMonthNamesAreThoseOfADate() {
        QCOMPARE(formatDatePicture(QDate(2026, 12, 20), "d MMMM yyyy", QLocale(QLocale::Russian)),
                 QString("20 декабря 2026"));
    }

    void dateTimeLeavesOutMidnight() {
        const QLocale c = QLocale::c();
        const QDate d(2026, 3, 5);
        // A time of exactly 0:00:00 is dropped along with the blank before it; one second later
        // the time is shown.
        QCOMPARE(dateTimeText(QDateTime(d, QTime(0, 0)), c), shortDateText(d, c));
        const QString withTime = dateTimeText(QDateTime(d, QTime(0, 0, 1)), c);
        QCOMPARE(withTime, shortDateText(d, c) + ' ' + longTimeText(QTime(0, 0, 1), c));
        // Either clock is accepted, as the long time may be in 12 or 24 hours.
        QVERIFY(withTime.contains("12:00:01") || withTime.contains("00:00:01"));
    }
};

QTEST_GUILESS_MAIN(TestDatePictures)
#include "tst_datepictures.moc"
