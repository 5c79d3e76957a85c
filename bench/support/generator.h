#pragma once
// A large, realistic database for the benchmarks: students with names drawn
// from real surname and given-name frequencies (second-level characters such
// as 鑫 璐 琪 槿 镛 and GBK-only ones such as 玥 included), their bookings,
// scheduled lessons (排课记录 and 课程表), exam bookings and results, charges.
// Everything is drawn from a seeded generator, so a size and a seed always
// give the same database.
//
//   rvbench::DataSize size = rvbench::DataSize::full();   // 100,000 students, 1,000,000 lessons
//   QString error;
//   rvbench::createBenchDatabase("/tmp/bench.mdb", size, &error);   // a new SQLite file
//   // or, on an open database of either engine that has the schema:
//   rvbench::fillDatabase(db, size, &error);
#include "data/connection.h"
#include "data/newdb.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

namespace rvbench {

struct DataSize {
    int students = 100000;
    int lessons = 1000000;      // rows of 排课记录, and the same lessons in 课程表
    int bookings = 5000;        // 预约学员信息表 (at most one per student)
    int examBookings = 200000;  // 约考记录表 + 约考成绩表 (+ some 约考未参加学员表)
    int charges = 300000;       // 其他收费表
    int coaches = 120;
    std::uint32_t seed = 20260211;
    int busyDayCharges = 2000;  // 其他收费表 rows of busyChargeDay()

    static DataSize full() { return {}; }
    // About a hundredth of the full size, for quick runs.
    static DataSize small() { return {2000, 20000, 200, 4000, 6000, 20}; }
    // `n` students and everything else in proportion.
    static DataSize ofStudents(int n)
    {
        DataSize s;
        s.students = n;
        s.lessons = n * 10;
        s.bookings = n / 20;
        s.examBookings = n * 2;
        s.charges = n * 3;
        s.coaches = std::max(5, n / 800);
        return s;
    }
};

// Chinese names by real frequencies: about 100 surnames (a few double ones)
// weighted by their share of the population, one or two given-name
// characters from a weighted list of common ones.
class NameGenerator {
public:
    explicit NameGenerator(std::uint32_t seed = 20260211);
    ~NameGenerator();
    QString next();
    QStringList take(int n);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Fills an open database that already has the schema (rv::createSchema) with
// `size`, in transactions with prepared multi-row inserts. False with the
// reason in `error`.
bool fillDatabase(QSqlDatabase& db, const DataSize& size, QString* error);

// The rows of students leaving the school (generator_leaving.cpp): a
// licence row for every student at stage 5, its day spread over six years;
// paper archives with their history; the deregistration log. Called by
// fillDatabase once the students are in.
bool fillLeavingRows(QSqlDatabase& db, const DataSize& size, QString* error);
// The pre-exam results, the exam waiting list and the coming sittings of the
// students in training (called by fillDatabase once the students are in).
bool fillExamWaitingRows(QSqlDatabase& db, const DataSize& size, QString* error);
// The charge standards of every item and licence type, busyDayCharges
// charges on busyChargeDay(), and a long history (300 lessons, 60 exam
// sittings, 100 charges) for the student with the smallest id.
bool fillFeeData(QSqlDatabase& db, const DataSize& size, QString* error);
QDate busyChargeDay();

// Creates a new SQLite database file at `file` (rv::createDatabaseFile; an
// existing file is replaced) and fills it.
bool createBenchDatabase(const QString& file, const DataSize& size, QString* error);

// What the scheduling benchmarks need beyond the rest: of the lessons of the
// day after today, about 500 (scaled with the lessons) are not yet notified by
// SMS and the others are. Called by fillDatabase.
bool addSchedulingBenchData(QSqlDatabase& db, const DataSize& size, QString* error);

// Creates the file once per size in the system's temporary folder and returns
// its path ("" on failure); later calls with the same size and seed reuse it.
QString cachedBenchDatabase(const DataSize& size, QString* error);

// The school and first administrator every bench database is made with.
rv::NewDatabase benchSchool();

// The PostgreSQL server RAVADAZA_TEST_PG names; nullopt when it names none.
std::optional<rv::ConnectionSettings> benchServer();
// Runs one statement on a connection of its own to `c`; false with the
// driver's text in `error`.
bool runOnServer(const rv::ConnectionSettings& c, const QString& sql, QString* error);
// Drops the database `name` of `server` if there is one, whoever is connected.
bool dropServerDatabase(const rv::ConnectionSettings& server, const QString& name, QString* error);

// A new database `name` on `server` (one of that name is dropped first),
// UTF-8 from template0, with the schema and, when `fill` gives a size, filled
// with it and analyzed: returns the settings to connect to it, nullopt with
// the reason in `error`.
std::optional<rv::ConnectionSettings> createServerDatabase(const rv::ConnectionSettings& server, const QString& name,
                                                           const std::optional<DataSize>& fill, QString* error);
// A new database `name` on `server` copied from the database `from` (nobody
// may be connected to it).
std::optional<rv::ConnectionSettings> copyServerDatabase(const rv::ConnectionSettings& server, const QString& from,
                                                         const QString& name, QString* error);

// A PostgreSQL database on `server` (its "database" is ignored) filled like
// the cached file, made once per size and generator: returns the settings to
// connect to it, nullopt with the reason in `error`.
std::optional<rv::ConnectionSettings> cachedBenchServerDatabase(const rv::ConnectionSettings& server,
                                                                const DataSize& size, QString* error);

// What the cached databases are keyed by besides their size: a hash of the
// generator's and the schema's sources.
QString benchDataKey();

} // namespace rvbench
