// The error log "errors.log": one record per error that escaped a command,
// an event or a timer tick.
#pragma once

#include <QDateTime>
#include <QString>
#include <exception>

namespace ErrorLog {

// The record without its closing empty line: time stamp, ". ", the sentence
// naming kind, module and address, CR LF, the message (with a full stop added
// where it ends in a character sorting above "."), CR LF; at most 512 characters.
QString formatRecord(const QDateTime &when, const QString &kind, const QString &module, quint32 address,
                     const QString &message);

// Appends the record and one more CR LF to the file. Returns an empty string,
// or the system's reason when the log cannot be written (the record is lost).
QString append(const QString &logPath, const QString &record);

// The kind name of an exception (its C++ type, demangled) and its message.
QString kindName(const std::exception &e);
QString messageOf(const std::exception &e);

// Writes one record for `e` (or for an unknown error when `e` is null);
// returns what append returns.
QString write(const QString &logPath, const std::exception *e);

} // namespace ErrorLog
