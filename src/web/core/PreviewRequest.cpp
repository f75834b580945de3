// Parsing the head of a preview request.
#include "PreviewRequest.h"

#include <QList>

namespace {

// Where the head ends (after its blank line), or -1. Bare LF breaks are
// taken as well as CR LF.
qsizetype headEnd(QByteArrayView data) {
    // For "GET / HTTP/1.1" followed by two CR LF pairs, the LF at 15 is followed by CR and LF, so
    // the result is 18.
    for (qsizetype i = 0; i + 1 < data.size(); ++i) {
        if (data[i] != '\n') continue;
        if (data[i + 1] == '\n') return i + 2;
        if (data[i + 1] == '\r' && i + 2 < data.size() && data[i + 2] == '\n') return i + 3;
    }
    return -1;
}

bool parseRequestLine(const QByteArray &line, PreviewRequest &request) {
    // Two blanks in a row produce an empty extra part, so such a line fails the count of three.
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[1].isEmpty() || !parts[2].startsWith("HTTP/")) return false;
    request.method = parts[0];
    request.target = parts[1];
    return true;
}

} // namespace

PreviewRequest PreviewRequest::parse(QByteArrayView received, qsizetype maxHead) {
    PreviewRequest request;
    // Only the first maxHead bytes are searched: a head that ends beyond them is TooLarge even if
    // its end has already arrived.
    const qsizetype end = headEnd(received.first(qMin(received.size(), maxHead)));
    if (end < 0) {
        request.state = received.size() >= maxHead ? State::TooLarge : State::Incomplete;
        return request;
    }
    // Set in advance so that each early return below reports Malformed.
    request.state = State::Malformed;
    QList<QByteArray> lines = received.first(end).toByteArray().split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r')) line.chop(1);
    if (!parseRequestLine(lines.value(0), request)) return request;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // Splitting at the final line breaks leaves empty entries.
        if (line.isEmpty()) continue;
        const qsizetype colon = line.indexOf(':');
        // Covers both a missing colon (-1) and an empty header name (0).
        if (colon <= 0) return request;
        if (line.first(colon).trimmed().compare("host", Qt::CaseInsensitive) == 0)
            request.host = line.mid(colon + 1).trimmed();
    }
    request.state = State::Complete;
    return request;
}

// The port is required: for 8080, "LocalHost:8080" passes and plain "localhost" does not.
bool isLoopbackHost(QByteArrayView host, quint16 port) {
    const QByteArray suffix = ':' + QByteArray::number(port);
    const QByteArray h = host.toByteArray().toLower();
    return h == "127.0.0.1" + suffix || h == "localhost" + suffix;
}
