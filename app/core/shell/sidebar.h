#pragma once
// The wide shell's dark sidebar and the narrow window's drawer: the registry
// entries the user may see, grouped, with the current page marked.
#include <QSet>
#include <QWidget>

class QVBoxLayout;

namespace core {

struct SidebarPage;

// The entries listed in the menu (visible and in the menu), in registry order.
std::vector<const SidebarPage*> menuEntries();
// Their groups in order of first appearance.
QStringList menuGroups(const std::vector<const SidebarPage*>& entries);
// The icon of a menu group (page_home for an unknown one).
QString groupIcon(const QString& group);

class Sidebar : public QWidget {
    Q_OBJECT
public:
    explicit Sidebar(QWidget* parent = nullptr);
    const QSet<QString>& expanded() const { return expanded_; }
    void toggleGroup(const QString& group);

private:
    void rebuild();
    QWidget* list_;
    QVBoxLayout* rows_;
    QSet<QString> expanded_;
};

class SidebarDrawer : public QWidget {
    Q_OBJECT
public:
    explicit SidebarDrawer(QWidget* parent = nullptr);
};

}  // namespace core
