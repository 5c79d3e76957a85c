#pragma once
// Splitting an intake list into coach groups: the students are sorted into
// four classes by sex and age and dealt over the chosen coaches so that every
// coach gets the same or nearly the same number of students, and the groups
// are written as text files "第<i>组.txt" in the home folder.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace rv {

class Sheet;

// One student of an intake list, as read from the spreadsheet (trimmed).
struct IntakeEntry {
    QString name;
    QString age;       // "18" when the sheet's cell is empty
    QString sex;       // '0' male, '1' female
    QString phone;
    QString idNumber;
    QString date;

    QStringList fields() const { return {name, age, sex, phone, idNumber, date}; }
    static IntakeEntry fromFields(const QStringList& f);
    bool operator==(const IntakeEntry&) const = default;
};

// The text the list shows for an entry: its six fields joined by "_".
QString intakeEntryText(const IntakeEntry& e);

// The entries of the first sheet: rows 2 to 1001 (row 1 holds headings),
// columns 1 to 6, stopping at the first row whose column 1 is empty.
QList<IntakeEntry> intakeEntriesFromSheet(const Sheet& sheet);

// The age of an entry as a whole number; nothing when it is not one.
std::optional<int> intakeAge(const IntakeEntry& e);

// The class of a student, dealt in this order: 0 male 18-35, 1 male above 35,
// 2 female 18-35, 3 female above 35; -1 for none (under 18, or another sex).
int intakeClassOf(int age, const QString& sex);

// The outcome of dealing: group i (0-based) belongs to the i-th chosen coach
// and lists its students in the order dealt.
struct CoachGroups {
    QList<QList<IntakeEntry>> groups;
    int leftOut = 0;   // students of no class
};

// Deals `students` (whose ages are whole numbers) over `coaches` groups: each
// class in list order, in rounds of `coaches`; classes 0 and 2 give a round
// to groups 1..m, classes 1 and 3 to groups m..1.
CoachGroups dealIntoGroups(const QList<IntakeEntry>& students, int coaches);

// The lines of a group file: a single blank, then name,phone,ID number,date
// per student (line breaks inside a field become blanks).
QStringList groupFileLines(const QList<IntakeEntry>& group);

// The file name of group `number` (1-based): "第<n>组.txt".
QString groupFileName(int number);

// Writes a group file (UTF-8, every line ended by CR LF), replacing an older
// one only when the new one is complete. False with the reason in `error`.
bool writeGroupFile(const QString& path, const QStringList& lines, QString* error);

// The whole run after the coaches and students were chosen: the ages are
// checked (a bad one refuses the run before anything is written), the scratch
// table 分派学员表 is emptied and filled with the students in one
// transaction, the students are dealt, and the group files are written in the
// home folder. `message` receives what to tell the operator; true when every
// file was written.
struct GroupRunResult {
    bool ok = false;
    QString message;
    CoachGroups groups;
};
GroupRunResult assignToCoachGroups(const QList<IntakeEntry>& students, int coaches);

// The closing message of a successful run.
QString groupRunMessage(int coaches, int leftOut);

} // namespace rv
