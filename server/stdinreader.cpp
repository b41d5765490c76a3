#include "stdinreader.h"

#include <QSocketNotifier>

#ifdef Q_OS_WIN
#include <iostream>
#include <string>
#include <thread>
#else
#include <unistd.h>
#endif

StdinReader::StdinReader(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_WIN
    // The console cannot be watched by the event loop here: a reader thread hands each line over.
    std::thread([this] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (qsizetype(line.size()) > ConsoleInput::MaxLength + 1) {
                QMetaObject::invokeMethod(this, [this] { emit lineTooLong(); }, Qt::QueuedConnection);
                continue;
            }
            const QString text = QString::fromLocal8Bit(line.c_str()).remove(QLatin1Char('\r'));
            QMetaObject::invokeMethod(this, [this, text] { emit lineRead(text); }, Qt::QueuedConnection);
        }
    }).detach();
#else
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StdinReader::readAvailable);
#endif
}

void StdinReader::readAvailable()
{
#ifndef Q_OS_WIN
    char chunk[4096];
    const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (n <= 0) {
        // The end of the input (or a closed one) leaves the server running.
        m_notifier->setEnabled(false);
        for (const QString &line : m_input.finish())
            emit lineRead(line);
        return;
    }
    int skipped = 0;
    const QStringList lines = m_input.feed(QByteArray::fromRawData(chunk, n), &skipped);
    for (int i = 0; i < skipped; ++i)
        emit lineTooLong();
    for (const QString &line : lines)
        emit lineRead(line);
#endif
}
