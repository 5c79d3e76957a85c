/*
 * Builds the student-picker controls inside a caller's dialog, drives them from events on the name
 * edit, and matches typed initials against a list of names. NameMatcher stores the letter sets of
 * all names in one flat vector with start offsets, so firstMatch can scan the names in order.
 * StudentPicker fills that matcher and two string-list models, either from a DISTINCT name query
 * or from a given list. Its event filter on the edit shows the floating list on focus, reselects
 * the first match on each key release, confirms on Enter or Right arrow, and hides the list 100 ms
 * after the focus leaves. search() turns the current kind and text into a where condition with its
 * arguments, and showFoundRows and selectRowWithId put a caller's results into a grid.
 */
#include "students/picker.h"

#include "data/database.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QStringListModel>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace rv {

// ------------------------------------------------------------ NameMatcher

void NameMatcher::setNames(const QStringList& names)
{
    names_ = names;
    initials_.clear();
    initials_.reserve(names.size());
    letters_.clear();
    starts_.clear();
    // starts_ holds one more entry than there are names: the last entry closes the final name's
    // range, so name i always spans starts_[i] to starts_[i+1].
    starts_.reserve(size_t(names.size()) + 1);
    std::string initials;
    for (const QString& n : names) {
        // The start is recorded before the name's letters are appended, so a name that yields no
        // letters gets an empty range and keeps the offsets of the names after it aligned.
        starts_.push_back(std::uint32_t(letters_.size()));
        initials.clear();
        appendNameLetters(n, &initials, &letters_);
        // The initials buffer is reused for every name and cleared before each one; its bytes are
        // read as Latin-1 text for lsbpy.
        initials_ << QString::fromLatin1(initials.data(), qsizetype(initials.size()));
    }
    starts_.push_back(std::uint32_t(letters_.size()));
}

int NameMatcher::firstMatch(const QString& typed) const
{
    std::vector<std::uint64_t> t;
    // When the typed text gives no letters, the search returns -1 before any name is scanned.
    if (!typedLetters(typed, &t))
        return -1;
    const int n = int(names_.size());
    const std::uint64_t* letters = letters_.data();
    for (int i = 0; i < n; ++i) {
        const std::uint32_t from = starts_[size_t(i)];
        // The pointer and the range length hand one name's letters to lettersMatch without copying
        // them; the first matching name in list order wins, so for duplicate names the earliest
        // index is returned.
        if (lettersMatch(letters + from, starts_[size_t(i) + 1] - from, t))
            return i;
    }
    return -1;
}

// ------------------------------------------------------------ found rows

int showFoundRows(QTableView* grid, QSqlQueryModel* model, const QString& pattern, const SqlArgs& args)
{
    const int n = setGridQuery(model, pattern, args);
    // With no rows, or on failure (-1), the grid's current index is left as it was.
    if (n > 0)
        grid->setCurrentIndex(model->index(0, 0));
    return n;
}

int selectRowWithId(QTableView* grid, QSqlQueryModel* model, qint64 id)
{
    for (int r = 0; r < model->rowCount(); ++r) {
        // The rows are scanned from the top, so when several rows share the id the first one is
        // chosen.
        if (model->record(r).value(QStringLiteral("id")).toLongLong() == id) {
            grid->setCurrentIndex(model->index(r, 0));
            return r;
        }
    }
    return -1;
}

// ------------------------------------------------------------ helpers

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Enter on 查找 presses it (the window's buttons are no default buttons).
class ClickOnEnter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The Enter press is swallowed even when the button is disabled, so Enter on a disabled 查找
        // never reaches the dialog.
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event)->key())) {
            if (auto* b = qobject_cast<QPushButton*>(watched); b && b->isEnabled())
                b->click();
            return true;
        }
        return false;
    }
};

} // namespace

// ------------------------------------------------------------ StudentPicker

StudentPicker::StudentPicker(QDialog* window, const PickerOptions& options)
    : QObject(window), window_(window), options_(options)
{
    setObjectName(QStringLiteral("picker"));
    // The layout is made without a parent and is handed to the window through layout().
    layout_ = new QHBoxLayout;

    // With NameOnly neither cmbcztj nor edtqttj is made; later code tests these pointers for null
    // rather than reading the options again.
    if (options_.kinds != PickerKinds::NameOnly) {
        cmbcztj = new QComboBox(window);
        cmbcztj->setObjectName(QStringLiteral("cmbcztj"));
        cmbcztj->addItems({QStringLiteral("姓名"), QStringLiteral("身份证号码"), QStringLiteral("联系电话")});
        if (options_.kinds == PickerKinds::NameIdPhoneArchive)
            cmbcztj->addItem(QStringLiteral("档案编号"));
        cmbcztj->setAccessibleName(QStringLiteral("查找条件"));
        layout_->addWidget(cmbcztj);
    }

    edtssxm = new QLineEdit(window);
    edtssxm->setObjectName(options_.editName);
    edtssxm->setAccessibleName(QStringLiteral("姓名"));
    setUpperCaseInput(edtssxm);
    layout_->addWidget(edtssxm, 1);

    if (cmbcztj) {
        edtqttj = new QLineEdit(window);
        edtqttj->setObjectName(QStringLiteral("edtqttj"));
        edtqttj->hide();
        // Both edits take stretch 1, so whichever one is shown fills the same space in the row.
        layout_->addWidget(edtqttj, 1);
        connect(cmbcztj, &QComboBox::currentIndexChanged, this, &StudentPicker::searchKindChanged);
    }

    btnss = new QPushButton(QStringLiteral("查找"), window);
    btnss->setObjectName(QStringLiteral("btnss"));
    btnss->setToolTip(QStringLiteral("按姓名搜索"));
    // Auto-default is off so that Enter elsewhere in the dialog does not press 查找; ClickOnEnter,
    // owned by the button, makes Enter click it only while the button has the focus.
    btnss->setAutoDefault(false);
    btnss->installEventFilter(new ClickOnEnter(btnss));
    layout_->addWidget(btnss);

    namesModel_ = new QStringListModel(this);
    initialsModel_ = new QStringListModel(this);

    // The drop-down list floats over the window below the edit.
    lsbjs = new QListView(window);
    lsbjs->setObjectName(QStringLiteral("lsbjs"));
    lsbjs->setAccessibleName(QStringLiteral("姓名列表"));
    lsbjs->setModel(namesModel_);
    lsbjs->setUniformItemSizes(true);
    lsbjs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsbjs->setSelectionMode(QAbstractItemView::SingleSelection);
    // Click focus lets a mouse click select a name, even though it takes the focus from the edit;
    // this is why the hiding waits for Timer1.
    lsbjs->setFocusPolicy(Qt::ClickFocus);
    lsbjs->hide();
    connect(lsbjs, &QListView::clicked, this, &StudentPicker::nameListClicked);

    lsbpy = new QListView(window);
    lsbpy->setObjectName(QStringLiteral("lsbpy"));
    lsbpy->setModel(initialsModel_);
    lsbpy->setUniformItemSizes(true);
    lsbpy->setFocusPolicy(Qt::NoFocus);
    lsbpy->hide();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &StudentPicker::hideNameList);

    edtssxm->installEventFilter(this);
}

void StudentPicker::fill(const QString& condition)
{
    const QString statement =
        QStringLiteral("select DISTINCT 姓名 from 学员信息表 where ") + condition + QStringLiteral(" order by 姓名");
    QStringList names;
    {
        QSqlQuery q(db().connection());
        q.setForwardOnly(true);
        if (!q.exec(statement)) {
            const QSqlError e = q.lastError();
            q = QSqlQuery();
            prompter().message(sqlErrorText(statement, e), QStringLiteral("出错"), Icon::Error);
        } else {
            while (q.next())
                names << q.value(0).toString();
        }
    }
    // This also runs after a failed query, so the lists become empty instead of keeping the old
    // names.
    setNames(names);
}

void StudentPicker::setNames(const QStringList& names)
{
    matcher_.setNames(names);
    namesModel_->setStringList(names);
    initialsModel_->setStringList(matcher_.initialsList());
    // The window may have installed its own key filters after the picker
    // (Enter moves on): the picker's runs first.
    edtssxm->removeEventFilter(this);
    edtssxm->installEventFilter(this);
}

QString StudentPicker::selectedName() const
{
    const int row = selectedRow();
    // value() gives an empty string when the row is past the end of the names.
    return row < 0 ? QString() : matcher_.names().value(row);
}

int StudentPicker::selectedRow() const
{
    const QModelIndexList sel = lsbjs->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

// Index 0 is 姓名; an index of -1 (nothing selected) also counts as searching by name.
bool StudentPicker::searchesByName() const { return !cmbcztj || cmbcztj->currentIndex() <= 0; }

PickerSearch StudentPicker::search() const
{
    PickerSearch s;
    if (searchesByName()) {
        s.kind = PickerSearch::Name;
        s.column = QStringLiteral("姓名");
        s.text = edtssxm->text().trimmed();
        if (options_.match == PickerMatch::Substring) {
            s.condition = QStringLiteral("姓名 like '%s' escape '\\'");
            s.args = {likeContains(s.text)};
        } else {
            s.condition = QStringLiteral("姓名 = '%s'");
            s.args = {s.text};
        }
        return s;
    }
    s.text = edtqttj->text().trimmed();
    switch (cmbcztj->currentIndex()) {
    case 1:
        s.kind = PickerSearch::IdNumber;
        s.column = QStringLiteral("身份证号码");
        break;
    case 2:
        s.kind = PickerSearch::Phone;
        s.column = QStringLiteral("联系电话");
        break;
    // Only index 3 can reach this branch, because name searches returned above and the combo holds
    // at most four items; it is the 档案编号 item and searches 学号.
    default:
        s.kind = PickerSearch::ArchiveNumber;
        s.column = QStringLiteral("学号");
        break;
    }
    s.condition = s.column + QStringLiteral("='%s'");
    s.args = {s.text};
    return s;
}

void StudentPicker::selectRow(int row)
{
    QItemSelectionModel* sm = lsbjs->selectionModel();
    if (row < 0) {
        sm->clearSelection();
        return;
    }
    const QModelIndex idx = namesModel_->index(row);
    // ClearAndSelect makes the row both current and the only selection, which is what selectedRow
    // reads.
    sm->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
    lsbjs->scrollTo(idx);
}

void StudentPicker::placeList()
{
    // Example: for an edit 24 px high at window y 40, the list's top is 40 + 24 + 2 = 66; in a
    // window 300 px high the room is 300 − 66 − 4 = 230, which the clamp to 80..240 keeps.
    const QPoint at = edtssxm->mapTo(window_, QPoint(0, edtssxm->height() + 2));
    const int width = std::max(edtssxm->width(), 160);
    const int room = window_->height() - at.y() - 4;
    lsbjs->setGeometry(at.x(), at.y(), width, std::max(80, std::min(240, room)));
}

void StudentPicker::searchEntered()
{
    Timer1->stop();
    placeList();
    lsbjs->show();
    lsbjs->raise();
}

void StudentPicker::searchKeyReleased(int key)
{
    const bool confirming = options_.confirm == PickerConfirm::Enter ? isEnter(key) : key == Qt::Key_Right;
    if (confirming) {
        const QString name = selectedName();
        // When no name is selected, the typed text is kept.
        if (!name.isEmpty())
            edtssxm->setText(name);
        lsbjs->hide();
        // Moving the focus fires the edit's FocusOut, which runs searchLeft and starts Timer1
        // although the list is already hidden.
        btnss->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Every release, Backspace included, matches the whole upper-cased text again, and a text with
    // no match clears the selection.
    selectRow(matcher_.firstMatch(edtssxm->text().toUpper()));
}

void StudentPicker::searchLeft()
{
    const QString name = selectedName();
    if (!name.isEmpty())
        edtssxm->setText(name);
    // start(100) restarts the single-shot timer; if the focus comes back first, searchEntered
    // stops it and the list stays shown.
    Timer1->start(100);
}

void StudentPicker::hideNameList()
{
    lsbjs->hide();
    Timer1->stop();
}

void StudentPicker::nameListClicked()
{
    const QString name = selectedName();
    if (!name.isEmpty())
        edtssxm->setText(name);
}

void StudentPicker::searchKindChanged(int index)
{
    if (!edtqttj)
        return;
    if (index <= 0) {
        edtssxm->show();
        edtqttj->hide();
        return;
    }
    // edtqttj sits beside edtssxm in the layout: hiding the one puts the
    // other in its place.
    edtqttj->setAccessibleName(cmbcztj->itemText(index));
    edtqttj->show();
    edtssxm->hide();
}

bool StudentPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false passes every event on to the edit, except the confirming key press swallowed
    // below.
    if (watched != edtssxm)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        searchEntered();
        break;
    case QEvent::FocusOut:
        searchLeft();
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The confirming key acts when released; its press does nothing else
        // (no default button, no cursor move).
        if (options_.confirm == PickerConfirm::Enter ? isEnter(key) : key == Qt::Key_Right)
            return true;
        break;
    }
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Releases from auto-repeat are skipped, so holding a key runs the match only once, when
        // the key is let go.
        if (!k->isAutoRepeat())
            searchKeyReleased(k->key());
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace rv
