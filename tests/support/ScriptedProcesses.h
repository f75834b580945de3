// The process seam for tests: records what the application would start and
// starts nothing.
#pragma once

#include "controls/Processes.h"

#include <QList>

class ScriptedProcesses : public Processes {
public:
    struct Started {
        QString target;
        QStringList arguments;
        QString workingFolder;
        bool operator==(const Started &) const = default;
    };
    QList<Started> started;

    void open(const QString &target, const QStringList &arguments, const QString &workingFolder) override {
        started.push_back({target, arguments, workingFolder});
    }
};
