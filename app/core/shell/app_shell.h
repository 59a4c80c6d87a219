#pragma once
// The frame around every page. From 900 logical pixels wide and with a
// session: a dark sidebar with the registry's menu, a top bar with the user
// and log-out, and the page area (a faint grid behind a centred column).
// Otherwise the pages fill the window and their bars carry a menu button
// that slides in the drawer. The navigator moves between the two without
// losing its routes.
#include <QLinearGradient>
#include <QPointer>
#include <QWidget>

#include "core/observable.h"
#include "core/shell/sidebar.h"
#include "core/task.h"

namespace core {

class Sidebar;

inline constexpr int kWideFrom = 900;
inline constexpr const char* kSidebarOpenPref = "sidebarOpen";

// True while the wide shell is drawn (the page area is then "in the shell").
Observable<bool>& shellWide();
// Whether `w` lies inside the wide shell's page area.
bool inShell(const QWidget* w);
QLinearGradient brandGradient(int width);

class AppShell : public QWidget {
    Q_OBJECT
public:
    explicit AppShell(QWidget* child, QWidget* parent = nullptr);
    ~AppShell() override;
    QWidget* child() const { return child_; }
    bool sidebarOpen() const { return open_; }
    void toggleSidebar();
    Sidebar* sidebar() const { return sidebar_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void relayout(bool force = false);

    QWidget* child_;
    QWidget* wideFrame_ = nullptr;
    QPointer<Sidebar> sidebar_;
    bool open_ = false;
    bool wide_ = false;
    bool built_ = false;
};

// Slides the drawer in from the left over the root navigator; completes when it closes.
Task openSidebar(QWidget* context);

}  // namespace core
