/*
 * Edits one stored coach, the one whose id is given at construction. Each program-driven show
 * reads that coach into the shared CoachEntry widgets. Save writes the entry's fields back under
 * the same id, announces success and hands a name clash back to the entry.
 */
#include "scheduling/editcoachdialog.h"

#include "platform/prompter.h"
#include "scheduling/coachentry.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

EditCoachDialog::EditCoachDialog(qint64 coachId, QWidget* parent) : QDialog(parent), id_(coachId)
{
    setObjectName(QStringLiteral("frmgxjlxx"));
    setWindowTitle(QStringLiteral("修改教练信息"));

    entry_ = std::make_unique<CoachEntry>(this, 1);
    // The public edit and combo members are the entry's own widgets, copied out so callers can
    // reach them by name.
    edtxm = entry_->edtxm;
    cmbjlc = entry_->cmbjlc;
    edtlxdh = entry_->edtlxdh;
    edtxlcd1 = entry_->edtxlcd1;
    btnbc = named(new QPushButton(QStringLiteral("保存"), this), "btnbc");
    btngb = named(new QPushButton(QStringLiteral("关闭"), this), "btngb");
    // With auto-default off on both buttons, pressing Enter in a field presses neither of them.
    btnbc->setAutoDefault(false);
    btngb->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnbc);
    buttons->addWidget(btngb);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry_->layout());
    layout->addLayout(buttons);
    resize(360, 220);

    connect(btnbc, &QPushButton::clicked, this, &EditCoachDialog::saveCoach);
    connect(btngb, &QPushButton::clicked, this, &QDialog::close);
}

EditCoachDialog::~EditCoachDialog() = default;

void EditCoachDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show coming from the window system, such as restoring a minimised window, keeps what is
    // being edited; only a show by the program reloads the coach.
    if (event->spontaneous())
        return;
    CoachFields c;
    readCoach(id_, &c);
    // The stored car and ground are handed to offerChoices; the name and phone go straight into
    // their fields.
    entry_->offerChoices(c.car, c.ground);
    edtxm->setText(c.name);
    edtlxdh->setText(c.phone);
}

void EditCoachDialog::saveCoach()
{
    // An incomplete entry is refused before anything is written; refuseIncomplete returns true in
    // that case.
    if (entry_->refuseIncomplete())
        return;
    switch (updateCoach(id_, entry_->fields())) {
    case CoachWrite::Done:
        prompter().message(QStringLiteral("已更新"), QStringLiteral("提示"), Icon::Information);
        break;
    case CoachWrite::NameTaken:
        entry_->refuseTakenName();
        break;
    case CoachWrite::Missing:
    case CoachWrite::Failed:
        break;   // nothing changed; a failure was reported
    }
}

} // namespace rv
