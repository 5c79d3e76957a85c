/*
 * Reads and stores three settings kept as rows of 参数表, keyed by 参数编号. Code "18" holds the licence
 * day interval as text, "12" says whether theory students may book as T or F, and "14" holds the
 * study hour rule as 1 or 0. The dialog loads them once when it is built and saves all three
 * together in one transaction.
 */
#include "admin/othersettingsdialog.h"

#include "widgets/windowutil.h"
#include "data/database.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {
// A missing row or a failed select gives an empty string, so a missing "12" or "14" reads as false
// and a missing "18" as no days.
QString readParam(const QString& code)
{
    SqlQuery q(db().connection());
    if (runSqlFormat(q, QStringLiteral("select 参数内容 from 参数表 where 参数编号 ='%s'"), {code}, true, true) <= 0)
        return {};
    return q.str(0);
}

// Updates the parameter, adding its row when an older database lacks it, so
// that a saved setting is never silently dropped.
bool storeParam(const QString& code, const QString& value)
{
    SqlQuery q(db().connection());
    // When at least one row was updated, the parameter exists and the store is done.
    if (runSqlFormat(q, QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='%s'"), {value, code}, false, true) > 0)
        return true;
    // 0 rows with no error means the row is missing, so it is inserted below.
    if (!lastRunError().isEmpty())
        return false;
    runSqlFormat(q, QStringLiteral("insert into 参数表(参数编号,参数内容) values('%s','%s')"), {code, value}, false, true);
    return lastRunError().isEmpty();
}
} // namespace

OtherSettings readOtherSettings()
{
    OtherSettings s;
    // Only the exact text "T" means true; any other stored value reads as false.
    s.theoryMayBook = readParam(QStringLiteral("12")) == QStringLiteral("T");
    s.studyHourRule = readParam(QStringLiteral("14")) == QStringLiteral("1");
    s.licenceDays = readParam(QStringLiteral("18"));
    return s;
}

bool saveOtherSettings(const OtherSettings& s)
{
    // && stops at the first failing store, so the lambda then returns false without attempting the
    // rest.
    return db().inTransaction([&] {
        return storeParam(QStringLiteral("18"), s.licenceDays)
               && storeParam(QStringLiteral("12"), s.theoryMayBook ? QStringLiteral("T") : QStringLiteral("F"))
               && storeParam(QStringLiteral("14"), s.studyHourRule ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

OtherSettingsDialog::OtherSettingsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmdcrs"));
    setWindowTitle(QStringLiteral("其他设置"));

    edtts = new QLineEdit(this);
    edtts->setObjectName(QStringLiteral("edtts"));
    // Only digits can be typed into the day interval field.
    acceptOnly(edtts, QStringLiteral("0-9"), 2);
    ckksgz = new QCheckBox(QStringLiteral("使用课时限制规则"), this);
    ckksgz->setObjectName(QStringLiteral("ckksgz"));
    CheckBox1 = new QCheckBox(QStringLiteral("可以"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    btnsave = new QPushButton(QStringLiteral("保存"), this);
    btnsave->setObjectName(QStringLiteral("btnsave"));
    btnsave->setAutoDefault(false);

    auto* days = new QHBoxLayout;
    days->addWidget(labelFor(QStringLiteral("领证间隔天数"), edtts, this));
    days->addWidget(edtts);
    days->addStretch();
    auto* hours = new QGroupBox(QStringLiteral("学员约考学时限制"), this);
    (new QVBoxLayout(hours))->addWidget(ckksgz);
    // Not offered to the operator: the setting is kept as it is.
    auto* theory = new QGroupBox(QStringLiteral("理论可以约车"), this);
    (new QVBoxLayout(theory))->addWidget(CheckBox1);
    theory->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnsave);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(days);
    layout->addWidget(hours);
    layout->addWidget(theory);
    layout->addStretch();
    layout->addLayout(buttons);

    const OtherSettings s = readOtherSettings();
    CheckBox1->setChecked(s.theoryMayBook);
    ckksgz->setChecked(s.studyHourRule);
    edtts->setText(s.licenceDays);

    connect(btnsave, &QPushButton::clicked, this, &OtherSettingsDialog::saveSettings);
}

void OtherSettingsDialog::saveSettings()
{
    // Only emptiness is checked here, since acceptOnly already restricts the field to digits.
    if (edtts->text().isEmpty()) {
        prompter().message(QStringLiteral("领证间隔天数不能为空"), QStringLiteral("提示"), Icon::Information);
        edtts->setFocus();
        return;
    }
    // The dialog closes only after a successful save; on failure it stays open with the entries.
    if (saveOtherSettings({edtts->text(), ckksgz->isChecked(), CheckBox1->isChecked()}))
        accept();
}

} // namespace rv
