/*
 * Builds the large bench databases from the seeds in a DataSize, with dates counted back from
 * today. NameGenerator draws weighted personal names. BulkInsert collects rows of one table and
 * writes them as multi-row prepared inserts. fillDatabase fills the tables in several transactions
 * from one shared mt19937, so the order of its draws shapes every later row. createBenchDatabase
 * makes a SQLite file with the program's schema and fills it. cachedBenchDatabase keeps the result
 * in the temporary folder and reuses it for equal keys.
 */
#include "bench/support/generator.h"

#include "data/dates.h"
#include "data/newdb.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace rvbench {

// ------------------------------------------------------------ names

namespace {

// The weights are relative. std::discrete_distribution normalises them, so they need not add up to
// 100.
struct Weighted {
    const char* text;
    double weight;
};

// Surnames with their approximate share of the population (per cent).
const Weighted kSurnames[] = {
    {"王", 7.12}, {"李", 7.0}, {"张", 6.72}, {"刘", 5.38}, {"陈", 4.53}, {"杨", 3.08}, {"黄", 2.23}, {"赵", 2.0},
    {"吴", 2.0}, {"周", 1.9}, {"徐", 1.45}, {"孙", 1.38}, {"马", 1.29}, {"朱", 1.28}, {"胡", 1.16}, {"郭", 1.13},
    {"何", 1.06}, {"高", 1.0}, {"林", 1.0}, {"罗", 0.95}, {"郑", 0.93}, {"梁", 0.88}, {"谢", 0.76}, {"宋", 0.7},
    {"唐", 0.69}, {"许", 0.66}, {"韩", 0.65}, {"冯", 0.64}, {"邓", 0.62}, {"曹", 0.61}, {"彭", 0.58}, {"曾", 0.57},
    {"肖", 0.56}, {"田", 0.53}, {"董", 0.51}, {"袁", 0.5}, {"潘", 0.5}, {"于", 0.49}, {"蒋", 0.48}, {"蔡", 0.47},
    {"余", 0.47}, {"杜", 0.45}, {"叶", 0.44}, {"程", 0.43}, {"苏", 0.41}, {"魏", 0.4}, {"吕", 0.4}, {"丁", 0.39},
    {"任", 0.38}, {"沈", 0.38}, {"姚", 0.37}, {"卢", 0.36}, {"姜", 0.35}, {"崔", 0.34}, {"钟", 0.33}, {"谭", 0.33},
    {"陆", 0.32}, {"汪", 0.32}, {"范", 0.31}, {"金", 0.3}, {"石", 0.3}, {"廖", 0.29}, {"贾", 0.29}, {"夏", 0.28},
    {"韦", 0.28}, {"付", 0.27}, {"方", 0.27}, {"白", 0.26}, {"邹", 0.26}, {"孟", 0.25}, {"熊", 0.25}, {"秦", 0.24},
    {"邱", 0.24}, {"江", 0.23}, {"尹", 0.23}, {"薛", 0.22}, {"闫", 0.22}, {"段", 0.21}, {"雷", 0.21}, {"侯", 0.2},
    {"龙", 0.2}, {"史", 0.2}, {"陶", 0.19}, {"黎", 0.19}, {"贺", 0.18}, {"顾", 0.18}, {"毛", 0.17}, {"郝", 0.17},
    {"龚", 0.16}, {"邵", 0.16}, {"万", 0.15}, {"覃", 0.1}, {"单", 0.06}, {"解", 0.05}, {"仇", 0.03}, {"乐", 0.03},
    {"查", 0.03}, {"欧阳", 0.05}, {"司马", 0.01}, {"诸葛", 0.01}, {"上官", 0.01},
};

// Given-name characters, weighted by how often they appear in names.
const Weighted kGiven[] = {
    {"伟", 3.0}, {"芳", 2.5}, {"娜", 2.2}, {"敏", 2.1}, {"静", 2.1}, {"丽", 2.0}, {"强", 2.0}, {"磊", 1.9},
    {"军", 1.9}, {"洋", 1.8}, {"勇", 1.8}, {"艳", 1.7}, {"杰", 1.7}, {"娟", 1.6}, {"涛", 1.6}, {"明", 1.6},
    {"超", 1.5}, {"秀", 1.5}, {"霞", 1.4}, {"平", 1.4}, {"刚", 1.4}, {"桂", 1.2}, {"英", 1.3}, {"华", 1.3},
    {"玉", 1.2}, {"兰", 1.2}, {"飞", 1.1}, {"鹏", 1.1}, {"辉", 1.1}, {"建", 1.1}, {"文", 1.1}, {"斌", 1.0},
    {"宇", 1.2}, {"浩", 1.2}, {"凯", 1.0}, {"俊", 1.0}, {"婷", 1.1}, {"雪", 1.0}, {"琳", 0.9}, {"晶", 0.9},
    {"欣", 1.0}, {"鑫", 0.9}, {"璐", 0.5}, {"琪", 0.7}, {"槿", 0.2}, {"镛", 0.1}, {"玥", 0.4}, {"萱", 0.6},
    {"涵", 0.7}, {"梓", 0.7}, {"轩", 0.8}, {"子", 1.0}, {"怡", 0.8}, {"佳", 0.9}, {"嘉", 0.8}, {"晨", 0.8},
    {"思", 0.8}, {"雨", 0.9}, {"欢", 0.6}, {"海", 0.9}, {"红", 0.9}, {"宁", 0.7}, {"波", 0.8}, {"春", 0.7},
    {"志", 0.9}, {"国", 0.8}, {"立", 0.6}, {"新", 0.6}, {"云", 0.7}, {"峰", 0.8}, {"倩", 0.7}, {"慧", 0.8},
    {"颖", 0.7}, {"蕾", 0.4}, {"薇", 0.4}, {"博", 0.6}, {"睿", 0.5}, {"瑶", 0.5}, {"琦", 0.4}, {"昊", 0.4},
    {"彤", 0.4}, {"妍", 0.4}, {"煜", 0.2}, {"淼", 0.2}, {"珺", 0.1}, {"赟", 0.1}, {"喆", 0.1}, {"堃", 0.1},
    {"晓", 0.9}, {"小", 0.8}, {"永", 0.7}, {"金", 0.6}, {"德", 0.5}, {"成", 0.6}, {"林", 0.6}, {"东", 0.7},
};

// textsOf and weightsOf return parallel vectors. Index i of the texts pairs with weight i, which
// is what lets a distribution's index pick a text.
std::vector<QString> textsOf(const Weighted* w, size_t n)
{
    std::vector<QString> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(QString::fromUtf8(w[i].text));
    return out;
}

std::vector<double> weightsOf(const Weighted* w, size_t n)
{
    std::vector<double> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(w[i].weight);
    return out;
}

} // namespace

// Each distribution yields an index into the matching vector. The seeded rng makes the sequence of
// names repeat for the same seed.
struct NameGenerator::Impl {
    std::mt19937 rng;
    std::vector<QString> surnames = textsOf(kSurnames, std::size(kSurnames));
    std::vector<QString> given = textsOf(kGiven, std::size(kGiven));
    // std::discrete_distribution takes an iterator range, so the weights are first copied into a
    // temporary vector.
    std::discrete_distribution<int> surname{[] { auto w = weightsOf(kSurnames, std::size(kSurnames)); return std::discrete_distribution<int>(w.begin(), w.end()); }()};
    std::discrete_distribution<int> givenChar{[] { auto w = weightsOf(kGiven, std::size(kGiven)); return std::discrete_distribution<int>(w.begin(), w.end()); }()};
    // With probability 0.72 a second given-name character is added. Names therefore have one or
    // two given characters after the surname, and compound surnames add one more character.
    std::bernoulli_distribution twoChars{0.72};
    explicit Impl(std::uint32_t seed) : rng(seed) {}
};

NameGenerator::NameGenerator(std::uint32_t seed) : d_(std::make_unique<Impl>(seed)) {}
NameGenerator::~NameGenerator() = default;

// The draws always come in this order: the surname, the first given character, the coin, and then
// the second character if the coin says so. Changing that order changes every later name for a
// seed.
QString NameGenerator::next()
{
    QString name = d_->surnames[size_t(d_->surname(d_->rng))];
    name += d_->given[size_t(d_->givenChar(d_->rng))];
    if (d_->twoChars(d_->rng))
        name += d_->given[size_t(d_->givenChar(d_->rng))];
    return name;
}

QStringList NameGenerator::take(int n)
{
    QStringList out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << next();
    return out;
}

// ------------------------------------------------------------ inserts

namespace {

// Rows of one table, written by multi-row prepared inserts (a few hundred
// rows per statement) inside the caller's transaction.
class BulkInsert {
public:
    BulkInsert(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : db_(db), table_(table), columns_(columns)
    {
        // Rows per statement are capped at 500, and rows times columns stay at or under 30000. For
        // example, 1 column gives 500 rows, 29 columns give 500 rows (30000/29 = 1034), and 100
        // columns give 300 rows. A statement always has at least 1 row.
        perStatement_ = std::max(1, std::min(500, 30000 / int(columns.size())));
    }
    // Values are kept flat, one row after another, so each row must carry exactly one value per
    // column. When a full batch has gathered, it is written at once and the result of that write
    // is returned.
    bool add(QVariantList row)
    {
        pending_ << row;
        return pending_.size() / columns_.size() < perStatement_ || flush();
    }
    bool flush()
    {
        const int rows = int(pending_.size() / columns_.size());
        if (rows == 0)
            return true;
        QSqlQuery* q = nullptr;
        // A full batch reuses the statement prepared once by full(). A shorter batch, normally the
        // last one, prepares a statement sized to its row count.
        if (rows == perStatement_) {
            q = &full();
        } else {
            partial_ = std::make_unique<QSqlQuery>(db_);
            q = partial_.get();
            if (!q->prepare(statement(rows))) {
                error_ = q->lastError().text();
                return false;
            }
        }
        // full() records a prepare failure in error_ instead of returning it. This check also
        // makes any later flush with pending rows fail once an error has been stored.
        if (!error_.isEmpty())
            return false;
        // Placeholder i takes flat value i, which matches the row-major order of the "(?,…)"
        // groups in statement().
        for (int i = 0; i < pending_.size(); ++i)
            q->bindValue(i, pending_[i]);
        // The batch is discarded once bound, so the rows are dropped whether exec succeeds or
        // fails.
        pending_.clear();
        if (!q->exec()) {
            error_ = table_ + QStringLiteral(": ") + q->lastError().text();
            return false;
        }
        return true;
    }
    QString error() const { return error_; }

private:
    // Builds the statement with placeholders only. For example, table t with columns a,b and 2
    // rows gives "insert into t(a,b) values (?,?),(?,?)".
    QString statement(int rows) const
    {
        QString one = QStringLiteral("(");
        for (int c = 0; c < columns_.size(); ++c)
            one += c ? QStringLiteral(",?") : QStringLiteral("?");
        one += QLatin1Char(')');
        QString sql = QStringLiteral("insert into ") + table_ + QLatin1Char('(') + columns_.join(QLatin1Char(','))
                      + QStringLiteral(") values ");
        for (int r = 0; r < rows; ++r)
            sql += r ? QLatin1Char(',') + one : one;
        return sql;
    }
    // The full-size statement is prepared lazily on the first full batch and reused afterwards.
    QSqlQuery& full()
    {
        if (!full_) {
            full_ = std::make_unique<QSqlQuery>(db_);
            if (!full_->prepare(statement(perStatement_)))
                error_ = full_->lastError().text();
        }
        return *full_;
    }
    QSqlDatabase& db_;
    QString table_;
    QStringList columns_;
    int perStatement_;
    QVariantList pending_;
    std::unique_ptr<QSqlQuery> full_, partial_;
    QString error_;
};

// Returns n decimal digits as text. Each digit consumes one draw of the caller's rng.
QString digits(std::mt19937& rng, int n)
{
    QString s;
    s.reserve(n);
    for (int i = 0; i < n; ++i)
        s += QChar(u'0' + char16_t(rng() % 10));
    return s;
}

} // namespace

bool fillDatabase(QSqlDatabase& db, const DataSize& size, QString* error)
{
    // All uniform, chance and digits draws share this rng. Each name generator has its own seed
    // (seed+1, +2, +3), so drawing names does not shift the other streams.
    std::mt19937 rng(size.seed);
    NameGenerator names(size.seed + 1);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    const QDate today = QDate::currentDate();
    // Stores the reason and rolls back the current transaction. A step body that has called fail
    // returns false, and step then adds no rollback of its own.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        db.rollback();
        return false;
    };
    // Runs a body inside one transaction and commits only if the body returns true.
    auto step = [&](const std::function<bool()>& body) {
        if (!db.transaction())
            return fail(db.lastError().text());
        if (!body())
            return false;
        if (!db.commit())
            return fail(db.lastError().text());
        return true;
    };

    // Coaches, cars, grounds, branches, licence types, charge items.
    QStringList coachNames, plates;
    if (!step([&] {
            BulkInsert cars(db, QStringLiteral("车辆信息表"), {QStringLiteral("车辆编号")});
            BulkInsert coaches(db, QStringLiteral("教练信息表"),
                               {QStringLiteral("姓名"), QStringLiteral("教练车"), QStringLiteral("联系电话"), QStringLiteral("训练场地")});
            BulkInsert grounds(db, QStringLiteral("训练场地表"), {QStringLiteral("场地")});
            BulkInsert types(db, QStringLiteral("驾照类型表"), {QStringLiteral("驾照类型")});
            BulkInsert branches(db, QStringLiteral("分校信息表"), {QStringLiteral("编号"), QStringLiteral("学校名称")});
            BulkInsert items(db, QStringLiteral("收费项目表"), {QStringLiteral("编号"), QStringLiteral("收费项目")});
            BulkInsert sites(db, QStringLiteral("考点信息表"), {QStringLiteral("考点名称"), QStringLiteral("地址"), QStringLiteral("限报人数")});
            for (const char* g : {"一号场", "二号场", "三号场"})
                grounds.add({QString::fromUtf8(g)});
            for (const char* t : {"C1", "C2", "B2", "A1"})
                types.add({QString::fromLatin1(t)});
            for (int b = 1; b <= 3; ++b)
                branches.add({b, QStringLiteral("第%1分校").arg(b)});
            int item = 1;
            for (const char* i : {"报名费", "课时费", "补考费", "资料费"})
                items.add({item++, QString::fromUtf8(i)});
            for (int s = 1; s <= 6; ++s)
                sites.add({QStringLiteral("考点%1").arg(s), QStringLiteral("考试路%1号").arg(s), 200});
            NameGenerator coachGen(size.seed + 2);
            for (int c = 0; c < size.coaches; ++c) {
                const QString plate = QStringLiteral("粤A%1学").arg(c + 1000);
                QString name = coachGen.next();
                // A name that is already taken is drawn again, so each coach name picks out one
                // coach and, through the same index, one plate in plates.
                while (coachNames.contains(name))
                    name = coachGen.next();
                coachNames << name;
                plates << plate;
                cars.add({plate});
                coaches.add({name, plate, QStringLiteral("139") + digits(rng, 8), QStringLiteral("一号场")});
            }
            for (BulkInsert* b : {&cars, &coaches, &grounds, &types, &branches, &items, &sites})
                if (!b->flush())
                    return fail(b->error());
            return true;
        }))
        return false;

    // Students.
    if (!step([&] {
            // The values in each row below follow this column order, with 29 columns and 29
            // values.
            BulkInsert s(db, QStringLiteral("学员信息表"),
                         QStringLiteral("姓名,总学时,学号,家庭住址,联系电话,报名日期,出生日期,状态,报名序列,性别,经办人,驾照类型,"
                                        "身份证号码,进度状态,禁考状态,特例类型,限定日期,分校学员,分校编号,备注,录入日期,"
                                        "理论通过日期,理论消耗学时,倒桩消耗学时,场内消耗学时,场外消耗学时,卡号,技能编号,领证短信标示")
                             .split(QLatin1Char(',')));
            const QStringList types{QStringLiteral("C1"), QStringLiteral("C1"), QStringLiteral("C1"), QStringLiteral("C2"),
                                    QStringLiteral("B2")};
            for (int i = 0; i < size.students; ++i) {
                const QDate enrol = today.addDays(-uniform(0, 3 * 365));
                const QDate birth = enrol.addYears(-uniform(18, 55)).addDays(-uniform(0, 364));
                const int stageRoll = uniform(0, 99);
                // A roll of 0–99 maps to stage 1 for 0–29 (30%), 2 for 30–49 (20%), 3 for 50–64
                // (15%), 4 for 65–84 (20%) and 5 for 85–99 (15%).
                const int stage = stageRoll < 30 ? 1 : stageRoll < 50 ? 2 : stageRoll < 65 ? 3 : stageRoll < 85 ? 4 : 5;
                const bool branch = chance(0.08);
                const int specialRoll = uniform(0, 99);
                // Branch students (8%) always get "3". specialRoll is drawn even for them.
                // Otherwise rolls below 8 give "0", rolls from 8 to 14 give "1", and the rest give
                // "2".
                const QString special = branch ? QStringLiteral("3")
                                        : specialRoll < 8 ? QStringLiteral("0")
                                        : specialRoll < 15 ? QStringLiteral("1") : QStringLiteral("2");
                // Only types "0" and "1" get a deadline, which falls 200–900 days after enrolment.
                const QString deadline = (special == QStringLiteral("0") || special == QStringLiteral("1"))
                                             ? rv::dateText(enrol.addDays(uniform(200, 900))) : QString();
                const int banRoll = uniform(0, 99);
                // Stage 5 students always get "0". Other students get "1" for rolls below 4 and
                // "2" for rolls from 4 to 6.
                const QString ban = stage == 5 ? QStringLiteral("0")
                                    : banRoll < 4 ? QStringLiteral("1") : banRoll < 7 ? QStringLiteral("2") : QStringLiteral("0");
                // The id has 6 digits, then the 8-digit birth date, then 3 digits, then one final
                // digit or an "X" (10% chance), for 18 characters in all.
                const QString id = QStringLiteral("%1%2").arg(uniform(110000, 659000)).arg(birth.toString(QStringLiteral("yyyyMMdd")))
                                   + digits(rng, 3) + (chance(0.1) ? QStringLiteral("X") : digits(rng, 1));
                // The stage decides the later columns. Stages above 1 get a theory date and a "JN"
                // number, and the three consumed-hours flags become 1 at stages above 2, 3 and 4.
                s.add({names.next(), 60, rv::studentNumber(enrol, i + 1), QStringLiteral("幸福路%1号").arg(uniform(1, 999)),
                       QStringLiteral("1") + QString::number(uniform(3, 8)) + digits(rng, 9), rv::dateText(enrol),
                       rv::dateText(birth), QStringLiteral("00000"), rv::enrolmentMonth(enrol), QString::number(uniform(0, 1)),
                       QStringLiteral("管理员"), types[uniform(0, int(types.size()) - 1)], id, QString::number(stage), ban,
                       special, deadline, branch ? QStringLiteral("T") : QStringLiteral("F"), branch ? uniform(1, 3) : 0,
                       QString(), rv::dateText(enrol) + QStringLiteral(" 09:30:00"),
                       stage > 1 ? rv::dateText(enrol.addDays(uniform(20, 60))) : QString(), 1, stage > 2 ? 1 : 0,
                       stage > 3 ? 1 : 0, stage > 4 ? 1 : 0, QStringLiteral("K") + QString::number(100000 + i),
                       stage > 1 ? QStringLiteral("JN") + digits(rng, 8) : QString(), QStringLiteral("0")});
                if (!s.error().isEmpty())
                    return fail(s.error());
            }
            return s.flush() || fail(s.error());
        }))
        return false;

    if (!fillFeeData(db, size, error))
        return false;
    // Student ids are taken as the run from firstId to firstId+students-1. When the table has no
    // rows, the query's null result becomes 0, and 1 is used only if no row comes back at all.
    const int firstId = [&] {
        QSqlQuery q(db);
        q.exec(QStringLiteral("select min(id) from 学员信息表"));
        return q.next() ? q.value(0).toInt() : 1;
    }();
    // With zero students the range is 0, so firstId is always returned.
    auto anyStudent = [&] { return firstId + uniform(0, std::max(0, size.students - 1)); };

    if (!fillLeavingRows(db, size, error))
        return false;
    if (!fillExamWaitingRows(db, size, error))
        return false;

    // Bookings, lessons, exams, charges.
    const bool filled = step([&] {
        BulkInsert bookings(db, QStringLiteral("预约学员信息表"),
                            QStringLiteral("学员,记录日期,进度状态,时段类型,时间阀").split(QLatin1Char(',')));
        const int nBookings = std::min(size.bookings, size.students);
        // The stride spreads the bookings over distinct students. For example, 10000 students and
        // 2500 bookings give a stride of 4, which books firstId, firstId+4, firstId+8 and so on.
        const int stride = std::max(1, size.students / std::max(1, nBookings));
        for (int b = 0; b < nBookings; ++b) {
            const QDate day = today.addDays(-uniform(0, 10));
            bookings.add({firstId + b * stride, rv::dateText(day), QString::number(uniform(2, 4)),
                          QString::number(uniform(0, 1)), rv::dateText(day.addDays(uniform(0, 7)))});
        }
        if (!bookings.flush())
            return fail(bookings.error());

        BulkInsert lessons(db, QStringLiteral("排课记录"),
                           QStringLiteral("教练,预约日期,学员,进度状态,教练车,约车短信标示").split(QLatin1Char(',')));
        BulkInsert timetable(db, QStringLiteral("课程表"),
                             QStringLiteral("教练,训练日期,学员,进度状态,教练车").split(QLatin1Char(',')));
        for (int l = 0; l < size.lessons; ++l) {
            const int c = uniform(0, int(coachNames.size()) - 1);
            // The lesson day runs from 7 days ahead of today back to about three years before it.
            const QString day = rv::dateText(today.addDays(-uniform(-7, 3 * 365)));
            const int student = anyStudent();
            const QString stage = QString::number(uniform(2, 4));
            lessons.add({coachNames[c], day, student, stage, plates[c], chance(0.9) ? QStringLiteral("1") : QStringLiteral("0")});
            // Both lesson tables get the same coach, day, student and stage, and the plate comes
            // from the same coach index, so the two tables match row for row.
            timetable.add({coachNames[c], day, student, stage, plates[c]});
            if (!lessons.error().isEmpty() || !timetable.error().isEmpty())
                return fail(lessons.error() + timetable.error());
        }
        if (!lessons.flush() || !timetable.flush())
            return fail(lessons.error() + timetable.error());

        BulkInsert records(db, QStringLiteral("约考记录表"),
                           QStringLiteral("姓名,联系电话,身份证号码,驾照类型,技能编号,考点名称,学员,考试日期,进度状态,地址,短信标示")
                               .split(QLatin1Char(',')));
        BulkInsert results(db, QStringLiteral("约考成绩表"),
                           QStringLiteral("学员,进度状态,考试日期,考点名称,通过标志,通过日期,负责教练").split(QLatin1Char(',')));
        BulkInsert absent(db, QStringLiteral("约考未参加学员表"),
                          QStringLiteral("学员,进度状态,考试日期,考点名称,记录日期").split(QLatin1Char(',')));
        NameGenerator examNames(size.seed + 3);
        for (int e = 0; e < size.examBookings; ++e) {
            const int student = anyStudent();
            const QString subject = QString::number(uniform(1, 4));
            const QString site = QStringLiteral("考点%1").arg(uniform(1, 6));
            const QString day = rv::dateText(today.addDays(-uniform(-14, 3 * 365)));
            const int roll = uniform(0, 99);
            records.add({examNames.next(), QStringLiteral("13") + digits(rng, 9), digits(rng, 18), QStringLiteral("C1"),
                         QStringLiteral("JN") + digits(rng, 8), site, student, day, subject, QStringLiteral("考试路1号"),
                         QStringLiteral("1")});
            // Rolls below 70 pass ("0") with the exam day as the pass date. Rolls from 70 to 91
            // fail ("1"). Rolls of 92 and above leave the flag empty and also add an absence row,
            // half of them with a record date.
            results.add({student, subject, day, site,
                         roll < 70 ? QStringLiteral("0") : roll < 92 ? QStringLiteral("1") : QString(),
                         roll < 70 ? day : QString(), coachNames[uniform(0, int(coachNames.size()) - 1)]});
            if (roll >= 92)
                absent.add({student, subject, day, site, chance(0.5) ? day : QString()});
            if (!records.error().isEmpty() || !results.error().isEmpty() || !absent.error().isEmpty())
                return fail(records.error() + results.error() + absent.error());
        }
        if (!records.flush() || !results.flush() || !absent.flush())
            return fail(records.error() + results.error() + absent.error());

        BulkInsert charges(db, QStringLiteral("其他收费表"), QStringLiteral("收费项,收费额,学员,经办人,日期").split(QLatin1Char(',')));
        const QStringList items{QStringLiteral("报名费"), QStringLiteral("课时费"), QStringLiteral("补考费"), QStringLiteral("资料费")};
        for (int c = 0; c < size.charges; ++c) {
            // Amounts are multiples of 50, from 50 to 3000.
            charges.add({items[uniform(0, 3)], uniform(1, 60) * 50, anyStudent(), QStringLiteral("管理员"),
                         rv::dateText(today.addDays(-uniform(0, 3 * 365)))});
            if (!charges.error().isEmpty())
                return fail(charges.error());
        }
        return charges.flush() || fail(charges.error());
    });
    // Each step commits on its own, so a failure in a later step leaves the rows of earlier steps
    // in place.
    return filled && addSchedulingBenchData(db, size, error);
}

rv::NewDatabase benchSchool()
{
    rv::NewDatabase info;
    info.schoolName = QStringLiteral("基准测试驾校");
    info.adminLogin = QStringLiteral("admin");
    info.adminPassword = QStringLiteral("bench-only-password");
    return info;
}

bool createBenchDatabase(const QString& file, const DataSize& size, QString* error)
{
    QFile::remove(file);
    if (!rv::createDatabaseFile(file, benchSchool(), error))
        return false;
    // The connection gets its own name, so it does not take over the program's default connection.
    const QString conn = QStringLiteral("bench_fill_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(file);
        ok = db.open();
        if (!ok && error)
            *error = db.lastError().text();
        if (ok) {
            QSqlQuery pragma(db);
            pragma.exec(QStringLiteral("pragma synchronous=off"));
            pragma = QSqlQuery();
            ok = fillDatabase(db, size, error);
            // ANALYZE collects statistics for SQLite's query planner. It runs even when the fill
            // has failed, since the file is removed in that case anyway.
            QSqlQuery(db).exec(QStringLiteral("analyze"));
        }
        db.close();
    }
    // The QSqlDatabase and its queries are gone with the inner scope, so the connection can be
    // removed without being in use.
    QSqlDatabase::removeDatabase(conn);
    if (!ok)
        QFile::remove(file);
    return ok;
}

QString benchDataKey() { return QStringLiteral(RAVADAZA_BENCH_DATA_KEY); }

QString cachedBenchDatabase(const DataSize& size, QString* error)
{
    // Keyed by the size, the seed and what writes the data (the generator's
    // sources and the schema, hashed by the build): a changed generator or
    // schema builds a new file instead of reusing an old one.
    const QString file = QDir::temp().filePath(QStringLiteral("ravadaza-bench-%1-%2-%3-%4-%5-%6-%7.db")
                                                   .arg(size.students).arg(size.lessons).arg(size.examBookings)
                                                   .arg(size.charges).arg(size.bookings).arg(size.seed)
                                                   .arg(benchDataKey()));
    if (QFileInfo::exists(file))
        return file;
    // The file is built under a ".part" name and renamed only when complete, so the exists check
    // above never picks up a half-filled file. QFile::rename does not overwrite an existing file,
    // so the rename fails if the target already exists.
    const QString temp = file + QStringLiteral(".part");
    if (!createBenchDatabase(temp, size, error))
        return {};
    if (!QFile::rename(temp, file)) {
        if (error)
            *error = QStringLiteral("cannot rename %1").arg(temp);
        return {};
    }
    return file;
}

} // namespace rvbench
