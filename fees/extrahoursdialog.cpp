/*
 * Asks for a number of class hours and accepts only a count whose price × hours amountForHours can
 * produce. The caller reads the count with hours() once exec() returns Confirmed.
 */
#include "fees/extrahoursdialog.h"

#include "fees/money.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

ExtraHoursDialog::ExtraHoursDialog(qint64 pricePerHour, QWidget* parent) : QDialog(parent), price_(pricePerHour)
{
    setObjectName(QStringLiteral("frmkeshism"));
    setWindowTitle(QStringLiteral("追加课时数"));

    Edit1 = named(new QLineEdit(this), "Edit1");
    // Four digits at most; together with the check in confirm, this keeps hours between 1 and
    // 9999.
    acceptOnly(Edit1, QStringLiteral("0-9"), 4);
    Button1 = named(new QPushButton(QStringLiteral("确认"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("取消"), this), "Button2");
    Button1->setDefault(true);
    Button2->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(labelFor(QStringLiteral("课时数"), Edit1, this));
    row->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &ExtraHoursDialog::confirm);
    // Cancelled is a separate result from the Rejected given by the close box, so the caller can
    // handle 取消 and closing differently.
    connect(Button2, &QPushButton::clicked, this, [this] { done(Cancelled); });
}

void ExtraHoursDialog::confirm()
{
    // An empty or all-zero entry parses to 0 and is refused.
    const int n = Edit1->text().trimmed().toInt();
    if (n <= 0) {
        prompter().info(QStringLiteral("你还没有填写"));
        Edit1->setFocus();
        return;
    }
    // amountForHours gives nothing when the product would not fit, so a confirmed count always
    // prices.
    if (!amountForHours(price_, n)) {
        prompter().info(QStringLiteral("金额超出范围，请减少课时数"));
        Edit1->setFocus();
        return;
    }
    hours_ = n;
    accept();
}

} // namespace rv
