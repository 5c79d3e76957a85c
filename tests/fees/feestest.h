#pragma once
// What the fee tests share: items and standards, the report templates in the
// home folder, the text of a report written to PDF, and answering a modal
// window (the hour top-up, the modify window) once it is shown.
#include "data/clock.h"
#include "platform/home.h"
#include "platform/report.h"
#include "tests/support/dbfixture.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <functional>

namespace rvtest {

// Copies the default templates into the test's home folder.
inline void installTemplates()
{
    const QString from =
        QDir(QString::fromUtf8(RAVADAZA_FIXTURES "/../../resources/home/报表")).absolutePath();
    QString error;
    ASSERT_GT(rv::installReportTemplates(from, rv::homePath(QStringLiteral("报表")), &error), 0) << error.toStdString();
}

// The text of a report written to PDF and read back with pdftotext, blanks
// and line ends removed.
inline QString reportText(const rv::Report& r, const QString& pdfFile)
{
    QString error;
    EXPECT_TRUE(r.exportPdf(pdfFile, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdfFile, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// Runs `act` on the modal window named `objectName` as soon as it is shown
// (the caller then does what opens it). Fails the test if it never shows.
class OnModal : public QObject {
public:
    OnModal(const QString& objectName, std::function<void(QDialog*)> act) : name_(objectName), act_(std::move(act))
    {
        clock_.start();
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (d && d->objectName() == name_ && d->isVisible()) {
                timer_.stop();
                done_ = true;
                act_(d);
            } else if (clock_.elapsed() > 10000) {
                timer_.stop();
            }
        });
        timer_.start();
    }
    ~OnModal() override { EXPECT_TRUE(done_) << "the window " << name_.toStdString() << " was not shown"; }
    bool done() const { return done_; }

private:
    QString name_;
    std::function<void(QDialog*)> act_;
    QTimer timer_;
    QElapsedTimer clock_;
    bool done_ = false;
};

class FeesTest : public DbTest {
protected:
    void addItem(int number, const QString& name)
    {
        exec(QStringLiteral("insert into 收费项目表(编号,收费项目) values(%d,'%s')"), {number, name});
    }
    void addStandard(int item, const QString& licence, qint64 fee)
    {
        exec(QStringLiteral("insert into 收费标准表(收费项目,驾照类型,费用) values(%d,'%s',%d)"), {item, licence, fee});
    }
    void addCharge(qint64 student, const QString& item, qint64 amount, const QString& day,
                   const QString& who = QStringLiteral("王芳"))
    {
        exec(QStringLiteral("insert into 其他收费表(收费项,收费额,学员,经办人,日期) values('%s',%d,%d,'%s','%s')"),
             {item, amount, student, who, day});
    }
    // The charges of a student in the order they were taken: "收费项|收费额|经办人".
    QStringList chargesOf(qint64 student)
    {
        return rows(QStringLiteral("select 收费项,收费额,经办人 from 其他收费表 where 学员=%d order by id"), {student});
    }
    qint64 hoursOf(qint64 student)
    {
        return scalar(QStringLiteral("select 总学时 from 学员信息表 where id=%d"), {student}).toLongLong();
    }
};

} // namespace rvtest
