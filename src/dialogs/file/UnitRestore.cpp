// The recovery window.
#include "dialogs/file/UnitRestore.h"

#include "controls/TextListBox.h"
#include "controls/core/FileUtil.h"
#include "foundation/AppGlobalVar.h"
#include "ui/NumEdit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// A whole number with an optional sign, as the run time's conversion takes it.
bool WholeNumber(const QString& text, int& value)
{
    // Signs are accepted, so "+5" and "-3" pass. On failure value becomes 0 and false is returned.
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// The entries of folder, sorted by name; filters add to the "." and ".." left out.
QStringList Entries(const QString& folder, QDir::Filters filters)
{
    // An empty folder, which is what Chosen gives when a level is not chosen, must give no
    // entries: QDir with an empty path would list the working directory instead.
    if (folder.isEmpty())
        return {};
    return QDir(folder).entryList(filters | QDir::NoDotAndDotDot, QDir::Name);
}

// Fills combo with names and selects the entry named wanted (none when absent).
bool FillCombo(QComboBox* combo, const QStringList& names, int selected)
{
    // Without the blocker, clear and addItems would fire currentIndexChanged and start the change
    // cascade from inside a fill. The callers run that cascade themselves, in order.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(names);
    // An index of -1, as indexOf gives for a missing name, leaves nothing selected and the
    // placeholder shown.
    combo->setCurrentIndex(selected);
    return !names.isEmpty();
}

}  // namespace

int DateFolderDays(const QString& date)
{
    // The separators are not checked and the values are not range-checked, so "15-03-2024" counts
    // too. For example "15.03.2024" gives (2024 × 12 + 3) × 30 + 15 = 728745, while a name such as
    // "Settings" gives −1.
    int day = 0, month = 0, year = 0;
    if (!WholeNumber(date.mid(0, 2), day) || !WholeNumber(date.mid(3, 2), month) ||
        !WholeNumber(date.mid(6, 4), year))
        return -1;
    return (year * 12 + month) * 30 + day;
}

TModalResult RestoreDlg(QString& fileName)
{
    // The users folder, computer, user and start date all come from program-wide globals.
    TFormRestore window(QDir(DataRootFolder).filePath(QStringLiteral("Пользователи")), ComputerName, UserName,
                        StartDate, DialogOwner());
    const TModalResult result = window.ShowModal();
    // Only "Восстановить" yields a path, and even then it can be empty. A result of 2 always
    // empties fileName.
    fileName = result == mrOk ? window.RestoreFile : QString();
    return result;
}

TFormRestore::TFormRestore(const QString& usersFolder, const QString& computer,
                           const QString& user, const QString& today, QWidget* parent)
    : TDialogBase(parent), UsersFolder(usersFolder), Computer(computer), User(user), Today(today)
{
    setObjectName(QStringLiteral("FormRestore"));
    setWindowTitle(QStringLiteral("Восстановление данных"));
    SetClientSize(532, 372);

    auto label = [this](const QString& text, const QRect& rect) {
        Place(new QLabel(text, this), rect);
    };
    // The placeholder shows whenever the combo has no current entry, as after an empty fill or a
    // missing name.
    auto combo = [this](const char* name, const QString& empty, const QRect& rect) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setPlaceholderText(empty);
        Place(c, rect);
        return c;
    };
    label(QStringLiteral("Компьютер-клиент"), QRect(8, 6, 254, 16));
    ComboBox1 = combo("ComboBox1", QStringLiteral("не выбран"), QRect(8, 22, 254, 22));
    label(QStringLiteral("Пользователь-клиент"), QRect(270, 6, 254, 16));
    ComboBox2 = combo("ComboBox2", QStringLiteral("не выбран"), QRect(270, 22, 254, 22));
    label(QStringLiteral("Дата запуска программы"), QRect(8, 52, 254, 16));
    ComboBox3 = combo("ComboBox3", QStringLiteral("не выбрана"), QRect(8, 68, 254, 22));
    label(QStringLiteral("Время запуска программы"), QRect(270, 52, 254, 16));
    ComboBox4 = combo("ComboBox4", QStringLiteral("не выбрано"), QRect(270, 68, 254, 22));

    label(QStringLiteral("Сеанс работы"), QRect(8, 98, 254, 16));
    TextListBox1 = new TTextListBox(this);
    TextListBox1->setObjectName(QStringLiteral("TextListBox1"));
    Place(TextListBox1, QRect(8, 114, 254, 206));
    label(QStringLiteral("элементы сеанса"), QRect(270, 98, 254, 16));
    TextListBox2 = new TTextListBox(this);
    TextListBox2->setObjectName(QStringLiteral("TextListBox2"));
    Place(TextListBox2, QRect(270, 114, 254, 206));

    // With mrNone the button leaves the window open after the deletion. The day count below starts
    // at 30.
    Button1 = AddButton(QStringLiteral("Удалить файлы старше"), QRect(8, 336, 150, 25), mrNone,
                        Qt::LeftEdge | Qt::TopEdge);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    NumEdit1 = new TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->ClearTextIFValueNotInteger = true;
    NumEdit1->ClearAndChangeToOldValue = true;
    NumEdit1->SetIntegerValue(30);
    Place(NumEdit1, QRect(164, 338, 56, 21));
    label(QStringLiteral("дней"), QRect(226, 340, 40, 16));
    BitBtn1 = AddButton(QStringLiteral("Восстановить"), QRect(412, 336, 112, 25), mrNone,
                        Qt::LeftEdge | Qt::TopEdge);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setAutoDefault(false);

    // These connections are made before the fills, but FillCombo blocks signals, so the first fill
    // fires none of them.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComputerChange(); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { UserChange(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { DateChange(); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] { RunChange(); });
    TextListBox1->OnClick = [this] { DocumentClick(); };
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    // The fills run top-down because each reads the choice above it through Chosen.
    FillComputers();
    FillUsers();
    FillDates();
    FillRuns();
    FillDocuments();
    // No document is selected yet, so there are no files to list.
    TextListBox2->clear();
    PlaceScreenCentre();
}

QString TFormRestore::Chosen(int depth) const
{
    // For example, depth 2 with computer "PC1" and user "ivan" gives UsersFolder/PC1/ivan, and
    // depth 0 gives UsersFolder itself.
    QString folder = UsersFolder;
    const QComboBox* combos[4] = {ComboBox1, ComboBox2, ComboBox3, ComboBox4};
    for (int i = 0; i < depth; ++i) {
        // One unchosen level empties the whole path. Entries then returns nothing, so every lower
        // list comes out empty.
        if (combos[i]->currentIndex() < 0)
            return {};
        folder += QLatin1Char('/') + combos[i]->currentText();
    }
    return folder;
}

bool TFormRestore::FillComputers()
{
    const QStringList names = Entries(UsersFolder, QDir::AllEntries | QDir::Hidden);
    return FillCombo(ComboBox1, names, int(names.indexOf(Computer)));
}

bool TFormRestore::FillUsers()
{
    const QStringList names = Entries(Chosen(1), QDir::AllEntries | QDir::Hidden);
    return FillCombo(ComboBox2, names, int(names.indexOf(User)));
}

bool TFormRestore::FillDates()
{
    // Only plain folders: the user's folder also holds the settings and the recent list.
    const QStringList names = Entries(Chosen(2), QDir::Dirs | QDir::NoSymLinks);
    // The last entry by name is preselected; with no entries the index is -1 and nothing is
    // selected.
    return FillCombo(ComboBox3, names, int(names.size()) - 1);
}

bool TFormRestore::FillRuns()
{
    const QStringList names = Entries(Chosen(3), QDir::AllEntries | QDir::Hidden);
    return FillCombo(ComboBox4, names, int(names.size()) - 1);
}

bool TFormRestore::FillDocuments()
{
    TextListBox1->clear();
    QStringList names = Entries(Chosen(4), QDir::AllEntries | QDir::Hidden);
    // Only an entry named exactly "Errors" is dropped.
    names.removeAll(QStringLiteral("Errors"));
    TextListBox1->addItems(names);
    return !names.isEmpty();
}

bool TFormRestore::FillDocumentFiles(const QString& folder)
{
    TextListBox2->clear();
    // System is added here, so special files in a document folder are listed too.
    const QStringList names = Entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System);
    TextListBox2->addItems(names);
    return !names.isEmpty();
}

// Each change handler refills its own level and then calls the next one directly, because the
// refill is signal-blocked and fires no change of its own.
void TFormRestore::ComputerChange()
{
    FillUsers();
    UserChange();
}

void TFormRestore::UserChange()
{
    FillDates();
    DateChange();
}

void TFormRestore::DateChange()
{
    FillRuns();
    RunChange();
}

void TFormRestore::RunChange()
{
    FillDocuments();
    // After a refill no document is selected, so the old file list would no longer match.
    TextListBox2->clear();
}

void TFormRestore::DocumentClick()
{
    // Only the first selected document counts. With no run chosen the file list is filled from an
    // empty path, which leaves it empty.
    const QString run = Chosen(4);
    for (int i = 0; i < TextListBox1->count(); ++i)
        if (TextListBox1->item(i)->isSelected()) {
            FillDocumentFiles(run.isEmpty() ? QString() : run + QLatin1Char('/') + TextListBox1->item(i)->text());
            return;
        }
}

void TFormRestore::Button1Click()
{
    // The date folders sit directly in the user folder, at depth 2.
    const QString userFolder = Chosen(2);
    if (userFolder.isEmpty())
        return;
    const int keep = NumEdit1->IntegerValue();
    if (keep < 0) {
        // Today's folder would qualify, and it holds this run's own undo history.
        ShowMsgDialog(QStringLiteral("Число дней не может быть отрицательным"), QString());
        return;
    }
    // If Today is not a date this gives −1. Then today − days is negative for every folder, no
    // non-negative keep is smaller, and nothing is deleted.
    const int today = DateFolderDays(Today);
    const QDir folder(userFolder);
    for (const QString& name : Entries(userFolder, QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const int days = DateFolderDays(name);
        // Names that are not dates give −1 and are skipped. The comparison is strict: with today
        // 15.03.2024 (728745) and keep 30, 01.02.2024 (728701, 44 days) goes, while 20.02.2024
        // (728720, 25 days) stays.
        if (days <= 0 || name == Today || !(keep < today - days))
            continue;
        const QString path = folder.filePath(name);
        // A symbolic link to a folder is removed as a link, so the folder it points to is never
        // cleared.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            ClearDirectory(path, true);
        else
            QFile::remove(path);
    }
}

void TFormRestore::BitBtn1Click()
{
    // The old result is cleared first, so a click with no full choice leaves the path empty.
    RestoreFile.clear();
    const QString run = Chosen(4);
    const QListWidgetItem* document = nullptr;
    for (int i = 0; i < TextListBox1->count() && !document; ++i)
        if (TextListBox1->item(i)->isSelected())
            document = TextListBox1->item(i);
    // The file must be both current and selected: a current item whose selection was cleared does
    // not count.
    const QListWidgetItem* file = TextListBox2->currentItem();
    if (!run.isEmpty() && document && file && file->isSelected())
        RestoreFile = run + QLatin1Char('/') + document->text() + QLatin1Char('/') + file->text();
    // The window closes with mrOk even when no file was chosen, so RestoreDlg can return 1 with an
    // empty path.
    SetModalResult(mrOk);
}
