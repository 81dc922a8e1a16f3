#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace verbamatic {

// One trainer per user and display: a second start asks the running one to show its window and
// ends, instead of a second voice and a second tray icon. A local socket carries the request.
class CSingleInstance : public QObject {
    Q_OBJECT

public:
    explicit CSingleInstance(QString name = DefaultName(), QObject* parent = nullptr);
    // The per-user name of the socket, with the display in it.
    static QString DefaultName();

    // True when another instance answered and was asked to show itself: this one should end.
    bool AskRunningToShow();
    // Takes the name for this instance; a name left behind by a crashed instance is taken over.
    bool Listen();

signals:
    void ShowRequested();

private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};

}  // namespace verbamatic
