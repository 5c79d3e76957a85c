/*
 * Builds the booking-rules window: a "new rules" group of four labelled boxes, each with a set
 * button, an "old rules" group of four more boxes and a date picker, and a close button. Each show
 * that the program triggers refills the three working boxes from the parameters '07', '08' and
 * '09' and centres the window on its parent. A working row's set button stores that box's trimmed
 * text under the row's code. The theory row and the whole old group are built but get no
 * connection, so they save nothing.
 */
#include "exams/exambookingrulesdialog.h"

#include "data/database.h"
#include "exams/examwidgets.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

namespace {

// Keeps a box and its button together, so the constructor can copy both pointers into its named
// fields.
struct Row {
    QLineEdit* box;
    QPushButton* button;
};

// A labelled box with its "设置" button on `grid`'s row `r`.
Row addRow(QWidget* parent, QGridLayout* grid, int r, const QString& label, const char* boxName, const char* buttonName,
           bool digitsOnly)
{
    auto* box = named(new QLineEdit(parent), boxName);
    // The theory rows pass false, so acceptOnly limits only the three hour rows of each group.
    if (digitsOnly)
        acceptOnly(box, QStringLiteral("0-9"), 2);
    auto* button = named(new QPushButton(QStringLiteral("设置"), parent), buttonName);
    // Without auto-default, pressing Enter in a box does not press one of the set buttons.
    button->setAutoDefault(false);
    grid->addWidget(labelFor(label, box, parent), r, 0);
    grid->addWidget(box, r, 1);
    grid->addWidget(button, r, 2);
    return {box, button};
}

} // namespace

ExamBookingRulesDialog::ExamBookingRulesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmykgz"));
    setWindowTitle(QStringLiteral("约考规则设置"));

    auto* note = new QLabel(QStringLiteral("提示：根据学时数判断学员是否达到约考要求"), this);
    note->setStyleSheet(QStringLiteral("color: green;"));

    auto* fresh = new QGroupBox(QStringLiteral("新规则"), this);
    auto* freshGrid = new QGridLayout(fresh);
    const Row theory = addRow(fresh, freshGrid, 0, QStringLiteral("理论学时数"), "edtllxss", "btnll", false);
    const Row stakes = addRow(fresh, freshGrid, 1, QStringLiteral("倒桩学时数"), "edtdzxss", "btndz", true);
    const Row course = addRow(fresh, freshGrid, 2, QStringLiteral("场内学时数"), "edtcnxss", "btncn", true);
    const Row road = addRow(fresh, freshGrid, 3, QStringLiteral("场外学时数"), "edtcwxss", "btncw", true);
    edtllxss = theory.box;
    btnll = theory.button;
    edtdzxss = stakes.box;
    btndz = stakes.button;
    edtcnxss = course.box;
    btncn = course.button;
    edtcwxss = road.box;
    btncw = road.button;

    // The rules of before, kept on the form as they were: they set nothing.
    auto* old = new QGroupBox(QStringLiteral("旧规则"), this);
    auto* oldGrid = new QGridLayout(old);
    // Only the boxes are kept. The old rows' buttons stay children of the group, with no pointer
    // to them and no connection.
    edtjllxss = addRow(old, oldGrid, 0, QStringLiteral("理论学时数"), "edtjllxss", "btnjll", false).box;
    edtjdzxss = addRow(old, oldGrid, 1, QStringLiteral("倒桩学时数"), "edtjdzxss", "btnjdz", true).box;
    edtjcnxss = addRow(old, oldGrid, 2, QStringLiteral("场内学时数"), "edtjcnxss", "btnjcn", true).box;
    edtjcwxss = addRow(old, oldGrid, 3, QStringLiteral("场外学时数"), "edtjcwxss", "btnjcw", true).box;
    dtpsjjd = makeDatePicker(old, "dtpsjjd");
    oldGrid->addWidget(labelFor(QStringLiteral("时间节点"), dtpsjjd, old), 4, 0);
    oldGrid->addWidget(dtpsjjd, 4, 1);

    btnclose = named(new QPushButton(QStringLiteral("关闭"), this), "btnclose");
    btnclose->setAutoDefault(false);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);

    // These codes must match the ones loadParameters reads, or a row would show one parameter and
    // save another.
    connect(btndz, &QPushButton::clicked, this, [this] { setParameter(edtdzxss, QStringLiteral("07")); });
    connect(btncn, &QPushButton::clicked, this, [this] { setParameter(edtcnxss, QStringLiteral("08")); });
    connect(btncw, &QPushButton::clicked, this, [this] { setParameter(edtcwxss, QStringLiteral("09")); });

    auto* groups = new QHBoxLayout;
    groups->addWidget(fresh);
    groups->addWidget(old);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnclose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(groups);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);   // a fixed-size dialog
}

void ExamBookingRulesDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show, such as the window system restoring the window, neither reloads nor
    // moves it, so unsaved text in the boxes survives.
    if (!e->spontaneous()) {
        loadParameters();
        centreOnParentWindow(this);
    }
}

void ExamBookingRulesDialog::loadParameters()
{
    Database& d = db();
    // The theory box and the old group are not filled here, so they keep whatever they held
    // before.
    edtdzxss->setText(d.param(QStringLiteral("07")));
    edtcnxss->setText(d.param(QStringLiteral("08")));
    edtcwxss->setText(d.param(QStringLiteral("09")));
}

void ExamBookingRulesDialog::setParameter(QLineEdit* box, const QString& code)
{
    // Trimming makes a box of only spaces count as empty and be refused; "  12 " is stored as
    // "12".
    const QString value = box->text().trimmed();
    if (value.isEmpty()) {
        prompter().info(QStringLiteral("不能为空值"));
        return;
    }
    // The confirmation appears only when setParam reports success; on failure this method shows
    // nothing more.
    if (db().setParam(code, value))
        prompter().info(QStringLiteral("已更新！"));
}

} // namespace rv
