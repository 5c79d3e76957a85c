#pragma once
// 教练培训学员合格率: how many of one coach's students sat and passed the
// exams of stages '2' to '4' within a date range, with a printout.
#include <QDate>
#include <QDialog>
#include <QStringList>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

namespace rv {

class Report;

struct PassCount {
    int total = 0;
    int passed = 0;
};

// Whether any exam was sat from `from` to `to` (by 考试日期).
bool anyExamBetween(const QDate& from, const QDate& to);
// The sittings of stage `stage` credited to `coach` (trimmed) from `from` to
// `to`, and how many of them passed.
PassCount coachPassCount(const QString& coach, const QString& stage, const QDate& from, const QDate& to);
// passed ÷ total × 100 as a general number text (up to 15 significant digits).
QString passRatePercent(const PassCount& c);
// The lines of one stage: "考试总人数<n>", "考试通过人数<n>", then
// "合格率：无记录" or "合格率<rate>%".
QStringList stagePassRateLines(const PassCount& c);
// The lines of the three stages together: "无记录", or "总人数：<n>",
// "总的通过人数<n>", "综合合格率<rate>%".
QStringList overallPassRateLines(const QList<PassCount>& stages);

// The texts the printout shows.
struct PassRatePrintout {
    QString coach;
    QString school;
    QStringList stakes;    // 倒桩
    QStringList course;    // 场内
    QStringList road;      // 场外
    QStringList overall;   // 综合
};
// Fills a loaded jiaolian.fr3: the memos "mjiaolian" and "mjiaxiao", and one
// cross-table line per entry, each stage under its heading.
void fillPassRateReport(Report& report, const PassRatePrintout& p);

class CoachPassRateDialog : public QDialog {
    Q_OBJECT
public:
    explicit CoachPassRateDialog(QWidget* parent = nullptr);

    QDateEdit* dtpqzrq;      // 起止日期 (from)
    QDateEdit* dtpjzrq;      // 截止日期
    QComboBox* cmbjl;        // 教练
    QPlainTextEdit* memdz;   // 倒桩
    QPlainTextEdit* memcn;   // 场内
    QPlainTextEdit* memcw;   // 场外
    QPlainTextEdit* mzonghe; // 综合
    QPushButton* btnjs;      // 计算
    QPushButton* btndy;      // 打印结果

    // What the printout shows now.
    PassRatePrintout printout() const;

public slots:
    void calculate();
    void printResults();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString school_;
    QString calculatedCoach_;   // of the figures shown
};

} // namespace rv
