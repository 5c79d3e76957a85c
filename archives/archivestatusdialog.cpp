/*
 * Shows a student's archive rows with the status of one archive type, and that type's movement
 * history. 查看 reads the type and searches the archives, selecting that type's status column as 状态.
 * Each change of the current row shows the row's status text and loads its history into the second
 * grid; without a current row both are cleared. The picker is refilled each time the program shows
 * the window.
 */
#include "archives/archivestatusdialog.h"

#include "archives/archives.h"
#include "archives/archivetypechoice.h"
#include "data/codes.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

ArchiveStatusDialog::ArchiveStatusDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmxydocinf"));
    setWindowTitle(QStringLiteral("学员档案状态详细信息"));

    rdgdalx = new ArchiveTypeChoice(this);
    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhoneArchive;
    picker = new StudentPicker(this, po);
    picker->cmbcztj->setCurrentIndex(-1);   // nothing chosen: the name is searched
    picker->btnss->setText(QStringLiteral("查看"));
    connect(picker->btnss, &QPushButton::clicked, this, &ArchiveStatusDialog::search);

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("档案"));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ArchiveStatusDialog::showCurrentArchive);
    stccqzt = named(new QLabel(QStringLiteral(".."), this), "stccqzt");
    stccqzt->setAccessibleName(QStringLiteral("档案状态"));
    aqls = new QSqlQueryModel(this);
    aqls->setObjectName(QStringLiteral("aqls"));
    DBGrid2 = makeListGrid(this, aqls, "DBGrid2", QStringLiteral("存取档案记录"));

    auto* top = new QHBoxLayout;
    top->addWidget(rdgdalx);
    top->addLayout(picker->layout(), 1);
    auto* status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("存取状态"), this));
    status->addWidget(stccqzt, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(status);
    layout->addWidget(DBGrid2, 1);
    resize(640, 520);
}

ArchiveStatusDialog::~ArchiveStatusDialog()
{
    // Their queries go before the connection may close.
    aq->clear();
    aqls->clear();
}

void ArchiveStatusDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void ArchiveStatusDialog::prepareForm() { picker->fill(QStringLiteral("进度状态 between '1' and '4'")); }

void ArchiveStatusDialog::clearHistory()
{
    aqls->clear();
    stccqzt->setText(QStringLiteral(".."));
}

void ArchiveStatusDialog::search()
{
    PickerSearch s;
    if (!archiveSearch(*picker, &s))
        return;
    // Stored so that the history shown on later row changes matches this search's status column,
    // even if the choice changes meanwhile.
    searchedType_ = rdgdalx->type();
    // The column identifier comes first because its %s comes before the condition's placeholders
    // in the query. For example, type 2 puts archiveStatusColumn("2") in as 状态, and the picker's
    // arguments follow it.
    SqlArgs args{Ident{codes::archiveStatusColumn(QString::number(searchedType_))}};
    args.insert(args.end(), s.args.begin(), s.args.end());
    // Cleared first, so an earlier student's history does not stay when the new search leaves no
    // current row.
    clearHistory();
    showFoundRows(DBGrid1, aq,
                  QStringLiteral("select a.id,a.姓名,b.存放位置,b.档案编号,b.%s as 状态 from 学员信息表 a,学员档案信息表 b where a.")
                      + s.condition + QStringLiteral(" and a.id=b.学员 order by a.id,b.档案编号,b.存放位置"),
                  args);
    showCurrentArchive();
}

void ArchiveStatusDialog::showCurrentArchive()
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= aq->rowCount()) {
        clearHistory();
        return;
    }
    const QSqlRecord r = aq->record(row);
    stccqzt->setText(archiveStatusText(r.value(QStringLiteral("状态"))));
    // The history covers only the searched type and the row's student id, ordered by date and then
    // by action.
    setGridQuery(aqls,
                 QStringLiteral("select a.提档人,a.归档人,a.日期,a.经办人,a.执行动作 from 存取档案记录表 a,学员信息表 b "
                                "where a.学员=b.id and a.进度状态='%s' and b.id=%d order by a.日期,a.执行动作"),
                 {QString::number(searchedType_), r.value(QStringLiteral("id")).toLongLong()});
}

} // namespace rv
