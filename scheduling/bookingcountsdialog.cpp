/*
 * Counts the open car bookings for each practice stage and shows the counts in three read-only
 * fields. openBookingCounts runs one count per stage ('2', '3', '4') on a single query object, and
 * the dialog works the counts out again every time the program shows it.
 */
#include "scheduling/bookingcountsdialog.h"

#include "data/database.h"
#include "widgets/windowutil.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

std::array<int, 3> openBookingCounts()
{
    // The array is zero-initialised, although every slot is overwritten by the loop.
    std::array<int, 3> out{};
    const QString stages[] = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    SqlQuery q(db().connection());
    // Index i stands for stages[i] here and for edtdz, edtcn and edtcw, in that order, in
    // showCounts.
    for (int i = 0; i < 3; ++i) {
        // Bookings whose student was deleted are not counted.
        const int n = runSqlFormat(q,
                                   QStringLiteral("select count(a.学员) as 人数 from 预约学员信息表 a,学员信息表 b "
                                                  "where a.学员=b.id and a.进度状态='%s'"),
                                   {stages[i]}, true, true);
        // A count query that ran returns one row even when there are no bookings, which gives 0; a
        // run that yields no row (n of 0 or -1) is stored as -1.
        out[i] = n > 0 ? int(q.integer(0)) : -1;
    }
    return out;
}

BookingCountsDialog::BookingCountsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmtjyueche"));
    setWindowTitle(QStringLiteral("约车学员统计"));

    // This builds one read-only, right-aligned count field with the given object name.
    auto count = [this](const char* name) {
        auto* e = named(new QLineEdit(this), name);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    edtdz = count("edtdz");
    edtcn = count("edtcn");
    edtcw = count("edtcw");
    Button4 = named(new QPushButton(QStringLiteral("关闭"), this), "Button4");

    auto* form = new QFormLayout;
    form->addRow(labelFor(QStringLiteral("科二桩杆"), edtdz, this), edtdz);
    form->addRow(labelFor(QStringLiteral("科二项目路"), edtcn, this), edtcn);
    form->addRow(labelFor(QStringLiteral("科三"), edtcw, this), edtcw);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Button4, &QPushButton::clicked, this, &QDialog::close);
}

void BookingCountsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows started by the program recount; a window-system show keeps the figures already
    // there.
    if (!e->spontaneous())
        showCounts();
}

void BookingCountsDialog::showCounts()
{
    const std::array<int, 3> n = openBookingCounts();
    QLineEdit* edits[] = {edtdz, edtcn, edtcw};
    for (int i = 0; i < 3; ++i)
        edits[i]->setText(n[i] < 0 ? QString() : QString::number(n[i]));
}

} // namespace rv
