#pragma once
// The choice "档案类型" of the archive windows: 理论, 倒桩, 场内, 场外 in two
// columns, 理论 chosen at start.
#include <QGroupBox>

class QButtonGroup;

namespace rv {

class ArchiveTypeChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit ArchiveTypeChoice(QWidget* parent = nullptr);
    // The chosen type, 1..4.
    int type() const;
    void setType(int type);

private:
    QButtonGroup* buttons_;
};

} // namespace rv
