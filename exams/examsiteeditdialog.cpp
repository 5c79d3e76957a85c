/*
 * Edits one row of 考点信息表, identified by the id given at construction. Each show made by the
 * program reloads that row into the name, limit and address edits and centres the fixed-size
 * dialog on its parent's window. Save trims the fields, checks them with checkSite and writes them
 * with updateExamSite. Close only closes; the opener reloads its own view afterwards.
 */
#include "exams/examsiteeditdialog.h"

#include "data/database.h"
#include "exams/examsites.h"
#include "exams/examwidgets.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>

namespace rv {

ExamSiteEditDialog::ExamSiteEditDialog(qint64 id, QWidget* parent) : QDialog(parent), id_(id)
{
    setObjectName(QStringLiteral("frmxgkdxx"));
    setWindowTitle(QStringLiteral("考点信息"));

    edtkdmc = named(new QLineEdit(this), "edtkdmc");
    edtxbrs = named(new QLineEdit(this), "edtxbrs");
    // Three characters match siteLimit's one to three digits; non-digits can still be typed here
    // and are caught by checkSite on save.
    edtxbrs->setMaxLength(3);
    edtdz = named(new QPlainTextEdit(this), "edtdz");
    edtdz->setTabChangesFocus(true);
    Button1 = named(new QPushButton(QStringLiteral("保存"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("关闭"), this), "Button2");
    // Without auto-default, Enter in an edit does not press Save or Close.
    for (QPushButton* b : {Button1, Button2})
        b->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &ExamSiteEditDialog::saveSite);
    connect(Button2, &QPushButton::clicked, this, &QDialog::close);

    auto* grid = new QGridLayout(this);
    grid->addWidget(labelFor(QStringLiteral("名称"), edtkdmc, this), 0, 0);
    grid->addWidget(edtkdmc, 0, 1);
    grid->addWidget(labelFor(QStringLiteral("限报人数"), edtxbrs, this), 1, 0);
    grid->addWidget(edtxbrs, 1, 1);
    grid->addWidget(labelFor(QStringLiteral("地址"), edtdz, this), 2, 0, Qt::AlignTop);
    grid->addWidget(edtdz, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // The fixed address box, together with SetFixedSize, gives the dialog one size that
    // centreOnParentWindow can rely on.
    edtdz->setFixedSize(320, 100);
    grid->setSizeConstraint(QLayout::SetFixedSize);   // a fixed-size dialog
}

void ExamSiteEditDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows, such as a restore from minimised, skip the reload, so unsaved typing
    // survives them.
    if (!e->spontaneous()) {
        loadSite();
        centreOnParentWindow(this);
    }
}

void ExamSiteEditDialog::loadSite()
{
    SqlQuery& q = *db().mainQuery;
    // Zero rows (the site is gone) or a negative count leaves the edits as they are.
    if (runSqlFormat(q, QStringLiteral("select 考点名称,地址,限报人数 from 考点信息表 where id=%d"), {id_}, true, true) <= 0)
        return;
    edtkdmc->setText(q.str(QStringLiteral("考点名称")));
    edtxbrs->setText(q.str(QStringLiteral("限报人数")));
    edtdz->setPlainText(q.str(QStringLiteral("地址")));
}

void ExamSiteEditDialog::saveSite()
{
    const SiteFields f{edtkdmc->text().trimmed(), edtdz->toPlainText().trimmed(), edtxbrs->text().trimmed()};
    if (const SiteProblem p = checkSite(f); p != SiteProblem::None) {
        prompter().info(siteProblemText(p));
        return;
    }
    // updateExamSite gives −1 on a refusal the runner has already reported and 0 when no row has
    // this id; only a positive count is confirmed.
    if (updateExamSite(id_, f) > 0)
        prompter().info(QStringLiteral("已更新"));
}

} // namespace rv
