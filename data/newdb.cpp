/*
 * Builds a new database: the permission list and daily tips as seed data, the statements of
 * data/schema.h, and the rows a fresh school starts with. createDatabaseFile makes an empty file
 * under a temporary name, opens it on a connection of its own, runs createSchema on it and renames
 * it into place. createSchema wraps createAll in one transaction, so either every table and row
 * exists or none does. storedSchemaVersion reads back the version row that createAll writes last.
 */
#include "data/newdb.h"

#include "platform/passwords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace rv {

// Built once on first call and kept for the program's life. The numbers are not contiguous (5, 10
// and 13, among others, are absent) and include 0, so callers must key on the number, never on the
// position.
const std::vector<std::pair<int, QString>>& permissionRows()
{
    static const std::vector<std::pair<int, QString>> rows = [] {
        const std::vector<std::pair<int, const char*>> raw = {
            {0, "无编号的命令（理论、分派给教练、菜单分隔线）"},
            {1, "登记新学员"}, {2, "补录学员信息"}, {3, "注销学员"}, {4, "收费"}, {6, "教练信息"}, {7, "车辆信息"},
            {8, "删除历史数据"}, {9, "排课"}, {11, "输出排课表"}, {12, "学员约车和取消约车"}, {14, "综合"},
            {15, "学员详细信息"}, {16, "收费详单查询"}, {17, "教练替班"}, {18, "其他设置"}, {21, "升级"},
            {23, "维护训练场地信息"}, {24, "发短信"}, {25, "查看领证记录"}, {26, "添加角色"}, {27, "分配角色权限"},
            {28, "添加管理员"}, {29, "解禁学员"}, {30, "设置收费项目"}, {31, "设置收费标准"}, {32, "生成约考单"},
            {33, "记录未考试学员"}, {35, "约考规则"}, {36, "我的短信中心"}, {37, "外接设备"}, {38, "录入考试成绩"},
            {39, "修改学员信息"}, {40, "预超期学员查询"}, {41, "查看禁考学员"}, {42, "设置执勤教练"},
            {43, "记录驾校预考成绩"}, {45, "记录驾校预考成绩-科二桩杆"}, {46, "记录驾校预考成绩-科二项目路"},
            {47, "记录驾校预考成绩-科三"}, {48, "记录未考试学员-科目一"}, {49, "记录未考试学员-科二桩杆"},
            {50, "记录未考试学员-科二项目路"}, {51, "记录未考试学员-科三"}, {52, "录入考试成绩-科目一"},
            {53, "录入考试成绩-科二桩杆"}, {54, "录入考试成绩-科二项目路"}, {55, "录入考试成绩-科三"},
            {56, "维护分校信息"}, {57, "查看注销信息"}, {58, "修改密码"}, {59, "每日一贴"}, {60, "维护考点信息"},
            {61, "短信通知领证"}, {62, "学员领证"}, {63, "学员约考"}, {64, "学时"}, {65, "学时-科二桩杆"},
            {66, "学时-科二项目路"}, {67, "学时-科三"}, {68, "教练所带学员通过率"}, {69, "查看车辆使用情况"},
            {70, "录入档案信息"}, {71, "提档"}, {72, "归档"}, {73, "查看档案信息"}, {74, "短信通知学员练车"},
            {75, "短信通知学员考试"}, {76, "维护驾照类型"}, {77, "生成约考单-科目一"}, {78, "生成约考单-科二桩杆"},
            {79, "生成约考单-科二项目路"}, {80, "生成约考单-科三"}, {81, "统计约车学员"}, {82, "统计考试未到学员"},
            {83, "查看学员考试成绩"}, {84, "查看学员学时情况"}, {85, "查看学员补考记录"}, {86, "修正约考学员记录"},
            {87, "备份数据库"}, {88, "还原数据库"}, {89, "在线演示"},
        };
        std::vector<std::pair<int, QString>> out;
        for (const auto& [n, name] : raw)
            out.emplace_back(n, QString::fromUtf8(name));
        return out;
    }();
    return rows;
}

// Returns a new list on each call; createAll stores the tips in this order in 每日一贴表, one row per
// tip.
QStringList dailyTips()
{
    return {
        QStringLiteral("登记新学员时先把身份证放在读卡器上再点“读卡”，姓名、性别、住址和照片会自动填好，比手工录入更快更准。"),
        QStringLiteral("手机号码是学员接收练车、约考和领证短信的唯一途径，登记和修改时请与学员当面核对一遍。"),
        QStringLiteral("每天下班前备份一次数据库（数据库维护 › 备份数据库），并把备份文件另存到U盘或其他电脑上。"),
        QStringLiteral("排课前先在“设置执勤教练”里勾选当天上班的教练，并确认每个阶段每位教练带的学员人数。"),
        QStringLiteral("被禁考的学员既不能约考也不能约车；核实情况后可在“解禁学员”里解除，或在收费时一并解禁。"),
        QStringLiteral("外地学员请填写居住证失效日期，在校学生请填写离校日期，“预超期学员查询”会提前提醒。"),
        QStringLiteral("生成约考单后系统会询问是否确认，选“否”可以撤销本次分配，学员仍留在约考名单中。"),
        QStringLiteral("录入考试成绩时勾选“禁考”会把未通过的学员设为禁考，请先与教练确认后再勾选。"),
        QStringLiteral("导出Excel之前请关闭已经打开的同名文件，否则文件无法保存。"),
        QStringLiteral("收费后请打印收据交给学员，并提醒学员妥善保管，退费和补学时都需要凭收据办理。"),
        QStringLiteral("学员的纸质档案提档和归档都要在“档案”菜单里登记，随时可以查到档案在谁手里。"),
        QStringLiteral("每位操作员都应使用自己的登录号，并定期在“修改密码”里更换密码，不要把密码告诉他人。"),
        QStringLiteral("领证日期超过三年的学员可以在“删除历史数据”里导出后删除，让数据库保持轻快。"),
    };
}

namespace {

// Runs one statement without parameters. On failure `error`, when given, holds the statement
// followed by the driver's text, as "sql: reason".
bool exec(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql))
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(sql, q.lastError().text());
    return false;
}

// Binds `values` positionally to the '?' markers in list order, so the list needs exactly one
// value per marker. A failed prepare or exec is reported the same way as in exec.
bool insert(QSqlQuery& q, const QString& sql, const QVariantList& values, QString* error)
{
    if (!q.prepare(sql)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(sql, q.lastError().text());
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(sql, q.lastError().text());
    return false;
}

// Creates every table and index, then the seed rows, and stops at the first failure; the caller's
// transaction undoes whatever was written before it.
bool createAll(QSqlDatabase& db, Engine engine, const NewDatabase& info, QString* error)
{
    QSqlQuery q(db);
    for (const QString& st : createStatements(engine))
        if (!exec(q, st, error))
            return false;
    // Parameter codes are stored as text. The school name goes under '10'; every other code gets a
    // fixed starting value.
    const std::vector<std::pair<const char*, QString>> params = {
        {"07", QStringLiteral("8")},  {"08", QStringLiteral("12")}, {"09", QStringLiteral("16")},
        {"10", info.schoolName},      {"12", QStringLiteral("T")},  {"14", QStringLiteral("0")},
        {"18", QStringLiteral("10")}, {"19", QStringLiteral("T")},  {"20", QStringLiteral("0")},
    };
    for (const auto& [code, value] : params)
        if (!insert(q, QStringLiteral("insert into 参数表(参数编号,参数内容) values(?,?)"), {QString::fromLatin1(code), value}, error))
            return false;
    const QStringList stages = {QStringLiteral("科目一"), QStringLiteral("科二桩杆"), QStringLiteral("科二项目路"),
                                QStringLiteral("科三"), QStringLiteral("已全部合格")};
    // One entry per stage above. bh is the 1-based position as text ("1" to "5"), xlrs takes these
    // numbers, and xss is 2 for the first four stages and 0 for the last.
    const int perCoach[] = {6, 4, 4, 4, 0};
    for (int i = 0; i < stages.size(); ++i)
        if (!insert(q, QStringLiteral("insert into 进度状态表(bh,statename,xlrs,xss) values(?,?,?,?)"),
                    {QString::number(i + 1), stages[i], perCoach[i], i < 4 ? 2 : 0}, error))
            return false;
    // Each permission row is paired with a grant of that number to role 1, the role held by the
    // administrator inserted below.
    for (const auto& [n, name] : permissionRows()) {
        if (!insert(q, QStringLiteral("insert into 权限信息表(编号,名称) values(?,?)"), {n, name}, error))
            return false;
        if (!insert(q, QStringLiteral("insert into 角色权限表(角色,权限编号) values(?,?)"), {1, n}, error))
            return false;
    }
    if (!insert(q, QStringLiteral("insert into 角色信息表(编号,名称) values(?,?)"), {1, QStringLiteral("超级管理员")}, error))
        return false;
    // The password passes through hashPassword before it is stored. Role 1 is the 超级管理员 row
    // inserted just above.
    if (!insert(q, QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values(?,?,?,?)"),
                {info.adminName, info.adminLogin, hashPassword(info.adminPassword), 1}, error))
        return false;
    for (const QString& tip : dailyTips())
        if (!insert(q, QStringLiteral("insert into 每日一贴表(内容) values(?)"), {tip}, error))
            return false;
    for (const char* type : {"C1", "C2", "A1", "A2", "B1", "B2", "D", "E"})
        if (!insert(q, QStringLiteral("insert into 驾照类型表(驾照类型) values(?)"), {QString::fromLatin1(type)}, error))
            return false;
    // Records kSchemaVersion, which storedSchemaVersion reads back; a lower stored number marks a
    // database that needs upgrading.
    return insert(q, QStringLiteral("insert into schema_version(version) values(?)"), {kSchemaVersion}, error);
}

} // namespace

// Any failure after the transaction starts rolls it back, leaving the database as it was; a failed
// commit is rolled back as well.
bool createSchema(QSqlDatabase& db, Engine engine, const NewDatabase& info, QString* error)
{
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!createAll(db, engine, info, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

bool createDatabaseFile(const QString& file, const NewDatabase& info, QString* error)
{
    if (QFileInfo::exists(file)) {
        if (error)
            *error = QStringLiteral("数据库文件“%1”已经存在，不会覆盖。").arg(file);
        return false;
    }
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString temp = file + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    {
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly)) {
            if (error)
                *error = QStringLiteral("无法创建数据库文件“%1”：%2").arg(file, f.errorString());
            return false;
        }
        f.close();
        // The empty file is limited to its owner before SQLite writes any rows into it.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A unique connection name keeps this connection apart from the program's own connection and
    // from other calls.
    const QString conn = QStringLiteral("newdb_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(temp);
        ok = db.open();
        if (!ok && error)
            *error = db.lastError().text();
        if (ok)
            ok = createSchema(db, Engine::Sqlite, info, error);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    // The rename happens only after a successful commit. QFile::rename does not replace an
    // existing file, so a target created in the meantime makes this step fail instead of being
    // overwritten.
    if (ok && !QFile::rename(temp, file)) {
        ok = false;
        if (error)
            *error = QStringLiteral("无法创建数据库文件“%1”").arg(file);
    }
    // On any failure the temporary file is deleted, so nothing is left beside the target.
    if (!ok)
        QFile::remove(temp);
    return ok;
}

// Returns 0 when schema_version is missing (the select fails) or empty (max gives NULL, which
// toInt turns into 0).
int storedSchemaVersion(QSqlDatabase& db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select max(version) from schema_version")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

} // namespace rv
