// The recovery window on a run tree of its own: what it preselects and lists, the file a
// restore hands back, and which date folders the deletion takes.
#include "DialogsTestSupport.h"

#include "controls/TextListBox.h"
#include "dialogs/file/UnitRestore.h"
#include "foundation/ServDialogs.h"
#include "ui/NumEdit.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Every month counts as 30 days. 01.03.2025 gives (2025*12+3)*30+1 = 729091 and 15.04.2026 gives
// (2026*12+4)*30+15 = 729495, a difference of 404.
int Days(int day, int month, int year) { return (year * 12 + month) * 30 + day; }

// Returns the texts in display order, so whole lists can be compared at once, order included.
QStringList Items(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QStringList Items(const TTextListBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// "Пользователи" with two computers; the user "иван" of "ПК-1" has runs on three dates,
// his settings and recent list beside them.
class RunTree : public ::testing::Test {
protected:
    // Builds a fresh "Пользователи" tree inside a QTemporaryDir, which is removed with the
    // fixture.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Users = Dir.path() + QStringLiteral("/Пользователи");
        User = Users + QStringLiteral("/ПК-1/иван");
        // иван gets three date folders. 15.04.2026 has two time folders, one holding a run folder
        // and an "Errors" folder; 31.03.2026 has an empty time folder. мария and петр give another
        // user and another computer to switch to.
        for (const char* path : {"/ПК-1/иван/01.03.2025/08.00.00/08.00.01 без имени",
                                 "/ПК-1/иван/15.04.2026/09.00.00/09.00.00 без имени",
                                 "/ПК-1/иван/15.04.2026/11.30.00/11.30.05 план.500",
                                 "/ПК-1/иван/15.04.2026/11.30.00/Errors",
                                 "/ПК-1/иван/31.03.2026/10.00.00", "/ПК-1/мария/15.04.2026",
                                 "/ПК-2/петр/14.04.2026"})
            ASSERT_TRUE(QDir().mkpath(Users + QString::fromUtf8(path)));
        // Opening with WriteOnly creates each file empty. The two user files sit beside the date
        // folders, and the two .500 files are what a restore can pick.
        for (const char* file : {"/ПК-1/иван/Настройки.ini", "/ПК-1/иван/Последние файлы.wri",
                                 "/ПК-1/иван/15.04.2026/11.30.00/11.30.05 план.500/1.500",
                                 "/ПК-1/иван/15.04.2026/11.30.00/11.30.05 план.500/2.500"}) {
            QFile f(Users + QString::fromUtf8(file));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    bool Exists(const char* path) const { return QFileInfo::exists(User + QString::fromUtf8(path)); }

    QTemporaryDir Dir;
    QString Users, User;
    TScopedDialogHooks Hooks;
};

}  // namespace

TEST(DateFolderDays, CountsEveryMonthAsThirtyDaysAndRefusesWhatIsNoDate)
{
    struct Case {
        const char* text;
        int days;
    };
    const Case cases[] = {
        {"01.03.2025", Days(1, 3, 2025)}, {"15.04.2026", Days(15, 4, 2026)},
        {"31.03.2026", Days(1, 4, 2026)},   // the 31st is the next month's 1st
        {"1.3.2025", -1},    {"Errors", -1}, {"", -1}, {"Настройки.ini", -1},
        {"ab.04.2026", -1},  {"15.xx.2026", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateFolderDays(QString::fromUtf8(c.text)), c.days);
    }
    EXPECT_EQ(DateFolderDays(QStringLiteral("15.04.2026")) - DateFolderDays(QStringLiteral("01.03.2025")), 404);
}

TEST_F(RunTree, PreselectsTheRunningComputerUserLastDateAndLastRun)
{
    // The last argument is the date taken as today.
    TFormRestore window(Users, QStringLiteral("ПК-1"), QStringLiteral("иван"), QStringLiteral("15.04.2026"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Восстановление данных"));
    EXPECT_EQ(Items(window.ComboBox1), (QStringList{QStringLiteral("ПК-1"), QStringLiteral("ПК-2")}));
    EXPECT_EQ(window.ComboBox1->currentText(), QStringLiteral("ПК-1"));
    EXPECT_EQ(window.ComboBox2->currentText(), QStringLiteral("иван"));
    // Only folders are dates: the settings and the recent list stay out.
    EXPECT_EQ(Items(window.ComboBox3),
              (QStringList{QStringLiteral("01.03.2025"), QStringLiteral("15.04.2026"), QStringLiteral("31.03.2026")}));
    // Comparison is by text, so "31.03.2026" comes after "15.04.2026" although it is earlier in
    // time.
    EXPECT_EQ(window.ComboBox3->currentText(), QStringLiteral("31.03.2026")) << "the last by name";
    window.ComboBox3->setCurrentIndex(1);
    EXPECT_EQ(Items(window.ComboBox4), (QStringList{QStringLiteral("09.00.00"), QStringLiteral("11.30.00")}));
    EXPECT_EQ(window.ComboBox4->currentText(), QStringLiteral("11.30.00"));
    EXPECT_EQ(Items(window.TextListBox1), QStringList{QStringLiteral("11.30.05 план.500")}) << "no crash reports";
    EXPECT_EQ(window.TextListBox2->count(), 0);

    // setSelected sends no click, so OnClick is called by hand to fill the file list.
    window.TextListBox1->item(0)->setSelected(true);
    window.TextListBox1->OnClick();
    EXPECT_EQ(Items(window.TextListBox2), (QStringList{QStringLiteral("1.500"), QStringLiteral("2.500")}));
    window.TextListBox2->setCurrentRow(1);
    window.show();
    SaveReviewPicture(window, QStringLiteral("Restore"));
    // Called directly rather than clicked. The path is joined from the user folder, date, time,
    // run and file, here row 1, "2.500".
    window.BitBtn1Click();
    EXPECT_EQ(window.RestoreFile, User + QStringLiteral("/15.04.2026/11.30.00/11.30.05 план.500/2.500"));
    EXPECT_EQ(window.result(), mrOk);

    // Another computer: its users are listed, none of them preselected, nothing below.
    window.ComboBox1->setCurrentIndex(1);
    // ПК-2's users replace ПК-1's. With no user chosen, the date, time, run and file lists are
    // emptied.
    EXPECT_EQ(Items(window.ComboBox2), QStringList{QStringLiteral("петр")});
    EXPECT_EQ(window.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(window.ComboBox3->count(), 0);
    EXPECT_EQ(window.TextListBox1->count(), 0);
    EXPECT_EQ(window.TextListBox2->count(), 0);
}

TEST_F(RunTree, RestoreWithoutAChosenFileGivesNoFile)
{
    TFormRestore window(Users, QStringLiteral("ПК-1"), QStringLiteral("иван"), QStringLiteral("15.04.2026"));
    // Nothing is chosen in the run list, so no file comes back.
    window.BitBtn1Click();
    EXPECT_TRUE(window.RestoreFile.isEmpty());
    // An unknown computer leaves the computer box unselected and the user box empty.
    TFormRestore unknown(Users, QStringLiteral("ПК-9"), QStringLiteral("иван"), QStringLiteral("15.04.2026"));
    EXPECT_EQ(unknown.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(unknown.ComboBox2->count(), 0);
    unknown.show();
    SaveReviewPicture(unknown, QStringLiteral("RestoreNothingChosen"));
    // A root that does not exist lists no computers, and a restore still gives no file.
    TFormRestore none(Dir.path() + QStringLiteral("/нет"), QStringLiteral("ПК-1"), QStringLiteral("иван"),
                      QStringLiteral("15.04.2026"));
    EXPECT_EQ(none.ComboBox1->count(), 0);
    none.BitBtn1Click();
    EXPECT_TRUE(none.RestoreFile.isEmpty());
}

TEST_F(RunTree, DeletesOnlyDateFoldersOlderThanTheDaysAndNeverToday)
{
    std::vector<QString> messages;
    // The hook collects each message's caption and answers mrOk without showing a window.
    DialogHooks().ShowMsg = [&](const QString& caption, const QString&) {
        messages.push_back(caption);
        return mrOk;
    };
    TFormRestore window(Users, QStringLiteral("ПК-1"), QStringLiteral("иван"), QStringLiteral("15.04.2026"));
    struct Step {
        const char* days;
        bool old, lastMonth;   // 01.03.2025 and 31.03.2026 still there after
    };
    // 01.03.2025 is 404 days older, 31.03.2026 is 14.
    const Step steps[] = {{"500", true, true}, {"-1", true, true}, {"30", false, true}, {"0", false, false}};
    // The window stays open across the steps, so each sees what the earlier ones left. 500 keeps
    // both dates (404 and 14 days old); -1 is refused with a message and deletes nothing; 30 takes
    // 01.03.2025 only; 0 also takes 31.03.2026.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.days);
        window.NumEdit1->setText(QString::fromUtf8(s.days));
        // Button1Click reads the days from NumEdit1 and deletes at once; the settings, the recent
        // list and today's folder stay every time.
        window.Button1Click();
        EXPECT_EQ(Exists("/01.03.2025"), s.old);
        EXPECT_EQ(Exists("/31.03.2026"), s.lastMonth);
        EXPECT_TRUE(Exists("/15.04.2026/11.30.00/11.30.05 план.500/2.500")) << "today's run stays";
        EXPECT_TRUE(Exists("/Настройки.ini"));
        EXPECT_TRUE(Exists("/Последние файлы.wri"));
    }
    // Only the negative count produced a message.
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Число дней не может быть отрицательным")});
    EXPECT_TRUE(QFileInfo::exists(Users + QStringLiteral("/ПК-1/мария/15.04.2026"))) << "only the chosen user";
}

TEST_F(RunTree, OnTheFirstOfAMonthTheThirtyFirstBeforeItIsNotOlder)
{
    // Today's folder is made so the tree has it beside the older dates.
    ASSERT_TRUE(QDir().mkpath(User + QStringLiteral("/01.04.2026")));
    TFormRestore window(Users, QStringLiteral("ПК-1"), QStringLiteral("иван"), QStringLiteral("01.04.2026"));
    // With 0 days only dates strictly before today go. 31.03.2026 counts as 01.04.2026, the same
    // day, so it stays, while 01.03.2025 is removed.
    window.NumEdit1->setText(QStringLiteral("0"));
    window.Button1Click();
    EXPECT_TRUE(Exists("/31.03.2026"));
    EXPECT_TRUE(Exists("/01.04.2026"));
    EXPECT_TRUE(Exists("/15.04.2026")) << "a later date is no older";
    EXPECT_FALSE(Exists("/01.03.2025"));
}
