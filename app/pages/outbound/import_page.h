#pragma once
// The outbound import queue: the DO codes waiting for their order detail,
// two counts and the import download.
#include "core/page/json_page.h"

namespace outbound {

class OutboundImportScreen : public core::JsonPage {
    Q_OBJECT
public:
    explicit OutboundImportScreen(QWidget* parent = nullptr);

protected:
    QList<QWidget*> body(const core::Json& page) override;
};

}  // namespace outbound
