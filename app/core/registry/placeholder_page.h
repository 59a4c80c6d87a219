#pragma once
// Stands in for a registry page whose screen is not built yet: it fetches the
// page's document (so the route, its query and the login are exercised) and
// says plainly that the screen is missing.
#include <QWidget>

namespace core {

class Spinner;
class Text;

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kNotYet = "This screen is not in this version yet.";
    explicit PlaceholderPage(const QString& key, QWidget* parent = nullptr);
    QString key() const { return key_; }
    QString status() const;  // the error sentence of the fetch, if any

private:
    void fetch();

    QString key_;
    Spinner* spinner_;
    Text* status_;
    bool fetched_ = false;
};

}  // namespace core
