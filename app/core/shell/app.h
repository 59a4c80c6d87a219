#pragma once
// The root view: the navigator with every screen, wrapped in the layers,
// outermost first: the server-down banner, find-in-page, the camera-scan and
// keyboard layers (pass-through in this build) and the shell.
#include <QWidget>

namespace core {

class MessageArea;

class App : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Quorvelle WMS";
    explicit App(QWidget* navigator, QWidget* parent = nullptr);
    QWidget* navigator() const { return navigator_; }
    MessageArea* messages() const { return messages_; }

private:
    QWidget* navigator_;
    MessageArea* messages_;
};

}  // namespace core
