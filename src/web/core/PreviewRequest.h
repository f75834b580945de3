// The head of an HTTP request to the preview server, read from the bytes
// received so far. Only what the server needs is kept: method, target and
// Host; a head is bounded in size so that a client cannot make it grow.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct PreviewRequest {
    enum class State {
        Incomplete, // the blank line that ends the head has not come yet
        Complete,
        Malformed, // not "METHOD TARGET HTTP/x.y", or a header line without ':'
        TooLarge,  // no end of the head within the limit
    };
    State state = State::Incomplete;
    QByteArray method;
    QByteArray target;
    QByteArray host; // the Host header's value, trimmed; empty when absent

    // The largest head the server reads, request line and headers together.
    static constexpr qsizetype kMaxHead = 16 * 1024;

    static PreviewRequest parse(QByteArrayView received, qsizetype maxHead = kMaxHead);
};

// True when `host` (a Host header) names the loopback address at `port`:
// "127.0.0.1:PORT" or "localhost:PORT". A page elsewhere that makes its own
// name stand for 127.0.0.1 sends its own name and is refused.
bool isLoopbackHost(QByteArrayView host, quint16 port);
