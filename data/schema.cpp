/*
 * Describes every table once as a list of Table values and derives each engine's DDL from it.
 * build fills the list behind tables() once, and findTable, isColumnOf and isKnownIdentifier
 * search that list. indexDefinitions adds an index on each 学员 column and names every index after
 * its table and columns. createStatements emits the tables, then the indexes, then the version
 * table, in that order so that every index finds its table.
 */
#include "data/schema.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

namespace rv {

namespace {

// key() is always named id. t() takes an optional default, where "" means none, because columnDdl
// writes a default only for non-empty text.
Column key() { return {QStringLiteral("id"), ColumnType::Key, {}}; }
Column i(const char* n) { return {QString::fromUtf8(n), ColumnType::Int, {}}; }
Column t(const char* n, const char* def = "") { return {QString::fromUtf8(n), ColumnType::Text, QString::fromUtf8(def)}; }
Column memo(const char* n) { return {QString::fromUtf8(n), ColumnType::Memo, {}}; }
Column img(const char* n) { return {QString::fromUtf8(n), ColumnType::Image, {}}; }
QStringList cols(std::initializer_list<const char*> names)
{
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

// Each entry is {name, columns, unique column sets, further indexes}, in that order; the order of
// the vector is the order of the create statements.
std::vector<Table> build()
{
    std::vector<Table> v;
    v.push_back({QStringLiteral("学员信息表"),
        {key(), t("姓名"), i("总学时"), t("学号"), t("家庭住址"), t("联系电话"), t("报名日期"), t("出生日期"),
         t("状态", "00000"), t("报名序列"), t("性别"), t("经办人"), t("驾照类型"), t("身份证号码"), t("进度状态"),
         t("禁考状态", "0"), t("特例类型"), t("限定日期"), t("分校学员", "F"), i("分校编号"), t("备注"), t("录入日期"),
         img("照片"), t("理论通过日期"), i("理论消耗学时"), i("倒桩消耗学时"), i("场内消耗学时"), i("场外消耗学时"),
         t("卡号"), t("技能编号"), t("下证日期"), t("结业日期"), t("领证短信标示", "0"), t("补录日期"), t("补录经办人")},
        {},
        // The name list of the student picker ("select distinct 姓名 ... where
        // 进度状态 between ... order by 姓名") is read from an index alone:
        // SQLite's planner takes the stage range of (进度状态, 姓名),
        // PostgreSQL walks (姓名, 进度状态) in name order without sorting.
        // Both still serve lookups by their first column.
        {cols({"姓名", "进度状态"}), cols({"身份证号码"}), cols({"联系电话"}), cols({"学号"}), cols({"进度状态", "姓名"}),
         cols({"报名日期"}), cols({"下证日期"}), cols({"卡号"}), cols({"分校编号", "进度状态"}), cols({"理论通过日期"}),
         cols({"限定日期"})}});
    // Here the unique set is the third field, so a second row with the same 参数编号 is refused by the
    // unique index.
    v.push_back({QStringLiteral("参数表"), {t("参数编号"), t("参数内容")}, {cols({"参数编号"})}, {}});
    v.push_back({QStringLiteral("进度状态表"), {t("bh"), t("statename"), i("xlrs"), i("xss")}, {cols({"bh"})}, {}});
    v.push_back({QStringLiteral("驾照类型表"), {key(), t("驾照类型")}, {}, {}});
    v.push_back({QStringLiteral("分校信息表"), {i("编号"), t("学校名称")}, {}, {cols({"编号"})}});
    v.push_back({QStringLiteral("教练信息表"), {key(), t("姓名"), t("教练车"), t("联系电话"), t("训练场地")}, {}, {cols({"姓名"})}});
    v.push_back({QStringLiteral("车辆信息表"), {key(), t("车辆编号")}, {}, {}});
    v.push_back({QStringLiteral("训练场地表"), {key(), t("场地")}, {}, {}});
    v.push_back({QStringLiteral("执勤教练信息表"), {t("教练姓名"), t("进度状态")}, {}, {cols({"进度状态"})}});
    // 学员 is unique in 预约学员信息表, so indexDefinitions adds no plain 学员 index for this table.
    v.push_back({QStringLiteral("预约学员信息表"), {i("学员"), t("记录日期"), t("进度状态"), t("时段类型"), t("时间阀")},
        {cols({"学员"})}, {cols({"时间阀"})}});
    // 排课记录 has a 学员 column but no unique set starting with it, so it also gets ix_排课记录_学员, placed
    // before these three indexes.
    v.push_back({QStringLiteral("排课记录"), {key(), t("教练"), t("预约日期"), i("学员"), t("进度状态"), t("教练车"), t("约车短信标示", "0")},
        {}, {cols({"预约日期"}), cols({"教练"}), cols({"教练车", "预约日期"})}});
    v.push_back({QStringLiteral("课程表"), {t("教练"), t("训练日期"), i("学员"), t("进度状态"), t("教练车")},
        {}, {cols({"训练日期"})}});
    v.push_back({QStringLiteral("分派学员表"), {i("年龄"), t("姓名"), t("性别"), t("电话"), t("身份证号码"), t("日期")}, {}, {}});
    v.push_back({QStringLiteral("考点信息表"), {key(), t("考点名称"), memo("地址"), i("限报人数")}, {}, {}});
    v.push_back({QStringLiteral("约考学员信息表"), {i("学员"), t("记录日期")}, {cols({"学员"})}, {cols({"记录日期"})}});
    v.push_back({QStringLiteral("约考记录表"),
        {key(), t("姓名"), t("联系电话"), t("身份证号码"), t("驾照类型"), t("技能编号"), t("考点名称"), i("学员"),
         t("考试日期"), t("进度状态"), memo("地址"), t("短信标示", "0")},
        {}, {cols({"考试日期"})}});
    v.push_back({QStringLiteral("约考成绩表"),
        {i("学员"), t("进度状态"), t("考试日期"), t("考点名称"), t("通过标志"), t("通过日期"), t("负责教练"), t("考试成绩")},
        {}, {cols({"考试日期"}), cols({"通过日期"}), cols({"负责教练", "进度状态", "考试日期"})}});
    v.push_back({QStringLiteral("约考未参加学员表"), {i("学员"), t("进度状态"), t("考试日期"), t("考点名称"), t("记录日期")},
        {}, {cols({"考试日期"}), cols({"记录日期"})}});
    v.push_back({QStringLiteral("预考成绩表"), {i("学员"), t("进度状态"), t("预考成绩")}, {cols({"学员", "进度状态"})}, {}});
    v.push_back({QStringLiteral("学时更新记录"), {i("学员"), i("新增学时"), t("经办人"), t("日期")}, {}, {cols({"日期"})}});
    v.push_back({QStringLiteral("收费项目表"), {i("编号"), t("收费项目")}, {}, {cols({"编号"})}});
    v.push_back({QStringLiteral("收费标准表"), {key(), i("收费项目"), t("驾照类型"), i("费用")}, {}, {cols({"收费项目"})}});
    v.push_back({QStringLiteral("其他收费表"), {key(), t("收费项"), i("收费额"), i("学员"), t("经办人"), t("日期")}, {}, {cols({"日期"})}});
    v.push_back({QStringLiteral("学员档案信息表"),
        {i("学员"), t("档案编号"), t("存放位置"), t("录入员"), t("理论档案状态"), t("倒桩档案状态"), t("场内档案状态"), t("场外档案状态")},
        {}, {}});
    v.push_back({QStringLiteral("存取档案记录表"), {i("学员"), t("提档人"), t("归档人"), t("日期"), t("进度状态"), t("经办人"), t("执行动作")},
        {}, {cols({"日期"})}});
    v.push_back({QStringLiteral("学员领证记录表"), {i("学员"), t("领证日期"), t("经办人")}, {cols({"学员"})}, {cols({"领证日期"})}});
    v.push_back({QStringLiteral("注销记录表"),
        {key(), t("注销经办人"), t("注销原因"), t("学员姓名"), t("联系电话"), t("家庭住址"), t("注销日期")}, {}, {cols({"注销日期"})}});
    v.push_back({QStringLiteral("管理员信息表"), {key(), t("姓名"), t("登录号"), t("密码"), i("角色")}, {cols({"登录号"})}, {cols({"角色"})}});
    v.push_back({QStringLiteral("角色信息表"), {i("编号"), t("名称")}, {}, {cols({"编号"})}});
    v.push_back({QStringLiteral("权限信息表"), {i("编号"), t("名称")}, {}, {cols({"编号"})}});
    v.push_back({QStringLiteral("角色权限表"), {i("角色"), i("权限编号")}, {}, {cols({"角色"})}});
    v.push_back({QStringLiteral("每日一贴表"), {key(), memo("内容")}, {}, {}});
    v.push_back({QStringLiteral("outbox"),
        {i("ExpressLevel"), t("Sender"), t("ReceiverMobileNo"), memo("Msg"), t("SendTime"), i("CommPort")}, {}, {}});
    return v;
}

// Example: t("状态", "00000") gives "状态 text default '00000'". Key returns at once, so a key column
// never carries a default, and Memo shares Text's SQL type.
QString columnDdl(const Column& c, Engine e)
{
    QString type;
    switch (c.type) {
    case ColumnType::Key:
        // SQLite's autoincrement does not reuse the ids of deleted rows. PostgreSQL's "by default"
        // identity accepts an explicitly given id as well as drawing its own.
        return e == Engine::Sqlite ? c.name + QStringLiteral(" integer primary key autoincrement")
                                   : c.name + QStringLiteral(" integer generated by default as identity primary key");
    case ColumnType::Int: type = QStringLiteral("integer"); break;
    case ColumnType::Text:
    case ColumnType::Memo: type = QStringLiteral("text"); break;
    // Photos use each engine's binary type: blob on SQLite, bytea on PostgreSQL.
    case ColumnType::Image: type = e == Engine::Sqlite ? QStringLiteral("blob") : QStringLiteral("bytea"); break;
    }
    QString out = c.name + QLatin1Char(' ') + type;
    if (!c.defaultText.isEmpty())
        out += QStringLiteral(" default '") + c.defaultText + QLatin1Char('\'');
    return out;
}

} // namespace

// Built on first call (C++ makes this static initialisation thread-safe) and never changed
// afterwards, so pointers returned by findTable stay valid for the program's life.
const std::vector<Table>& tables()
{
    static const std::vector<Table> all = build();
    return all;
}

// Linear search by exact name; returns nullptr for an unknown table, which isColumnOf turns into
// false.
const Table* findTable(const QString& name)
{
    for (const Table& t : tables())
        if (t.name == name)
            return &t;
    return nullptr;
}

bool isColumnOf(const QString& table, const QString& column)
{
    const Table* t = findTable(table);
    if (!t)
        return false;
    for (const Column& c : t->columns)
        if (c.name == column)
            return true;
    return false;
}

// The set holds every table name as well as every column name, id included, so a table name passes
// this test too.
bool isKnownIdentifier(const QString& name)
{
    static const QSet<QString> known = [] {
        QSet<QString> s;
        for (const Table& t : tables()) {
            s.insert(t.name);
            for (const Column& c : t.columns)
                s.insert(c.name);
        }
        return s;
    }();
    return known.contains(name);
}

// Example: table 学员信息表 with columns {姓名, 进度状态}, not unique, gives "ix_学员信息表_姓名_进度状态". That is 3 +
// 15 + 1 + 6 + 1 + 12 = 38 UTF-8 bytes (3 per Chinese character), so the name is kept as it is.
QString indexName(const QString& table, const QStringList& columns, bool unique)
{
    const QString prefix = unique ? QStringLiteral("ux_") : QStringLiteral("ix_");
    const QString name = prefix + table + QLatin1Char('_') + columns.join(QLatin1Char('_'));
    // PostgreSQL keeps 63 bytes of a name; a longer one is named by its hash.
    if (name.toUtf8().size() <= 63)
        return name;
    // A longer name becomes its prefix plus the first 16 hex digits of the SHA-1 of the full name,
    // 19 characters in all, the same in every database.
    return prefix + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// Within each table the unique sets come first, then the 学员 index when one is added, then the
// further indexes; tables follow the order of tables().
std::vector<IndexDef> indexDefinitions()
{
    std::vector<IndexDef> out;
    for (const Table& t : tables()) {
        for (const QStringList& u : t.unique)
            out.push_back({indexName(t.name, u, true), t.name, u, true});
        QList<QStringList> idx(t.indexes.begin(), t.indexes.end());
        // A 学员 column gets a plain index unless some unique set already starts with 学员 and so
        // serves lookups by it.
        for (const Column& c : t.columns)
            if (c.name == QStringLiteral("学员") && std::none_of(t.unique.begin(), t.unique.end(),
                    [](const QStringList& u) { return u.first() == QStringLiteral("学员"); }))
                idx.prepend({c.name});
        for (const QStringList& ix : idx)
            out.push_back({indexName(t.name, ix, false), t.name, ix, false});
    }
    return out;
}

// Example: 车辆信息表 on SQLite gives "create table 车辆信息表 (id integer primary key autoincrement, 车辆编号
// text)".
QString createTableStatement(const Table& t, Engine engine)
{
    QStringList defs;
    for (const Column& c : t.columns)
        defs << columnDdl(c, engine);
    return QStringLiteral("create table %1 (%2)").arg(t.name, defs.join(QStringLiteral(", ")));
}

// "if not exists" lets the same statement run on a database that already has the index, e.g.
// "create unique index if not exists ux_参数表_参数编号 on 参数表 (参数编号)".
QString createIndexStatement(const IndexDef& ix)
{
    return QStringLiteral("create %1index if not exists %2 on %3 (%4)")
        .arg(ix.unique ? QStringLiteral("unique ") : QString(), ix.name, ix.table, ix.columns.join(QLatin1Char(',')));
}

QStringList createStatements(Engine engine)
{
    QStringList out;
    for (const Table& t : tables())
        out << createTableStatement(t, engine);
    for (const IndexDef& ix : indexDefinitions())
        out << createIndexStatement(ix);
    // The version table comes last and has no key; createAll inserts its single row after these
    // statements have run.
    out << QStringLiteral("create table %1 (version integer not null)").arg(schemaVersionTable());
    return out;
}

} // namespace rv
