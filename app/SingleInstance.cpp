/*
 * Lets the first process hold a local socket name and later ones reach it through that name.
 * AskRunningToShow is to come first, and Listen only when it returned false, since Listen removes
 * a name it cannot take. A connection that sends the word show then becomes ShowRequested.
 */
#include "SingleInstance.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>

namespace verbamatic {

namespace {

constexpr int kAnswerMs = 2000;  // a running trainer answers at once; a hung one is not waited for
constexpr char kShow[] = "show\n";

}  // namespace

CSingleInstance::CSingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)) {}

QString CSingleInstance::DefaultName() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("DISPLAY");
    }
    // WAYLAND_DISPLAY may hold an absolute path, and a slash would make the socket name a path
    // too: /run/user/1000/wayland-0 becomes _run_user_1000_wayland-0.
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("verbamatic-%1-%2").arg(::getuid()).arg(display);
}

bool CSingleInstance::AskRunningToShow() {
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kAnswerMs)) {
        return false;
    }
    socket.write(kShow);
    // write only fills a buffer, and no event loop need be running yet, so the bytes are pushed
    // out here.
    socket.waitForBytesWritten(kAnswerMs);
    socket.disconnectFromServer();
    return true;
}

bool CSingleInstance::Listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // Nobody answered, so the name is a leftover of an instance that did not end cleanly.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains("show")) {
                    emit ShowRequested();
                }
            });
            // The sockets belong to the server, which would otherwise hold each one until it is
            // destroyed itself.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    return true;
}

}  // namespace verbamatic
