#pragma once
// A lesson on 127.0.0.1 for the teacher's server's tests: the real teacher's server on free
// loopback ports, one Orbivo pointed at it, and the environment settings put back afterwards.

#include "doubles.h"

#include "core/classroomserver.h"
#include "net/classroomclient.h"
#include "net/logindialog.h"
#include "net/serverconnection.h"
#include "quiz/catalogue.h"
#include "shell/mainwindow.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
const char *const EnvNames[] = {"ORBIVO_DISCOVERY_PORT", "ORBIVO_PASSWORD_PORT", "ORBIVO_SERVER_PORT",
                                "ORBIVO_DISCOVERY_ADDRESS", "ORBIVO_SYSTEM_DIR"};

struct Lesson
{
    QByteArray savedEnv[5];
    TestEnvironment env;
    QTemporaryDir serverDir;
    QTemporaryDir systemDir;
    ServerOptions options;
    std::unique_ptr<ClassroomServer> server;
    std::unique_ptr<PermanentWindows> windows;

    explicit Lesson(int maxPupils = 40)
    {
        for (int i = 0; i < 5; ++i)
            savedEnv[i] = qgetenv(EnvNames[i]);
        options.bind = QHostAddress(QHostAddress::LocalHost);
        options.discoveryPort = options.passwordPort = options.serverPort = 0;
        options.resultsPath = serverDir.filePath(QStringLiteral("Wyniki.ovw"));
        options.passwordFile = serverDir.filePath(QStringLiteral("haslo.dat"));
        options.maxPupils = maxPupils;
        options.statusIntervalMs = 0;
        server = std::make_unique<ClassroomServer>(options);
        server->setPassword(QStringLiteral("żółw^1"));
        QString error;
        if (!server->start(&error))
            qFatal("%s", qPrintable(error));
        qputenv("ORBIVO_DISCOVERY_PORT", QByteArray::number(server->discoveryPort()));
        qputenv("ORBIVO_PASSWORD_PORT", QByteArray::number(server->passwordPort()));
        qputenv("ORBIVO_SERVER_PORT", QByteArray::number(server->serverPort()));
        qputenv("ORBIVO_DISCOVERY_ADDRESS", "127.0.0.1");
        qputenv("ORBIVO_SYSTEM_DIR", systemDir.path().toUtf8());
        env.writeLines(QStringLiteral("Net_konf.dat"), {QStringLiteral("127.0.0.1")});
        windows = std::make_unique<PermanentWindows>();
        // The poll is driven by the test, one tick at a time.
        mainWindow()->pollTimer->setInterval(3600 * 1000);
    }
    ~Lesson()
    {
        windows.reset();
        server.reset();
        for (int i = 0; i < 5; ++i) {
            if (savedEnv[i].isNull())
                qunsetenv(EnvNames[i]);
            else
                qputenv(EnvNames[i], savedEnv[i]);
        }
    }

    ServerConnection &connection() { return classroomClient()->connection(); }
    bool waitFor(const std::function<bool()> &condition) { return QTest::qWaitFor(condition, 5000); }

    // One tick of the client's poll once a line from the server is there (or the connection ended).
    bool tick()
    {
        if (!waitFor([this] { return connection().lineReady() || !connection().isOpen(); }))
            return false;
        mainWindow()->pollTick();
        return mainWindow()->pollTimer->isActive();
    }
    // Types the name into the login window, presses OK and handles the server's verdict.
    bool logIn(const QString &name)
    {
        loginDialog()->userEdit->setText(name);
        loginDialog()->login();
        return waitFor([this] { return connection().isOpen(); }) && tick();
    }
    void shipTest(int code) const
    {
        const TestEntry *e = Catalogue::byCode(code);
        for (const char *file : {e->config, e->description, e->picture}) {
            if (!env.copyShipped(QString::fromUtf8(file)))
                env.touch(QString::fromUtf8(file));
        }
    }
    QByteArray resultsBytes() const
    {
        QFile f(options.resultsPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace
