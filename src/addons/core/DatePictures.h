// Dates and times formatted by the desktop's picture letters, as the user
// types them into the Date and Time prompts.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

// d, dd (day), ddd, dddd (day name), M, MM (month), MMM, MMMM (month name),
// y, yy (year of the century), yyyy (year), g, gg (era); text in single
// quotes as it stands ('' inside quotes is one quote); anything else copied.
QString formatDatePicture(const QDate &date, const QString &picture, const QLocale &locale);

// h, hh (12-hour clock), H, HH (24-hour clock), m, mm, s, ss, t (the first
// letter of the AM/PM mark), tt (the mark); quotes and other text as above.
QString formatTimePicture(const QTime &time, const QString &picture, const QLocale &locale);

// The locale's short date and its long time without the time zone: what the
// macros and "Date & Time" insert.
QString shortDateText(const QDate &date, const QLocale &locale);
QString longTimeText(const QTime &time, const QLocale &locale);

// The short date, one space and the long time; the time is left out when
// the moment is exactly midnight.
QString dateTimeText(const QDateTime &moment, const QLocale &locale);
