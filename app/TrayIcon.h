#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <vector>

namespace verbamatic {

// The icon in the desktop's notification area, present or not; activating it calls back.
class ITrayIcon {
public:
    virtual ~ITrayIcon() = default;
    // False where the desktop has no notification area: hiding there would strand the window.
    virtual bool IsAvailable() const = 0;
    // Adding an icon that is present changes nothing.
    virtual void Add(const QIcon& icon, const QString& tip) = 0;
    virtual void Remove() = 0;
    virtual bool IsPresent() const = 0;
    virtual void OnDoubleClick(std::function<void()> handler) = 0;
    // The icon's right-click menu, in order.
    struct MenuEntry {
        QString text;
        std::function<void()> chosen;
    };
    virtual void SetMenu(std::vector<MenuEntry> entries) = 0;
};

class CQtTrayIcon : public QObject, public ITrayIcon {
    Q_OBJECT

public:
    explicit CQtTrayIcon(QObject* parent = nullptr);
    bool IsAvailable() const override;
    void Add(const QIcon& icon, const QString& tip) override;
    void Remove() override;
    bool IsPresent() const override;
    void OnDoubleClick(std::function<void()> handler) override {
        m_onDoubleClick = std::move(handler);
    }
    void SetMenu(std::vector<MenuEntry> entries) override;
    // Which activations bring the window back.
    static bool Restores(QSystemTrayIcon::ActivationReason why);

private:
    QSystemTrayIcon* m_icon = nullptr;
    std::function<void()> m_onDoubleClick;
    std::unique_ptr<QMenu> m_menu;
};

}  // namespace verbamatic
