// The URI highlighter: web and e-mail addresses in plain text, with links opened during the run shown as visited.
#pragma once

#include "OwnLexer.h"

#include <QSet>

class UriLexer : public OwnLexer {
    Q_OBJECT
public:
    enum Style { Space, Uri, VisitedUri };
    explicit UriLexer(QObject *parent = nullptr);

    // The address to open for a URI token: e-mail addresses get "mailto:", addresses
    // without a scheme get "http://".
    static QString linkTarget(const QString &token);

    bool isVisited(const QString &token) const;
    // Remembers the link for the run and redraws it in the visited colour everywhere.
    void markVisited(const QString &token);

protected:
    int styleLine(const char *text, int length, int state, char *styles) const override;

private:
    QSet<QString> m_visited; // link targets
};
