#pragma once
// 教练替班: hands an absent coach's lessons of one stage on one day to
// another coach, in 排课记录 and 课程表 alike.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;

namespace rv {

// Whether the coach has lessons of the stage on the day (排课记录).
bool hasLessonsOn(const QString& coach, const QString& day, const QString& stage);
// Whether a coach of that name exists.
bool isCoach(const QString& name);
// Moves the lessons of `absent` on `day` in `stage` to `substitute` in both
// tables, in one transaction; the cars stay. The number of records moved, −1
// on failure (reported, nothing changed).
int substituteCoach(const QString& absent, const QString& substitute, const QString& day, const QString& stage);

class SubstituteCoachDialog : public QDialog {
    Q_OBJECT
public:
    explicit SubstituteCoachDialog(QWidget* parent = nullptr);

    QDateEdit* dtpzqrq;
    QComboBox* cmbqueqin;
    QComboBox* cmbtiban;
    QGroupBox* rgpjd;
    QButtonGroup* rgpjdItems;
    QPushButton* btnth;
    QPushButton* btngb;

public slots:
    void substitute();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace rv
