/*
 * Turns dates and times into text, either by a picture made of letter runs or by the forms of a
 * locale. Both picture functions hand their picture to one walker, which deals with quoted text
 * and asks a callback about each other run of equal characters. The callbacks know different
 * letters, so a time letter in a date picture is copied as it stands, and the reverse. The locale
 * functions build on each other, the combined text joining the short date and the long time.
 */
#include "DatePictures.h"

#include <QRegularExpression>

namespace {

// The width is a minimum: 5 in width 2 gives "05", while 12 in width 1 stays "12".
QString padded(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// Walks the picture: quoted text goes out as it stands, each run of one
// letter goes to `field` (which returns nothing for letters it does not
// know, so they are copied), everything else is copied.
template <typename Field> QString formatPicture(const QString &picture, Field field) {
    QString out;
    for (qsizetype i = 0; i < picture.size();) {
        const QChar c = picture[i];
        if (c == QLatin1Char('\'')) {
            ++i;
            while (i < picture.size()) {
                if (picture[i] == QLatin1Char('\'')) {
                    // A doubled quote inside quoted text stands for one quote, so 'o''clock' gives
                    // o'clock. A quote that is never closed runs to the end of the picture.
                    if (i + 1 < picture.size() && picture[i + 1] == QLatin1Char('\'')) {
                        out += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                out += picture[i++];
            }
            continue;
        }
        qsizetype run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        // The callback sees a length of at most 4, but the walker steps over the whole run:
        // "ddddd" gives one long day name, and five dashes are copied as five.
        const std::optional<QString> text = field(c.unicode(), int(std::min<qsizetype>(run, 4)));
        if (text)
            out += *text;
        else
            out += picture.mid(i, run);
        i += run;
    }
    return out;
}

QString era(const QLocale &locale) {
    return locale.language() == QLocale::Russian ? QStringLiteral("н. э.") : QStringLiteral("A.D.");
}

} // namespace

QString formatDatePicture(const QDate &date, const QString &picture, const QLocale &locale) {
    return formatPicture(picture, [&](char16_t letter, int run) -> std::optional<QString> {
        switch (letter) {
        case 'd':
            if (run <= 2) return padded(date.day(), run);
            return locale.dayName(date.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        case 'M':
            if (run <= 2) return padded(date.month(), run);
            return locale.monthName(date.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        case 'y':
            // One or two letters give the year within its century: for 2005, "y" gives "5" and
            // "yy" gives "05". Longer runs give the full year.
            if (run <= 2) return padded(date.year() % 100, run);
            return QString::number(date.year());
        case 'g': return era(locale);
        default: return std::nullopt;
        }
    });
}

QString formatTimePicture(const QTime &time, const QString &picture, const QLocale &locale) {
    const int width = 2;
    return formatPicture(picture, [&](char16_t letter, int run) -> std::optional<QString> {
        const int w = std::min(run, width);
        switch (letter) {
        case 'h': {
            // Hours 0 and 12 both show as 12, and 15 shows as 3, or "03" for "hh".
            const int h12 = time.hour() % 12;
            return padded(h12 == 0 ? 12 : h12, w);
        }
        case 'H': return padded(time.hour(), w);
        case 'm': return padded(time.minute(), w);
        case 's': return padded(time.second(), w);
        case 't': {
            const QString mark = time.hour() < 12 ? locale.amText() : locale.pmText();
            return run == 1 ? mark.left(1) : mark;
        }
        default: return std::nullopt;
        }
    });
}

QString shortDateText(const QDate &date, const QLocale &locale) { return locale.toString(date, QLocale::ShortFormat); }

QString longTimeText(const QTime &time, const QLocale &locale) {
    // Qt's long form names the time zone ("t"); the desktop's long time is
    // hours, minutes and seconds.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
    // The zone letters are replaced by a blank together with the space around them, and trimming
    // removes that blank at the ends: "HH:mm:ss t" becomes "HH:mm:ss".
    const QString format = locale.timeFormat(QLocale::LongFormat).replace(zone, QStringLiteral(" ")).trimmed();
    return locale.toString(time, format);
}

QString dateTimeText(const QDateTime &moment, const QLocale &locale) {
    const QString date = shortDateText(moment.date(), locale);
    // A moment exactly at midnight is written as a date alone; one second later the time appears
    // as well.
    if (moment.time() == QTime(0, 0)) return date;
    return date + QLatin1Char(' ') + longTimeText(moment.time(), locale);
}
