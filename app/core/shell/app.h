#pragma once
// The root view: the navigator with every screen, wrapped in the layers,
// outermost first: the server-down banner, find-in-page, the camera-scan and
// keyboard layers (pass-through in this build) and the shell.
#include <QWidget>

namespace core {

class MessageArea;
class Navigator;

class App : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Quorvelle WMS";
    // Builds the root navigator (the route table makes every named route) and
    // pushes the initial route.
    explicit App(QWidget* parent = nullptr, const QString& initialRoute = QStringLiteral("/"));
    ~App() override;
    Navigator* navigator() const { return navigator_; }
    MessageArea* messages() const { return messages_; }

private:
    Navigator* navigator_;
    MessageArea* messages_;
};

}  // namespace core
