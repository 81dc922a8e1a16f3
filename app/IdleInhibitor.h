#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

namespace verbamatic {

// Asks the desktop not to suspend or blank on idle while a library plays, through the
// freedesktop screen-saver interface on the session bus (org.freedesktop.ScreenSaver, which GNOME,
// KDE, Xfce and others honour), and lets go when it pauses, stops or ends. Calls never wait: a
// desktop without the service, or without a session bus, costs nothing.
class CIdleInhibitor : public QObject {
    Q_OBJECT

public:
    explicit CIdleInhibitor(QObject* parent = nullptr);
    ~CIdleInhibitor() override;

    void SetPlaying(bool playing);
    // Whether the desktop holds an inhibition of ours (its cookie came back).
    bool IsInhibiting() const { return m_cookie != 0; }

signals:
    // The desktop's answer came, or the inhibition was let go (for tests).
    void Changed();

private:
    void Inhibit();
    void Release();

    bool m_wanted = false;
    bool m_asking = false;
    std::uint32_t m_cookie = 0;
};

}  // namespace verbamatic
