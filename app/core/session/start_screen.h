#pragma once
// The first screen of every run: asks the server who is logged in. A reply
// with a user becomes the session and the wanted page takes this screen's
// place; a 401 is left to the interceptor (the login screen); any other
// failure shows its sentence with "Retry".
#include <QWidget>

class QPushButton;

namespace core {

class Spinner;
class Text;

class StartScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartScreen(const QString& target, QWidget* parent = nullptr);
    QString target() const { return target_; }
    QString error() const { return error_; }

private:
    void check();
    void showState();

    QString target_;
    QString error_;
    Spinner* spinner_;
    QWidget* errorBox_;
    Text* errorText_;
    QPushButton* retry_;
};

}  // namespace core
