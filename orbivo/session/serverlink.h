#pragma once
#include <QString>

// The main line connection to the teacher's server, as the rest of the program sees it.
class ServerLink
{
public:
    virtual ~ServerLink() = default;
    virtual bool isOpen() const = 0;
    // Sends one line; the connection appends CR LF and encodes it in cp1250.
    virtual void sendLine(const QString &line) = 0;
};
