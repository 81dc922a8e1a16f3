#include <gtest/gtest.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QTest>
#include <set>

#include "IdleInhibitor.h"

// A desktop's screen-saver service, on a connection of its own to the private session bus the
// test runs on (dbus-run-session), so that the inhibitor's calls really cross the bus.
class FakeScreenSaver : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    explicit FakeScreenSaver(QObject* owner) : QDBusAbstractAdaptor(owner) {}
    std::set<uint> active;
    int inhibits = 0;
    QString reason;

public slots:
    uint Inhibit(const QString&, const QString& why) {
        ++inhibits;
        reason = why;
        active.insert(++m_next);
        return m_next;
    }
    void UnInhibit(uint cookie) { active.erase(cookie); }

private:
    uint m_next = 0;
};

namespace verbamatic {
namespace {

class IdleInhibition : public ::testing::Test {
protected:
    IdleInhibition()
        : bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"))),
          fake(new FakeScreenSaver(&owner)) {
        EXPECT_TRUE(bus.isConnected()) << "run on a session bus (dbus-run-session)";
        EXPECT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &owner,
                                       QDBusConnection::ExportAdaptors));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }
    ~IdleInhibition() override {
        bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }
    QDBusConnection bus;
    QObject owner;
    FakeScreenSaver* fake;
};

// Taken while playing, let go on pause or stop; a pause that comes before the desktop answered
// lets go of what it answers; the program's end lets go too.
TEST_F(IdleInhibition, TakenWhilePlayingAndLetGo) {
    {
        CIdleInhibitor inhibitor;
        inhibitor.SetPlaying(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor.IsInhibiting(); }, 5000));
        EXPECT_EQ(fake->active.size(), 1u);
        EXPECT_FALSE(fake->reason.isEmpty());
        inhibitor.SetPlaying(true);
        QTest::qWait(100);
        EXPECT_EQ(fake->inhibits, 1) << "asked once";
        inhibitor.SetPlaying(false);
        EXPECT_TRUE(QTest::qWaitFor([&] { return fake->active.empty(); }, 5000));

        inhibitor.SetPlaying(true);
        inhibitor.SetPlaying(false);  // before the answer
        QTest::qWait(300);
        EXPECT_TRUE(fake->active.empty());
        EXPECT_FALSE(inhibitor.IsInhibiting());

        inhibitor.SetPlaying(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inhibitor.IsInhibiting(); }, 5000));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return fake->active.empty(); }, 5000)) << "gone with it";
}

// A desktop without the service: nothing is held and nothing waits.
TEST_F(IdleInhibition, NoServiceNoHarm) {
    bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
    CIdleInhibitor inhibitor;
    bool answered = false;
    QObject::connect(&inhibitor, &CIdleInhibitor::Changed, [&] { answered = true; });
    inhibitor.SetPlaying(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    EXPECT_FALSE(inhibitor.IsInhibiting());
    inhibitor.SetPlaying(false);
}

}  // namespace
}  // namespace verbamatic

#include "IdleInhibitorTest.moc"
