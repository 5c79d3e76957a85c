/*
 * A group box of exclusive radio buttons in a grid with a fixed number of columns, each button's
 * group id being its position, so that an index maps straight to codes_. setItems or fillStages
 * replace the items, and itemIndex, code and text read the checked one.
 */
#include "exams/radiogroup.h"

#include "data/database.h"
#include "data/sqlrunner.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace rv {

RadioGroup::RadioGroup(const QString& title, int columns, QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)), layout_(new QGridLayout(this)), columns_(qMax(1, columns))
{
    group_->setExclusive(true);
}

void RadioGroup::setItems(const QStringList& texts, const QStringList& codes)
{
    // Each old button leaves the group before it is deleted, and the new ids start again from 0.
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    codes_ = codes;
    for (int i = 0; i < texts.size(); ++i) {
        auto* b = new QRadioButton(texts[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        group_->addButton(b, i);
        // Button i goes to row i / columns and column i % columns: with 2 columns, items 0 to 4
        // land in rows 0, 0, 1, 1, 2.
        layout_->addWidget(b, i / columns_, i % columns_);
    }
}

bool RadioGroup::fillStages(const QString& condition)
{
    SqlQuery q(db().connection());
    const int n = runSql(q, QStringLiteral("select bh,statename from 进度状态表 where ") + condition + QStringLiteral(" order by bh"),
                         true, true);
    // A negative count means the select failed; the items stay as they were.
    if (n < 0)
        return false;
    QStringList texts, codes;
    for (int r = 0; r < n && q.seek(r); ++r) {
        // Codes are trimmed so that code() compares with the stored code.
        codes << q.str(0).trimmed();
        texts << q.str(1);
    }
    setItems(texts, codes);
    return true;
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int index)
{
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // None: an exclusive group keeps one checked unless it lets go for a moment.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(false);
    group_->setExclusive(true);
}

QString RadioGroup::code() const
{
    const int i = itemIndex();
    // Empty when nothing is checked or when codes is shorter than the texts.
    return i >= 0 && i < codes_.size() ? codes_[i] : QString();
}

QString RadioGroup::text() const
{
    const QAbstractButton* b = group_->checkedButton();
    return b ? b->text() : QString();
}

int RadioGroup::count() const { return static_cast<int>(group_->buttons().size()); }

} // namespace rv
