/*
 * Dialog for registering one student by hand, by ID card reader or by spreadsheet import. On its
 * first showing it fills the operator, today's date, the branch and licence-type lists, and loads
 * the reader; closing the dialog unloads the reader and re-arms that preparation. saveStudent
 * checks the form in a fixed order, builds a NewStudent and hands it to insertNewStudent, which
 * writes one row and returns the new student number. readCard fills the identity fields and the
 * photo from a card, and photo_ carries those JPEG bytes into the next save. showPlaceholder
 * clears photo_ whenever the photo is reset.
 */
#include "students/registerstudentdialog.h"

#include "widgets/enterfocus.h"
#include "widgets/maskeddateedit.h"
#include "data/operator.h"
#include "data/studentnumber.h"
#include "data/database.h"
#include "widgets/windowutil.h"
#include "data/codes.h"
#include "data/dates.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/spreadsheetreader.h"
#include "students/idnumber.h"
#include "students/importstudents.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QValidator>
#include <QVBoxLayout>

namespace rv {

namespace {

const QString kCaption = QStringLiteral("提示");

// A radio group: a titled box with one button per item, the first checked.
QButtonGroup* radioGroup(QGroupBox* box, const QStringList& items, Qt::Orientation orientation)
{
    // Button ids equal item indexes, which saveStudent reads back through checkedId. `items` must
    // not be empty, since button(0) is dereferenced.
    auto* group = new QButtonGroup(box);
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return group;
}

// Shared by the photo label and the drawn placeholder so both have the same size.
const QSize kPhotoSize(102, 126);

} // namespace

// Requires 11 ASCII digits, a leading 1 and a second digit from 3 to 9; e.g. "13812345678" passes,
// "12812345678" fails, and a 12-digit number fails on length.
bool isMobileNumber(const QString& phone)
{
    if (phone.size() != 11)
        return false;
    for (QChar c : phone)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return phone.at(0) == QLatin1Char('1') && phone.at(1) >= QLatin1Char('3') && phone.at(1) <= QLatin1Char('9');
}

// Later checks overwrite earlier ones, so student beats non-resident, which beats branch. A branch
// alone sets no deadline; all three checked give the student type with the leaving day.
SpecialCase specialCaseOf(bool branch, bool nonResident, const QString& permitEnd, bool student,
                          const QString& leavingDay)
{
    SpecialCase c;
    if (branch)
        c.type = codes::kSpecialBranch;
    if (nonResident) {
        c.type = codes::kSpecialNonResident;
        c.deadline = permitEnd;
    }
    if (student) {
        c.type = codes::kSpecialStudent;
        c.deadline = leavingDay;
    }
    return c;
}

// Returns the new student number, or an empty string when no number could be made or the insert
// reported an error.
QString insertNewStudent(Database& dm, const NewStudent& s)
{
    const QString number = newStudentNumber(dm);
    if (number.isEmpty())
        return {};
    // Fixed column values: total hours 60, status '00000', ban status '0', theory hours used 1,
    // and the other three hour counts 0. Each %s and the single %d (branch number) take the args
    // in order.
    QString pattern = QStringLiteral(
        "insert into 学员信息表(姓名,总学时,学号,家庭住址,联系电话,报名日期,出生日期,状态,报名序列,性别,经办人,驾照类型,"
        "身份证号码,进度状态,禁考状态,特例类型,限定日期,分校学员,分校编号,备注,录入日期,照片,理论通过日期,理论消耗学时,"
        "倒桩消耗学时,场内消耗学时,场外消耗学时,卡号) values('%s',60,'%s','%s','%s','%s','%s','00000','%s','%s','%s','%s',"
        "'%s','%s','0','%s','%s','%s',%d,'%s','%s',<photo>,'%s',1,0,0,0,'%s')");
    SqlArgs args{s.name, number, s.address, s.phone, dateText(s.enrolment), s.birthDate, enrolmentMonth(s.enrolment),
                 s.sex, s.clerk, s.licenceType, s.idNumber, s.stage, s.specialType, s.deadline,
                 s.branch ? codes::kYes : codes::kNo, s.branchNumber, s.remark, nowText()};
    // The photo placeholder sits between the entry time and the theory date. Its argument is
    // therefore appended after nowText and before the theory date and card number to keep the
    // order of arguments and placeholders aligned.
    if (s.photo.isEmpty()) {
        pattern.replace(QStringLiteral("<photo>"), QStringLiteral("null"));
    } else {
        pattern.replace(QStringLiteral("<photo>"), QStringLiteral("%s"));
        args.emplace_back(s.photo);
    }
    args.emplace_back(s.theoryDate);
    args.emplace_back(s.cardNumber);
    SqlQuery q(dm.connection());
    runSqlFormat(q, pattern, args, false, true);
    // Success is judged by lastRunError being empty after the statement runs.
    if (!lastRunError().isEmpty())
        return {};
    return number;
}

RegisterStudentDialog::RegisterStudentDialog(QWidget* parent) : QDialog(parent)
{
    // Object names are set explicitly, presumably so widgets can be found by name.
    setObjectName(QStringLiteral("frmtjxy"));
    setWindowTitle(QStringLiteral("添加学员信息"));

    const QString dateHint = QStringLiteral("格式为：2012-02-02");

    edtxm = new QLineEdit(this);
    named(edtxm, "edtxm");
    edtxm->setMaxLength(10);
    edtlxdh = new QLineEdit(this);
    named(edtlxdh, "edtlxdh");
    edtlxdh->setMaxLength(15);
    medtllrq = new MaskedDateEdit(this);
    named(medtllrq, "medtllrq");
    medtllrq->setToolTip(dateHint);
    cmbjzlx = new QComboBox(this);
    named(cmbjzlx, "cmbjzlx");
    // Licence types can be picked or typed, but typed text never becomes a list item. It is capped
    // at 4 characters and forced to upper case.
    cmbjzlx->setEditable(true);
    cmbjzlx->setInsertPolicy(QComboBox::NoInsert);
    cmbjzlx->lineEdit()->setMaxLength(4);
    setUpperCaseInput(cmbjzlx->lineEdit());
    medtbmrq = new QDateEdit(this);
    named(medtbmrq, "medtbmrq");
    medtbmrq->setCalendarPopup(true);
    medtbmrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtxskh = new QLineEdit(this);
    named(edtxskh, "edtxskh");
    edtxskh->setMaxLength(12);
    medtcsrq = new MaskedDateEdit(this);
    named(medtcsrq, "medtcsrq");
    medtcsrq->setToolTip(dateHint);
    edtsfzh = new QLineEdit(this);
    named(edtsfzh, "edtsfzh");
    edtsfzh->setMaxLength(20);
    setUpperCaseInput(edtsfzh);
    edtjtzz = new QLineEdit(this);
    named(edtjtzz, "edtjtzz");
    edtjtzz->setMaxLength(40);

    imgxp = new QLabel(this);
    named(imgxp, "imgxp");
    imgxp->setFixedSize(kPhotoSize);
    imgxp->setFrameShape(QFrame::Box);
    imgxp->setScaledContents(true);
    imgxp->setAccessibleName(QStringLiteral("学员照片"));

    ckfxxy = new QCheckBox(QStringLiteral("分校学员"), this);
    named(ckfxxy, "ckfxxy");
    cmbfxmc = new QComboBox(this);
    named(cmbfxmc, "cmbfxmc");
    cmbfxmc->setAccessibleName(QStringLiteral("分校名称"));
    cmbfxbh = new QComboBox(this);
    named(cmbfxbh, "cmbfxbh");
    // Hidden companion of cmbfxmc: it holds each branch's number at the same index as its name.
    cmbfxbh->setVisible(false);
    ckzzey = new QCheckBox(QStringLiteral("外地人员"), this);
    named(ckzzey, "ckzzey");
    medtsxrq = new MaskedDateEdit(this);
    named(medtsxrq, "medtsxrq");
    medtsxrq->setToolTip(dateHint);
    ckxs = new QCheckBox(QStringLiteral("学生"), this);
    named(ckxs, "ckxs");
    medtlxrq = new MaskedDateEdit(this);
    named(medtlxrq, "medtlxrq");
    medtlxrq->setToolTip(dateHint);

    RadioGroup1 = new QGroupBox(QStringLiteral("进度"), this);
    named(RadioGroup1, "RadioGroup1");
    RadioGroup1Items = radioGroup(RadioGroup1, codes::stageNames(), Qt::Horizontal);
    rdgxb = new QGroupBox(QStringLiteral("性别"), this);
    named(rdgxb, "rdgxb");
    rdgxbItems = radioGroup(rdgxb, {QStringLiteral("男"), QStringLiteral("女")}, Qt::Horizontal);

    edtbz = new QLineEdit(this);
    named(edtbz, "edtbz");
    edtbz->setMaxLength(50);
    Ledtjbr = new QLineEdit(this);
    named(Ledtjbr, "Ledtjbr");
    Ledtjbr->setReadOnly(true);
    Ledtjbr->setFocusPolicy(Qt::NoFocus);   // shows the operator, takes nothing
    StaticText1 = new QLabel(this);
    named(StaticText1, "StaticText1");

    btndk = new QPushButton(QStringLiteral("读卡"), this);
    named(btndk, "btndk");
    btnsave = new QPushButton(QStringLiteral("添加"), this);
    named(btnsave, "btnsave");
    Button3 = new QPushButton(QStringLiteral("关闭"), this);
    named(Button3, "Button3");
    btndr = new QPushButton(QStringLiteral("批量导入.."), this);
    named(btndr, "btndr");
    btnadd = new QPushButton(QStringLiteral("重置"), this);
    named(btnadd, "btnadd");
    // The reset button is hidden; saving resets the form anyway.
    btnadd->setVisible(false);
    // With auto-default off, focusing a button does not make it the dialog default, so Enter stays
    // free for installEnterMovesFocus instead of clicking a button.
    for (QPushButton* b : {btndk, btnsave, Button3, btndr, btnadd})
        b->setAutoDefault(false);

    // Layout: the form on the left, the photo and the reader on the right,
    // the special cases, the two radio groups and the buttons below.
    auto* form = new QGridLayout;
    // Each logical column c takes two grid columns, the label at c*2 and the field at c*2+1. Two
    // label/field pairs fit in one row.
    auto row = [&](int r, int c, const QString& label, QWidget* field) {
        form->addWidget(labelFor(label, field, this), r, c * 2);
        form->addWidget(field, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral("姓名"), edtxm);
    row(0, 1, QStringLiteral("手机号码"), edtlxdh);
    row(1, 0, QStringLiteral("理论通过日期"), medtllrq);
    row(1, 1, QStringLiteral("驾照类型"), cmbjzlx);
    row(2, 0, QStringLiteral("报名日期"), medtbmrq);
    row(2, 1, QStringLiteral("学时卡号"), edtxskh);
    row(3, 0, QStringLiteral("出生日期"), medtcsrq);
    row(3, 1, QStringLiteral("身份证号"), edtsfzh);
    form->addWidget(labelFor(QStringLiteral("家庭住址"), edtjtzz, this), 4, 0);
    // Address and remark span the three columns after their labels so they take the full width.
    form->addWidget(edtjtzz, 4, 1, 1, 3);
    form->addWidget(labelFor(QStringLiteral("备注"), edtbz, this), 5, 0);
    form->addWidget(edtbz, 5, 1, 1, 3);
    form->addWidget(labelFor(QStringLiteral("经办人"), Ledtjbr, this), 6, 0);
    form->addWidget(Ledtjbr, 6, 1);

    auto* reader = new QVBoxLayout;
    reader->addWidget(imgxp, 0, Qt::AlignHCenter);
    reader->addWidget(btndk);
    reader->addWidget(StaticText1);
    reader->addStretch();

    auto* special = new QGroupBox(QStringLiteral("特例"), this);
    special->setObjectName(QStringLiteral("grptl"));
    auto* sp = new QGridLayout(special);
    sp->addWidget(ckfxxy, 0, 0);
    sp->addWidget(cmbfxmc, 0, 1, 1, 2);
    sp->addWidget(cmbfxbh, 0, 3);
    sp->addWidget(ckzzey, 1, 0);
    sp->addWidget(labelFor(QStringLiteral("居住证失效日期"), medtsxrq, this), 1, 1);
    sp->addWidget(medtsxrq, 1, 2);
    sp->addWidget(ckxs, 2, 0);
    sp->addWidget(labelFor(QStringLiteral("学生离校日期"), medtlxrq, this), 2, 1);
    sp->addWidget(medtlxrq, 2, 2);

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addLayout(reader);
    auto* groups = new QHBoxLayout;
    groups->addWidget(RadioGroup1, 1);
    groups->addWidget(rdgxb);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btndr);
    buttons->addStretch();
    buttons->addWidget(btnadd);
    buttons->addWidget(btnsave);
    buttons->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(special);
    layout->addLayout(groups);
    layout->addLayout(buttons);

    connect(btnsave, &QPushButton::clicked, this, &RegisterStudentDialog::saveStudent);
    connect(btndk, &QPushButton::clicked, this, &RegisterStudentDialog::readCard);
    connect(btnadd, &QPushButton::clicked, this, &RegisterStudentDialog::resetForm);
    connect(Button3, &QPushButton::clicked, this, &RegisterStudentDialog::closeWindow);
    connect(btndr, &QPushButton::clicked, this, &RegisterStudentDialog::importFromSpreadsheet);
    connect(cmbfxmc, qOverload<int>(&QComboBox::currentIndexChanged), this, &RegisterStudentDialog::branchNameChosen);
    // finished fires on accept, reject or close, so the reader is always unloaded when the dialog
    // ends.
    connect(this, &QDialog::finished, this, &RegisterStudentDialog::releaseCardReader);

    showPlaceholder();
    installEnterMovesFocus(this);
    edtxm->setFocus();
}

RegisterStudentDialog::~RegisterStudentDialog() = default;

void RegisterStudentDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The database and reader work runs on the first showing, not in the constructor. shown_ keeps
    // later show events from repeating it until releaseCardReader clears the flag.
    if (!shown_) {
        shown_ = true;
        prepareForm();
    }
}

void RegisterStudentDialog::prepareForm()
{
    Ledtjbr->setText(currentOperator().name);
    medtbmrq->setDate(today());

    Database& d = db();
    // Signals are blocked so that filling and clearing the list does not call branchNameChosen
    // with stale indexes.
    cmbfxmc->blockSignals(true);
    cmbfxmc->clear();
    cmbfxbh->clear();
    const int branches = runSql(*d.mainQuery, QStringLiteral("select 编号,学校名称 from 分校信息表 where 1=1 order by 编号"),
                                true, true);
    // Reads `branches` rows, advancing the shared query after each. Names and numbers are added in
    // the same order so indexes stay paired.
    for (int i = 0; i < branches; ++i, d.mainQuery->next()) {
        cmbfxmc->addItem(d.mainQuery->str(QStringLiteral("学校名称")));
        cmbfxbh->addItem(d.mainQuery->str(QStringLiteral("编号")));
    }
    // No branch is preselected; saveStudent rejects a checked branch box while the index is still
    // -1.
    cmbfxmc->setCurrentIndex(-1);
    cmbfxbh->setCurrentIndex(-1);
    cmbfxmc->blockSignals(false);

    cmbjzlx->clear();
    const int types = runSql(*d.mainQuery, QStringLiteral("select 驾照类型 from 驾照类型表 where 1=1 "), true, true);
    for (int i = 0; i < types; ++i, d.mainQuery->next())
        cmbjzlx->addItem(d.mainQuery->str(0));
    cmbjzlx->setCurrentIndex(-1);
    // Clears the editable text too, so the licence type starts empty and must be picked or typed.
    cmbjzlx->setEditText(QString());
    d.mainQuery->close();

    // On failure the red notice stays visible, and readCard refuses later reads through isReady.
    if (!reader_.load()) {
        StaticText1->setText(QStringLiteral("无法初始化读卡器接口"));
        StaticText1->setStyleSheet(QStringLiteral("color: red;"));
        return;
    }
    StaticText1->setText(QStringLiteral("读卡器设备已准备.."));
    StaticText1->setStyleSheet(QStringLiteral("color: green;"));
}

void RegisterStudentDialog::releaseCardReader()
{
    reader_.unload();
    shown_ = false;   // shown again, the window opens the reader again
}

// Relies on both combos having the same items in the same order, as prepareForm fills them.
void RegisterStudentDialog::branchNameChosen(int index) { cmbfxbh->setCurrentIndex(index); }

void RegisterStudentDialog::showPlaceholder()
{
    // Clearing photo_ here means a placeholder picture is never saved as the student's photo.
    photo_.clear();
    QPixmap pm;
    const QString file = homePath(QStringLiteral("default.jpg"));
    // Without a readable default.jpg, a grey box with the photo caption is drawn instead.
    if (!QFile::exists(file) || !pm.load(file)) {
        pm = QPixmap(kPhotoSize);
        pm.fill(QColor(0xee, 0xee, 0xee));
        QPainter p(&pm);
        p.setPen(QColor(0x99, 0x99, 0x99));
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("照片"));
    }
    imgxp->setPixmap(pm);
}

// Always returns false, after warning and clearing the field for re-entry.
bool RegisterStudentDialog::refuseDate(MaskedDateEdit* field, const QString& text)
{
    prompter().message(text, kCaption, Icon::Warning);
    field->clearDate();
    field->setFocus();
    return false;
}

void RegisterStudentDialog::saveStudent()
{
    const QString phone = edtlxdh->text();
    // Checks run in order and stop at the first failure: required fields, phone, the two date
    // fields, the branch choice, the permit and leaving dates, then the ID number.
    if (edtxm->text().trimmed().isEmpty() || cmbjzlx->currentText().isEmpty() || phone.trimmed().isEmpty()) {
        prompter().message(QStringLiteral("姓名,驾照类型,手机号码为必填项"), kCaption, Icon::Information);
        return;
    }
    if (!isMobileNumber(phone)) {
        prompter().message(QStringLiteral("不是合法的手机号码"), kCaption, Icon::Information);
        edtlxdh->setFocus();
        edtlxdh->selectAll();
        return;
    }
    const MaskedDate theory = medtllrq->date();
    // Only an Invalid state is refused, so a date left empty can still pass.
    if (theory.state == MaskedDateState::Invalid) {
        refuseDate(medtllrq, QStringLiteral("理论通过日期不是有效的日期格式,格式样式:2004-02-01"));
        return;
    }
    const MaskedDate birth = medtcsrq->date();
    if (birth.state == MaskedDateState::Invalid) {
        refuseDate(medtcsrq, QStringLiteral("出生日期不是有效的日期格式,格式样式:2004-02-01"));
        return;
    }
    if (ckfxxy->isChecked() && cmbfxmc->currentIndex() < 0) {
        prompter().message(QStringLiteral("请填写分校名称"), kCaption, Icon::Information);
        return;
    }
    if (ckzzey->isChecked() && medtsxrq->isUntouched()) {
        prompter().message(QStringLiteral("请填写居住证失效日期"), kCaption, Icon::Information);
        return;
    }
    if (ckxs->isChecked() && medtlxrq->isUntouched()) {
        prompter().message(QStringLiteral("请填写离校日期"), kCaption, Icon::Information);
        return;
    }
    SpecialCase special = specialCaseOf(ckfxxy->isChecked(), ckzzey->isChecked(), medtsxrq->displayText(),
                                        ckxs->isChecked(), medtlxrq->displayText());
    // The deadline text is parsed again and stored in its normalised form, d.text.
    if (!special.deadline.isEmpty()) {
        const MaskedDate d = readMaskedDate(special.deadline);
        if (d.state != MaskedDateState::Valid) {
            prompter().message(QStringLiteral("非法的日期格式,格式样式:2004-02-01"), kCaption, Icon::Warning);
            return;
        }
        special.deadline = d.text;
    }
    if (!confirmIdNumber(edtsfzh->text())) {
        edtsfzh->setFocus();
        edtsfzh->selectAll();
        return;
    }

    NewStudent s;
    s.name = edtxm->text();
    s.address = edtjtzz->text();
    s.phone = phone;
    s.enrolment = medtbmrq->date();
    s.birthDate = birth.text;
    // checkedId is -1 when nothing is checked; the clamp maps that to button 0.
    s.sex = QString::number(qMax(0, rdgxbItems->checkedId()));
    s.clerk = Ledtjbr->text();
    s.licenceType = cmbjzlx->currentText();
    s.idNumber = edtsfzh->text();
    // Stages are stored from 1, e.g. the third radio button (id 2) is saved as "3".
    s.stage = QString::number(qMax(0, RadioGroup1Items->checkedId()) + 1);
    s.specialType = special.type;
    s.deadline = special.deadline;
    s.branch = ckfxxy->isChecked();
    // The number is taken from the hidden combo's current text. With no branch it is 0, which
    // matches the %d placeholder.
    s.branchNumber = s.branch ? cmbfxbh->currentText().toInt() : 0;
    s.remark = edtbz->text().trimmed();
    s.photo = photo_;
    s.theoryDate = theory.text;
    s.cardNumber = edtxskh->text().trimmed();
    // On failure the form keeps its input so the user can correct it and retry.
    if (insertNewStudent(db(), s).isEmpty())
        return;
    resetForm();
    prompter().message(QStringLiteral("学员信息添加成功。"), kCaption, Icon::Information);
}

void RegisterStudentDialog::resetForm()
{
    // Licence type, branch list choice, radio buttons and enrolment date are left as they were, so
    // they carry over to the next student.
    for (QLineEdit* e : {edtxm, edtlxdh, edtjtzz, edtsfzh, edtbz, edtxskh})
        e->clear();
    for (QCheckBox* c : {ckfxxy, ckzzey, ckxs})
        c->setChecked(false);
    for (MaskedDateEdit* m : {medtllrq, medtcsrq, medtsxrq, medtlxrq})
        m->clearDate();
    // The photo belongs to the student just registered: the next one starts
    // with the placeholder again.
    showPlaceholder();
    edtxm->setFocus();
}

void RegisterStudentDialog::closeWindow() { close(); }

void RegisterStudentDialog::readCard()
{
    // Card-filled fields are cleared first, so a failed read leaves them empty rather than showing
    // the previous card.
    edtxm->clear();
    medtcsrq->clearDate();
    edtjtzz->clear();
    edtsfzh->clear();
    showPlaceholder();
    if (!reader_.isReady()) {
        prompter().message(QStringLiteral("初始化失败无法读取数据"), kCaption, Icon::Information);
        return;
    }
    const QString portText = cardReaderPortSetting();
    bool numeric = false;
    const int port = portText.toInt(&numeric);
    // A port setting that is empty or not an integer stops the read before the reader is touched.
    if (portText.isEmpty() || !numeric) {
        prompter().message(QStringLiteral("无法读取读卡器的串口设置，请在“外接设备参数设置”中设置读卡器端口号"), kCaption,
                           Icon::Information);
        return;
    }
    // A photo left from an earlier card must not pass for this one.
    const QString bmp = homePath(QStringLiteral("zp.bmp"));
    const QString jpg = homePath(QStringLiteral("zp.jpg"));
    QFile::remove(bmp);
    QFile::remove(jpg);

    IdCard card;
    switch (reader_.read(port, &card)) {
    case CardReader::Result::NotReady:
        prompter().message(QStringLiteral("初始化失败无法读取数据"), kCaption, Icon::Information);
        return;
    case CardReader::Result::PortFailed:
        prompter().message(QStringLiteral("打开串口失败!"), kCaption, Icon::Information);
        return;
    case CardReader::Result::ReadFailed:
        prompter().message(QStringLiteral("读卡失败!"), kCaption, Icon::Information);
        return;
    case CardReader::Result::InfoFailed:
        prompter().message(QStringLiteral("获取卡信息失败!"), kCaption, Icon::Information);
        return;
    case CardReader::Result::Ok:
        break;
    }
    edtxm->setText(card.name);
    // Any sex text other than "男" selects the second button.
    rdgxbItems->button(card.sex == QStringLiteral("男") ? 0 : 1)->setChecked(true);
    edtsfzh->setText(card.idNumber.toUpper());
    medtcsrq->setDateText(card.birthdayText());
    edtjtzz->setText(card.address);

    const QByteArray jpeg = convertPhotoToJpeg(bmp, jpg);
    QPixmap pm;
    // The photo is kept only if conversion gave bytes and the JPEG file loads. Otherwise the
    // placeholder stays and photo_ remains empty from showPlaceholder.
    if (!jpeg.isEmpty() && pm.load(jpg)) {
        imgxp->setPixmap(pm);
        photo_ = jpeg;
    }
}

void RegisterStudentDialog::importFromSpreadsheet()
{
    const QString file = prompter().openFileName(QStringLiteral("批量导入学员"), homeDir(),
        QStringLiteral("excel文档 (*.xls *.xlsx);;excel文档(xls) (*.xls);;excel文档(xlsx) (*.xlsx)"));
    if (file.isEmpty())
        return;
    const std::optional<Sheet> sheet = SheetReader::readFirstSheet(file);
    if (!sheet) {
        prompter().message(QStringLiteral("请选择excel文件"), kCaption, Icon::Information);
        return;
    }
    // The null cancel text leaves no cancel button. The range starts at 0..1 until the first
    // callback reports the real total, and the dialog appears only if the import takes over 300
    // ms.
    QProgressDialog progress(QStringLiteral("正在导入学员信息…"), QString(), 0, 1, this);
    progress.setWindowTitle(QStringLiteral("批量导入"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoClose(true);
    const StudentImportResult result = importStudents(db(), *sheet, [&](int done, int total) {
        if (total > 0) {
            if (progress.maximum() != total)
                progress.setMaximum(total);
            progress.setValue(done);
        }
        // Repaints the progress dialog during the import while keeping user input out.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // The progress dialog is closed before the summary message so the two do not overlap.
    progress.reset();
    prompter().message(importClosingText(result), kCaption, Icon::Information);
}

} // namespace rv
