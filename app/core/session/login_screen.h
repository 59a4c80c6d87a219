#pragma once
// The login screen of the route "/login": employee ID or e-mail address and
// password, POST /api/auth/login, then the home page.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace core {

class Spinner;
class Text;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kEmptyFields = "Enter your employee ID / email and password.";
    explicit LoginScreen(QWidget* parent = nullptr);

    QLineEdit* identityField() const { return identity_; }
    QLineEdit* passwordField() const { return password_; }
    QPushButton* loginButton() const { return button_; }
    QString error() const { return error_; }
    bool busy() const { return busy_; }

private:
    void applyCase(const QString& text);
    void login();
    void setBusy(bool busy);
    void setError(const QString& error);

    QLineEdit* identity_;
    QLineEdit* password_;
    QPushButton* button_;
    Spinner* buttonSpinner_;
    QWidget* errorBox_;
    QWidget* errorGap_;
    Text* errorText_;
    QString error_;
    bool busy_ = false;
};

}  // namespace core
