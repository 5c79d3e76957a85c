#pragma once
// 修改教练信息: the editor of one coach, opened from 教练信息 with the coach's id.
#include <QDialog>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace rv {

class CoachEntry;

class EditCoachDialog : public QDialog {
    Q_OBJECT
public:
    EditCoachDialog(qint64 coachId, QWidget* parent = nullptr);
    ~EditCoachDialog() override;

    QLineEdit* edtxm;
    QComboBox* cmbjlc;
    QLineEdit* edtlxdh;
    QComboBox* edtxlcd1;
    QPushButton* btnbc;
    QPushButton* btngb;

    qint64 coachId() const { return id_; }

public slots:
    void saveCoach();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<CoachEntry> entry_;
    qint64 id_;
};

} // namespace rv
