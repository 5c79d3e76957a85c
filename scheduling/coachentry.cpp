/*
 * Builds the four coach controls as children of the given widget and arranges them in a grid that
 * the caller places in its own layout. offerChoices fills the two combo boxes from the tables, and
 * fields reads the trimmed texts. The two refuse methods tell the operator what is wrong through
 * the prompter and put the cursor where the entry must be corrected.
 */
#include "scheduling/coachentry.h"

#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace rv {

namespace {
QComboBox* choiceBox(QWidget* parent, const char* name)
{
    auto* c = named(new QComboBox(parent), name);
    // The box is editable without insertion: any text may be typed, but typed text is not added to
    // the offered list.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
} // namespace

CoachEntry::CoachEntry(QWidget* parent, int pairsPerRow) : layout_(new QGridLayout)
{
    edtxm = named(new QLineEdit(parent), "edtxm");
    edtxm->setMaxLength(10);
    cmbjlc = choiceBox(parent, "cmbjlc");
    cmbjlc->lineEdit()->setMaxLength(12);
    edtlxdh = named(new QLineEdit(parent), "edtlxdh");
    edtlxdh->setMaxLength(15);
    edtxlcd1 = choiceBox(parent, "edtxlcd1");
    const std::pair<QString, QWidget*> pairs[] = {{QStringLiteral("姓  名"), edtxm},
                                                  {QStringLiteral("教练车"), cmbjlc},
                                                  {QStringLiteral("联系电话"), edtlxdh},
                                                  {QStringLiteral("训练场地"), edtxlcd1}};
    // With 2 pairs a row, pair 3 (the ground) lands in row 1, with its label in column 2 and its
    // control in column 3. Only the control columns stretch.
    for (int i = 0; i < 4; ++i) {
        const int row = i / pairsPerRow;
        const int column = (i % pairsPerRow) * 2;
        layout_->addWidget(labelFor(pairs[i].first, pairs[i].second, parent), row, column);
        layout_->addWidget(pairs[i].second, row, column + 1);
        layout_->setColumnStretch(column + 1, 1);
    }
}

void CoachEntry::offerChoices(const QString& car, const QString& ground)
{
    cmbjlc->clear();
    cmbjlc->addItems(carPlates());
    // No list entry is selected, so the box shows `car` as given even when it is not one of the
    // plates.
    cmbjlc->setCurrentIndex(-1);
    cmbjlc->setEditText(car);
    edtxlcd1->clear();
    edtxlcd1->addItems(groundNames());
    edtxlcd1->setCurrentIndex(-1);
    edtxlcd1->setEditText(ground);
}

CoachFields CoachEntry::fields() const
{
    return {edtxm->text().trimmed(), cmbjlc->currentText().trimmed(), edtlxdh->text().trimmed(),
            edtxlcd1->currentText().trimmed()};
}

bool CoachEntry::refuseIncomplete()
{
    const CoachFields c = fields();
    const QString problem = coachEntryProblem(c);
    if (problem.isEmpty())
        return false;
    prompter().message(problem, QStringLiteral("提示"), Icon::Information);
    (c.name.isEmpty() ? edtxm : edtlxdh)->setFocus();
    return true;
}

void CoachEntry::refuseTakenName()
{
    prompter().message(coachExistsText(), QStringLiteral("提示"), Icon::Information);
    edtxm->setFocus();
    edtxm->selectAll();
}

} // namespace rv
