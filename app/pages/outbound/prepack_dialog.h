#pragma once
// One prepack's lines with their label copies, from one fetch; the label
// print when the user may print.
#include <QWidget>

#include "core/json/json.h"

namespace outbound {

// /ops/outbound/prepack/<number>/print
QString prepackPrintPath(const QString& number);

class PrepackDialog : public QWidget {
    Q_OBJECT
public:
    PrepackDialog(QString number, core::Json detail, bool canPrint, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace outbound
