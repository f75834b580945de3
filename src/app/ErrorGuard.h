// The one guard around every command, event handler and timer tick: an error
// that escapes ends that step and is appended to "errors.log".
#pragma once

#include "ErrorLog.h"

#include <QString>
#include <exception>
#include <utility>

class ErrorGuard {
public:
    explicit ErrorGuard(QString logPath) : m_logPath(std::move(logPath)) {}

    const QString &logPath() const { return m_logPath; }

    // Runs `step`; returns false when it ended with an error.
    template <class Step>
    bool run(Step &&step) const {
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const std::exception &e) {
            ErrorLog::write(m_logPath, &e);
        } catch (...) {
            ErrorLog::write(m_logPath, nullptr);
        }
        return false;
    }

private:
    QString m_logPath;
};
