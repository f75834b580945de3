// The application object: an error escaping any event handler is logged to
// "errors.log" instead of ending the process.
#pragma once

#include <QApplication>

class VelmoraApplication : public QApplication {
public:
    VelmoraApplication(int &argc, char **argv);

    void setErrorLog(const QString &path) { m_errorLog = path; }
    bool notify(QObject *receiver, QEvent *event) override;

private:
    QString m_errorLog;
};
