#pragma once
// The prepack page: the limits of a prepack beside the website button, the
// prepacks already made, one prepack's lines and its label print.
#include "core/page/json_page.h"

namespace outbound {

// The limits sentence of the create card ("-" for a missing limit).
QString prepackLimits(const core::Json& page);

class OutboundPrepackScreen : public core::JsonPage {
    Q_OBJECT
public:
    explicit OutboundPrepackScreen(QWidget* parent = nullptr);

    // Fetches the prepack and shows its lines; a failure shows its message.
    void detail(const QString& number, bool canPrint);

protected:
    QList<QWidget*> body(const core::Json& page) override;
};

}  // namespace outbound
