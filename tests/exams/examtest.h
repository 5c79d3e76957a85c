#pragma once
// What the tests of the exam windows share: a database test with a window of
// type W, students set up with the columns the exam rules read, sittings as
// the booking-list assignment writes them, and workbooks of one column.
#include "data/dates.h"
#include "platform/spreadsheet.h"
#include "tests/support/dbfixture.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTableView>

#include <memory>

namespace rvtest {

class ExamTest : public DbTest {
protected:
    // A student in `stage` with his identity number and the columns of the
    // booking rules; the rest as addStudent gives it.
    struct StudentSpec {
        QString name;
        QString stage = QStringLiteral("2");
        QString idNumber;
        QString ban = QStringLiteral("0");
        int branch = 0;
        QString cardNumber;
        int stakes = 0, course = 0, road = 0;   // 倒桩/场内/场外消耗学时
    };
    qint64 student(const StudentSpec& s)
    {
        const qint64 id = addStudent(s.name, s.stage, QStringLiteral("139%1").arg(nextPhone_++, 8, 10, QLatin1Char('0')));
        exec(QStringLiteral("update 学员信息表 set 身份证号码='%s',禁考状态='%s',分校编号=%d,分校学员='%s',卡号='%s',"
                            "倒桩消耗学时=%d,场内消耗学时=%d,场外消耗学时=%d where id=%d"),
             {s.idNumber, s.ban, s.branch, s.branch ? QStringLiteral("T") : QStringLiteral("F"), s.cardNumber, s.stakes,
              s.course, s.road, id});
        return id;
    }
    qint64 student(const QString& name, const QString& stage, const QString& idNumber)
    {
        StudentSpec s;
        s.name = name;
        s.stage = stage;
        s.idNumber = idNumber;
        return student(s);
    }
    // A sitting of `id` in `subject` on `day` at a site, as the assignment
    // writes it: the booking record, the empty result row and absence row.
    void sitting(qint64 id, const QString& subject, const QString& day, const QString& site = QStringLiteral("一号考点"))
    {
        exec(QStringLiteral("insert into 约考记录表(姓名,联系电话,身份证号码,驾照类型,技能编号,考点名称,学员,考试日期,进度状态,地址)"
                            "select 姓名,联系电话,身份证号码,驾照类型,技能编号,'%s',id,'%s','%s','考试路1号' from 学员信息表 where id=%d"),
             {site, day, subject, id});
        exec(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称)values(%d,'%s','%s','%s')"), {id, subject, day, site});
        exec(QStringLiteral("insert into 约考未参加学员表(学员,进度状态,考试日期,考点名称)values(%d,'%s','%s','%s')"),
             {id, subject, day, site});
    }
    // A workbook whose column A holds "编号" and then `cells` from row 2.
    QString columnWorkbook(const QStringList& cells, const QString& name = QStringLiteral("名单.xls"))
    {
        rv::Workbook book;
        rv::Worksheet& s = book.firstSheet();
        s.setText(1, 1, QStringLiteral("编号"));
        for (int i = 0; i < cells.size(); ++i)
            s.setText(i + 2, 1, cells[i]);
        const QString path = home().file(name);
        QString error;
        EXPECT_TRUE(book.save(path, &error)) << error.toStdString();
        return path;
    }
    // The number of rows of a count select.
    int count(const QString& pattern, const rv::SqlArgs& args = {}) { return scalar(pattern, args).toInt(); }

    int nextPhone_ = 1;
};

// A control of `window` by its object name (fails the test when missing).
template <class T>
T* child(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

// The radio button `index` of a group box holding an answer group.
inline void chooseAnswer(QWidget* window, const char* group, int index)
{
    auto* box = child<QGroupBox>(window, group);
    const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
    ASSERT_LT(index, buttons.size());
    buttons[index]->click();
}

// The cell texts of a grid's model, each row's cells joined by "|".
inline QStringList gridRows(QTableView* grid)
{
    QStringList out;
    QAbstractItemModel* m = grid->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The cells of the first sheet of an .xls file as xlrd (an independent
// reader) sees them: per row the cells' values joined by "|", a text cell as
// it is, a number cell prefixed with "#".
inline QStringList xlsRows(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(RAVADAZA_FIXTURES) + QStringLiteral("/xls_dump.py"), path, QStringLiteral("--values")});
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "python did not finish";
        return {};
    }
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject sheet = QJsonDocument::fromJson(p.readAllStandardOutput())
                                  .object()[QStringLiteral("sheets")].toArray().at(0).toObject();
    QStringList out;
    for (const QJsonValue& row : sheet[QStringLiteral("cells")].toArray()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray()) {
            const QJsonObject c = cell.toObject();
            const int type = c[QStringLiteral("t")].toInt();
            cells << (type == 2 ? QStringLiteral("#") + QString::number(c[QStringLiteral("v")].toDouble())
                                : c[QStringLiteral("v")].toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace rvtest
