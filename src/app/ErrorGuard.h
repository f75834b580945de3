// The one guard around every command, event handler and timer tick: an error
// that escapes ends that step and is appended to "errors.log".
#pragma once

#include "core/ErrorLog.h"

#include <QString>
#include <exception>
#include <utility>

class ErrorGuard {
public:
    explicit ErrorGuard(QString logPath) : m_logPath(std::move(logPath)) {}

    const QString &logPath() const { return m_logPath; }

    // Runs `step`; returns false when it ended with an error.
    template <class Step> bool run(Step &&step) const {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const std::exception &e) {
            m_lastMessage = ErrorLog::messageOf(e);
            m_lastLogFailure = ErrorLog::write(m_logPath, &e);
        } catch (...) {
            m_lastMessage = QStringLiteral("Unknown error");
            m_lastLogFailure = ErrorLog::write(m_logPath, nullptr);
        }
        return false;
    }

    // Whether the last failed step's record reached the log.
    bool lastRecordWritten() const { return m_lastLogFailure.isEmpty(); }
    // For a message about the last failed step: where to read more, or,
    // when the log could not take the record, the error itself, so that no
    // message sends the user to a log that is not there.
    QString lastErrorHint() const {
        if (m_lastLogFailure.isEmpty()) return QStringLiteral("See \"errors.log\".");
        return m_lastMessage;
    }

private:
    QString m_logPath;
    mutable QString m_lastMessage;
    mutable QString m_lastLogFailure; // why the last record could not be written
};
