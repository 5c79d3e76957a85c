// The bulk import of students: 1,000 rows of an .xls workbook read and
// stored, with the duplicate check and a savepoint per row, on SQLite and (when
// RAVADAZA_TEST_PG names a server) on PostgreSQL.
#include "data/operator.h"
#include "data/database.h"
#include "data/newdb.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "platform/prompter.h"
#include "platform/quietprompter.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader.h"
#include "students/importstudents.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 1000;

QString writeWorkbook(const QString& path)
{
    rv::Workbook book;
    rv::Worksheet& s = book.firstSheet();
    const QStringList header = {"姓名", "理论通过日期", "报名日期", "出生日期", "家庭住址", "联系电话", "驾照类型",
                                "身份证号码", "分校编号", "特例类型", "限定日期", "性别", "进度状态", "下证日期",
                                "卡号", "技能编号", "学号"};
    for (int c = 0; c < header.size(); ++c)
        s.setText(1, c + 1, header[c]);
    const QStringList surnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    for (int i = 0; i < kRows; ++i) {
        const int r = i + 2;
        s.setText(r, 1, surnames[i % 10] + QStringLiteral("学员%1").arg(i));
        s.setText(r, 2, i % 3 ? QStringLiteral("2026-%1-%2").arg(i % 12 + 1).arg(i % 28 + 1) : QString());
        s.setText(r, 3, QStringLiteral("2025-12-20"));
        s.setText(r, 4, QStringLiteral("19%1-%2-%3").arg(70 + i % 30).arg(i % 12 + 1).arg(i % 28 + 1));
        s.setText(r, 5, QStringLiteral("湖南省长沙市岳麓区麓山南路%1号").arg(i));
        s.setText(r, 6, QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        s.setText(r, 7, i % 4 ? QStringLiteral("C1") : QStringLiteral("C2"));
        s.setText(r, 8, QStringLiteral("4301041990%1").arg(i, 8, 10, QLatin1Char('0')));
        s.setText(r, 9, i % 10 ? QStringLiteral("0") : QStringLiteral("2"));
        s.setText(r, 10, QStringLiteral("2"));
        s.setText(r, 12, i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        s.setText(r, 13, QString::number(i % 4 + 1));
        s.setText(r, 15, QStringLiteral("K%1").arg(i));
        s.setText(r, 16, QStringLiteral("J%1").arg(i));
        s.setText(r, 17, QStringLiteral("2512200%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    QString error;
    if (!book.save(path, &error))
        qFatal("cannot write the workbook: %s", qPrintable(error));
    return path;
}

// A fresh database of `engine` in a temporary home folder, with the data
// module open on it.
struct Fixture {
    QTemporaryDir dir;
    rv::QuietPrompter prompter;
    std::unique_ptr<rv::Database> dm;
    QString workbook;
    QString pgName;
    std::optional<rv::ConnectionSettings> server;

    bool open(rv::Engine engine)
    {
        rv::setHomeDir(dir.path());
        rv::setSettingsFile(dir.path() + QStringLiteral("/ravadaza.conf"));
        rv::installPrompter(&prompter);
        rv::NewDatabase info;
        info.schoolName = QStringLiteral("禾木桥驾校");
        info.adminLogin = QStringLiteral("admin");
        info.adminPassword = QStringLiteral("bench pw 1");
        QString error;
        if (engine == rv::Engine::Sqlite) {
            rv::saveConnection(rv::embeddedConnection());
            if (!rv::createDatabaseFile(rv::defaultDatabaseFile(), info, &error))
                return false;
        } else {
            server = pgServer();
            if (!server)
                return false;
            pgName = QStringLiteral("rvbench_import_%1").arg(QCoreApplication::applicationPid());
            if (!adminExec(QStringLiteral("drop database if exists ") + pgName)
                || !adminExec(QStringLiteral("create database ") + pgName + QStringLiteral(" encoding 'UTF8' template template0")))
                return false;
            rv::ConnectionSettings c = *server;
            c.database = pgName;
            {
                QSqlDatabase db;
                if (!rv::openDatabase(db, c, QStringLiteral("bench_schema"), &error)
                    || !rv::createSchema(db, rv::Engine::Postgres, info, &error))
                    return false;
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_schema"));
            rv::saveConnection(c);
        }
        dm = std::make_unique<rv::Database>();
        dm->open();
        rv::currentOperator() = rv::Operator{QStringLiteral("测试员"), 1, QStringLiteral("admin")};
        workbook = writeWorkbook(dir.path() + QStringLiteral("/导入.xls"));
        return dm->isOpen();
    }

    ~Fixture()
    {
        dm.reset();
        if (!pgName.isEmpty())
            adminExec(QStringLiteral("drop database if exists ") + pgName + QStringLiteral(" with (force)"));
        rv::installPrompter(nullptr);
    }

    static std::optional<rv::ConnectionSettings> pgServer()
    {
        return rv::serverFromText(qEnvironmentVariable("RAVADAZA_TEST_PG"));
    }

    bool adminExec(const QString& sql)
    {
        bool ok = false;
        {
            QSqlDatabase a;
            QString error;
            if (rv::openDatabase(a, *server, QStringLiteral("bench_admin"), &error)) {
                QSqlQuery q(a);
                ok = q.exec(sql);
            }
            a.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench_admin"));
        return ok;
    }
};

void importOnce(benchmark::State& state, rv::Engine engine)
{
    Fixture f;
    if (!f.open(engine)) {
        state.SkipWithError(engine == rv::Engine::Postgres ? "no PostgreSQL server (set RAVADAZA_TEST_PG)"
                                                           : "cannot create the database");
        return;
    }
    for (auto _ : state) {
        // Read the workbook and store its 1,000 students.
        const std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(f.workbook);
        const rv::StudentImportResult r = rv::importStudents(*f.dm, *sheet);
        if (r.imported != kRows) {
            state.SkipWithError("not every row was imported");
            break;
        }
        state.PauseTiming();
        QSqlQuery(f.dm->connection()).exec(QStringLiteral("delete from 学员信息表"));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Import1000Rows_SQLite(benchmark::State& state) { importOnce(state, rv::Engine::Sqlite); }
void BM_Import1000Rows_PostgreSQL(benchmark::State& state) { importOnce(state, rv::Engine::Postgres); }

BENCHMARK(BM_Import1000Rows_SQLite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Import1000Rows_PostgreSQL)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
