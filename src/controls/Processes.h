// The process seam: every program, document or address the application
// starts goes through this interface, so that tests record what would start
// instead of starting it.
#pragma once

#include <QString>
#include <QStringList>

class Processes {
public:
    virtual ~Processes() = default;

    // The desktop's "open" for `target`: a program starts with `arguments`
    // (each handed over as it is, never through a shell) in
    // `workingFolder`; a document opens in the program the desktop gives
    // its kind; an address opens in the browser. What happens then is not
    // examined: a target nothing can open does nothing.
    virtual void open(const QString &target, const QStringList &arguments = {}, const QString &workingFolder = {}) = 0;
};

// The real one.
class DesktopProcesses : public Processes {
public:
    void open(const QString &target, const QStringList &arguments, const QString &workingFolder) override;
};
