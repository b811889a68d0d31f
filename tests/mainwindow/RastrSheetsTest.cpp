// Raster sheets, georeferencing and insertion from the main window, and the raster
// pop-up: as the user gives them, with the windows answered by scripted hooks; the
// journal and the saved plan are the oracle.
#include "MainWindowFixture.h"
#include "SurfaceTestSupport.h"

#include "foundation/ProgramDialogs.h"
#include "mainwindow/file/FileDialogs.h"
#include "mainwindow/modes/EditMenus.h"
#include "mainwindow/modes/RastrSheets.h"
#include "platform/CodePage.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <QFile>
#include <array>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <gtest/gtest.h>

// Converts both sides to std::string so that a failing comparison prints readable Cyrillic text,
// and so that const char*, QStringLiteral and QString arguments can be mixed freely.
#define EXPECT_TEXT_EQ(a, b) EXPECT_EQ(QString(a).toStdString(), QString(b).toStdString())

// Only the file name is read, never its folders, so "/033А01/план.bmp" gives nothing. The name
// must start with exactly three digits, a letter and two digits, and any text may follow. The
// result drops leading zeros: "003Б12" gives "3-Б-12". "03А01" and "0331А1" do not fit the shape.
// "100Г00" still gives "100-Г-0", so checking the sheet number's range is left to the callers.
TEST(RastrSheetArithmetic, SheetCodeOfAFileName)
{
    const struct {
        const char* file;
        const char* nomenclature;
    } cases[] = {
        {"/планы/003Б12.tif", "3-Б-12"}, {"033А01", "33-А-1"},      {"105В10 скан.bmp", "105-В-10"},
        {"100Г00.bmp", "100-Г-0"},       {"снимок.bmp", ""},         {"03А01.bmp", ""},
        {"0331А1.bmp", ""},              {"/033А01/план.bmp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_TEXT_EQ(RastrSheetNomenclature(QString::fromUtf8(c.file)), QString::fromUtf8(c.nomenclature));
    }
}

// The clicked raster points and the corners share one frame, and each axis scales on its own. X
// goes 10→5000 and 110→5200, which is 2 per unit, so bl.X = 5000 - (10 - 0)·2 = 4980 and tr.X =
// 5000 + (120 - 10)·2 = 5220. Y works the same way: 200 units map to 400, giving 2980 and 3420.
TEST(RastrSheetArithmetic, LinkAndInsertionCorners)
{
    TGeoPoint bl = GeoPoint(0, 0), tr = GeoPoint(120, 220);
    ASSERT_TRUE(LinkedRastrCorners({10, 10}, {110, 210}, {5000, 3000}, {5200, 3400}, bl, tr));
    EXPECT_EQ(double(bl.X), 4980.0);
    EXPECT_EQ(double(bl.Y), 2980.0);
    EXPECT_EQ(double(tr.X), 5220.0);
    EXPECT_EQ(double(tr.Y), 3420.0);
    // Points on one line of the raster give no scale: refused, corners as they were.
    EXPECT_FALSE(LinkedRastrCorners({10, 10}, {10, 210}, {5000, 3000}, {5200, 3400}, bl, tr));
    EXPECT_FALSE(LinkedRastrCorners({10, 10}, {110, 10}, {5000, 3000}, {5200, 3400}, bl, tr));
    EXPECT_EQ(double(bl.X), 4980.0);

    // A 3000 × 6000 pixel picture at 300 DPI is 10 × 20 inches, or 254 × 508 mm. At 1:500 that is
    // 127 × 254 m, added to the given lower-left corner (1000, 2000).
    const TGeoPoint top = InsertedRastrTR({1000, 2000}, 3000, 6000, 300, 300, 500);
    EXPECT_NEAR(double(top.X), 1127.0, 1e-9);
    EXPECT_NEAR(double(top.Y), 2254.0, 1e-9);
}

namespace {

// Each test starts a fresh main window whose modal windows are answered by the lambdas below. The
// answers come from the queues and strings that the test fills in before it acts.
class RastrSheets : public ::testing::Test {
protected:
    // Collected messages land in Run.Messages instead of opening windows, so the tests can count
    // them and compare their text.
    RastrSheets() : Run(Options()) {}
    static TMainWindowRun::TOptions Options()
    {
        TMainWindowRun::TOptions o;
        o.CollectMessages = true;
        return o;
    }
    void SetUp() override
    {
        Run.Start();
        ExactView(Form());
        // The open dialog answers with Chosen and reports every filter it was given. An empty
        // Chosen behaves as a cancelled dialog.
        FileDialogHooks().OpenFileName = [this](const QString&, const QString& filter, QString& fileName) {
            Filters << filter;
            fileName = Chosen;
            return !Chosen.isEmpty();
        };
        TProgramDialogHooks hooks;
        // Coordinates are consumed front first, one per question. An empty queue cancels, which
        // lets a test stop a link part way through.
        hooks.InpCoord = [this](const QString& caption, Extended& x, Extended& y) {
            Asked << caption;
            if (Coordinates.empty())
                return mrCancel;
            x = Coordinates.front().X;
            y = Coordinates.front().Y;
            Coordinates.erase(Coordinates.begin());
            return mrOk;
        };
        // Always picks sheet 0, and logs a fixed caption so that the order of questions can be
        // checked.
        hooks.SelectPage = [this](int& sheet) {
            Asked << QStringLiteral("Выбор листа");
            sheet = 0;
            return mrOk;
        };
        // The caption, both labels and the values offered before answering are all logged. This is
        // how a test sees what the window proposed on each repeat.
        hooks.Inp2Int = [this](int& a, int& b, const QString& caption, const QString& l1, const QString& l2) {
            Asked << caption + u'|' + l1 + u'|' + l2 + u'|' + QString::number(a) + u'|' + QString::number(b);
            if (Resolutions.empty())
                return mrCancel;
            a = Resolutions.front().first;
            b = Resolutions.front().second;
            Resolutions.erase(Resolutions.begin());
            return mrOk;
        };
        hooks.RasterProp = [this](int page, int rastr) {
            Asked << QStringLiteral("Свойства растра %1 %2").arg(page).arg(rastr);
            return mrOk;
        };
        // Held for the whole fixture, so the hooks stay in force throughout each test body.
        Hooks = std::make_unique<TScopedProgramDialogHooks>(hooks);
    }
    // The file dialog hook is set directly rather than through a scoped object, so it is cleared
    // here by hand.
    void TearDown() override { FileDialogHooks().OpenFileName = nullptr; }

    TFormMap& Form() { return Run.Form(); }
    // A picture of width × height pixels beside the plan: four coloured quarters with a
    // dark frame, so that its place and turn show in a review picture.
    QString Picture(const QString& name, int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        QPainter p(&image);
        p.fillRect(0, 0, width / 2, height / 2, QColor(220, 60, 60));
        // Using width - width / 2 covers the last column when the width is odd. The same holds for
        // heights.
        p.fillRect(width / 2, 0, width - width / 2, height / 2, QColor(60, 160, 60));
        p.fillRect(0, height / 2, width / 2, height - height / 2, QColor(60, 60, 220));
        p.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, QColor(230, 200, 40));
        p.setPen(QPen(Qt::black, 4));
        p.drawRect(2, 2, width - 4, height - 4);
        p.end();
        const QString path = Run.Folder() + name;
        EXPECT_TRUE(image.save(path, "BMP"));
        return path;
    }
    // A mark is taken from the journal's size before acting. Only the commands issued since then
    // are compared, which keeps the setup's own commands out.
    QStringList JournalSince(qsizetype mark) const { return CommandLog->mid(mark); }
    // Turns plan coordinates into a pixel of the surface and clicks there, as the user would.
    void Click(Extended x, Extended y) { TPixelMouse{Form()}.Click(TSurfaceDriver(Form()).At(x, y)); }
    QString Saved()
    {
        // The plan is saved as a .500 file and decoded from its code page, so that coordinates can
        // be searched as text.
        Run.SaveAsName = Run.Folder() + QStringLiteral("растры.500");
        EXPECT_TRUE(Form().SaveAs());
        QFile file(Run.SaveAsName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return DecodeCodePage(file.readAll());
    }

    TMainWindowRun Run;
    std::unique_ptr<TScopedProgramDialogHooks> Hooks;
    QString Chosen;
    QStringList Filters;
    QStringList Asked;
    std::vector<TGeoPoint> Coordinates;
    std::vector<std::pair<int, int>> Resolutions;
};

TEST_F(RastrSheets, RasterSheetLandsOnItsSheetAndBadNamesChangeNothing)
{
    TFormMap& form = Form();
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The sheet's corners are taken from the same table the program uses. They serve as the
    // expected values for the command and the view below.
    ASSERT_TRUE(MainMap->NomenclatureToCoord(QStringLiteral("105-А-1"), x1, y1, x2, y2));
    const qsizetype mark = CommandLog->size();
    // A name without a sheet code, a code the table does not know, a picture that is
    // missing or cannot be read: told, and nothing issued.
    QFile broken(Run.Folder() + QStringLiteral("105А02.bmp"));
    // The file starts like a BMP but holds no picture, so the name passes while loading fails.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM broken");
    broken.close();
    // These four names cover each refusal in turn: no sheet code, sheet 3 not in the table, a file
    // that does not exist, and an unreadable file.
    for (const QString& name : {Picture(QStringLiteral("снимок.bmp"), 40, 20),
                                Picture(QStringLiteral("003Б12.bmp"), 40, 20),
                                Run.Folder() + QStringLiteral("105А03.bmp"), broken.fileName()}) {
        Chosen = name;
        form.OpenRPlanClick();
    }
    EXPECT_TRUE(JournalSince(mark).isEmpty()) << JournalSince(mark).join(u'\n').toStdString();
    // Exactly one message per refusal is expected, in the order the files were tried.
    ASSERT_EQ(Run.Messages.size(), 4u);
    EXPECT_TEXT_EQ(Run.Messages[0],
                   QStringLiteral("Открыть растровый планшет: Имя файла должно начинаться с номенклатуры планшета"));
    EXPECT_TEXT_EQ(Run.Messages[1],
                   QStringLiteral("Открыть растровый планшет: Не удалось определить координаты по заданной "
                                  "номенклатуре 3-Б-12: лист 3 не найден в таблице номенклатур «Планшеты 2 "
                                  "км.wri».\n\nОжидается имя вида 000L00: три цифры листа из таблицы "
                                  "номенклатур, буква четверти А, Б, В или Г и номер планшета от 01 до 16, "
                                  "например 033А01."));
    EXPECT_TRUE(Run.Messages[2].contains(QStringLiteral("105А03.bmp")));
    EXPECT_TRUE(Run.Messages[3].startsWith(QStringLiteral("Открыть растровый планшет: ")));
    // The open dialog lists the registered pictures.
    EXPECT_TRUE(Filters.value(0).contains(QStringLiteral("*.bmp")));

    // Text after the sheet code is allowed in the name.
    Chosen = Picture(QStringLiteral("105А01 скан.bmp"), 200, 200);
    QToolButton* button = form.PanelButtons.value(QStringLiteral("Открыть растровый планшет"));
    ASSERT_NE(button, nullptr);
    button->click();
    // The corners are formatted by the same parameter builder the program uses, so the decimal
    // form matches.
    const QString corners = TCommandParams().Fixed(x1).Fixed(y1).Fixed(x2).Fixed(y2).Str();
    // Three commands are issued in order: a sheet named by the nomenclature, a raster with the
    // sheet's corners, then loading that raster.
    EXPECT_TEXT_EQ(JournalSince(mark).join(u'\n'),
                   QStringLiteral("mcNewPage=<105-А-1>\nmcNewRastr=<0><%1>%2<1><><100><100><100><200><0>\n"
                                  "mcLoadRastr=<0><0>")
                       .arg(Chosen, corners));
    // The view moves so that the sheet's left and top edges are in sight.
    EXPECT_EQ(MainMap->MapViews.Item->ViewXMin, x1);
    EXPECT_EQ(MainMap->MapViews.Item->ViewYMax, y2);
}

TEST_F(RastrSheets, OpenAndLinkByTwoClicks)
{
    TFormMap& form = Form();
    EXPECT_EQ(MainMap->GetPagesCount(), 0);
    // 240 × 120 pixels at 24 a metre from the surface's lower left corner (-10, -10).
    Chosen = Picture(QStringLiteral("link.bmp"), 240, 120);
    const qsizetype mark = CommandLog->size();
    // Answering yes to any question lets the test prove that no question was asked at all.
    DialogHooks().ShowQ = [this](const QString& caption, const QString&) {
        Asked << caption;
        return mrYes;
    };
    FindMenuItem(form.NPlan, "Открыть и привязать растр")->trigger();
    const QStringList issued = JournalSince(mark);
    // A new sheet named after the file, the raster at the surface's lower-left corner, loading it,
    // and its sized properties.
    ASSERT_EQ(issued.size(), 4) << issued.join(u'\n').toStdString();
    EXPECT_TEXT_EQ(issued[0], QStringLiteral("mcNewPage=<растр link.bmp>"));
    EXPECT_TRUE(issued[1].startsWith(QStringLiteral("mcNewRastr=<0><%1>%2").arg(Chosen, Decimal("<-10,00><-10,00>"))))
        << issued[1].toStdString();
    EXPECT_TEXT_EQ(issued[2], QStringLiteral("mcLoadRastr=<0><0>"));
    EXPECT_TEXT_EQ(issued[3], QStringLiteral("mcSetRastrProp=<0><0><%1>%2<1><><100><100><100><200><0>")
                                  .arg(Chosen, Decimal("<-10,000><-10,000><-5,000><0,000>")));
    EXPECT_TRUE(Asked.isEmpty());   // a plan without sheets gets the raster's own at once
    // Step 1 is waiting for the first click on the raster.
    EXPECT_EQ(form.MouseMode, mmLinkRastr);
    EXPECT_EQ(form.MouseStep, 1);

    ExactView(form);
    Coordinates = {{5000, 3000}};
    // The first click takes (5000, 3000) from the queue. That leaves the queue empty, so the
    // refused click below asks no coordinates.
    Click(20, 30);
    // A second click on the first one's X line is refused and waits for another.
    Click(20, 90);
    EXPECT_EQ(form.MouseStep, 2);
    ASSERT_EQ(Run.Messages.size(), 1u);
    EXPECT_TEXT_EQ(Run.Messages[0],
                   QStringLiteral("Привязка растра: Точки привязки на растре не должны совпадать по X и по Y"));
    // The refused click added nothing to the journal.
    EXPECT_EQ(JournalSince(mark).size(), 4);
    Coordinates = {{5120, 3240}};
    // Each axis scales on its own: X goes 20→5000 and 80→5120, which is 2 per unit, so the left
    // edge -10 maps to 5000 - 30·2 = 4940. Y goes 30→3000 and 90→3240, which is 4 per unit, so the
    // bottom edge -10 maps to 3000 - 40·4 = 2840.
    Click(80, 90);
    EXPECT_TEXT_EQ(CommandLog->last(), QStringLiteral("mcSetRastrProp=<0><0><%1>%2<1><><100><100><100><200><0>")
                                           .arg(Chosen, Decimal("<4940,000><2840,000><5290,000><3600,000>")));
    EXPECT_EQ(form.MouseMode, mmSelectView);
    EXPECT_TEXT_EQ(Asked.join(u'|'),
                   QStringLiteral("Координаты первой точки привязки|Координаты второй точки привязки"));
    const QString saved = Saved();
    EXPECT_TRUE(saved.contains(QStringLiteral("4940")) && saved.contains(QStringLiteral("3600")));
    SaveImage(PictureOnly(form), QStringLiteral("raster-linked"));
}

TEST_F(RastrSheets, LinkOnAPlanWithSheetsAsksWhere)
{
    TFormMap& form = Form();
    // Sheet 1 already carries the name the link would give its own sheet.
    RunCommands({"mcNewPage=<1>", "mcNewPage=<растр link.bmp>"});
    Chosen = Picture(QStringLiteral("link.bmp"), 48, 24);
    int answer = mrYes;
    DialogHooks().ShowQ = [&](const QString& caption, const QString&) {
        Asked << caption;
        return answer;
    };
    qsizetype mark = CommandLog->size();
    // The answer yes takes the existing sheet 1.
    form.NLinkRastrClick();
    // The sheet of that name exists: taken, not made again.
    EXPECT_TRUE(JournalSince(mark).value(0).startsWith(QStringLiteral("mcNewRastr=<1>")));
    // The answer no falls through to the sheet choice, which the hook answers with 0.
    answer = mrNo;
    mark = CommandLog->size();
    form.NLinkRastrClick();
    EXPECT_TRUE(JournalSince(mark).value(0).startsWith(QStringLiteral("mcNewRastr=<0>")));
    // Two questions of the sheet and one choice are expected, in that order.
    EXPECT_TEXT_EQ(Asked.join(u'|'), QStringLiteral("Выбор листа для растра|Выбор листа для растра|Выбор листа"));
    EXPECT_EQ(form.LinkPage, 0);
    EXPECT_EQ(form.LinkRastr, 0);
}

TEST_F(RastrSheets, InsertAtTheCursorSizesByResolutionAndScale)
{
    TFormMap& form = Form();
    RunCommands({"mcNewPage=<1>"});
    Chosen = Picture(QStringLiteral("вставка.bmp"), 60, 30);
    // The inserted size depends on the plan's scale, so the scale is checked first.
    ASSERT_EQ(MainMap->Symbols->GetScale(), 500);
    // Passing true makes this the mode that insertion returns to once it ends.
    form.SetMouseMode(mmSelectObject, 0, true);
    FindMenuItem(form.NPlan, "Вставить растр по курсору")->trigger();
    EXPECT_EQ(form.MouseMode, mmInsertRastr);
    // A cancelled resolution inserts nothing.
    qsizetype mark = CommandLog->size();
    // Resolutions is empty at this point, so the DPI window cancels.
    Click(40, 50);
    EXPECT_TRUE(JournalSince(mark).isEmpty());
    EXPECT_EQ(form.MouseMode, mmSelectObject);   // the remembered mode

    FindMenuItem(form.NPlan, "Вставить растр по курсору")->trigger();
    // The first answer has a zero width, so the window opens again offering that answer back. The
    // second answer is accepted.
    Resolutions = {{0, 300}, {300, 300}};   // a resolution of 0 is asked again
    Asked.clear();
    Click(40, 50);
    // The sheet is chosen first. The DPI window first offers 300|300, and on the repeat it offers
    // the rejected 0|300.
    EXPECT_TEXT_EQ(Asked.join(u'\n'), QStringLiteral("Выбор листа\n"
                                                     "Разрешение растра|DPI по ширине|DPI по высоте|300|300\n"
                                                     "Разрешение растра|DPI по ширине|DPI по высоте|0|300"));
    // 30 pixels at 300 DPI are 2.54 mm, 1.27 m at 1:500.
    EXPECT_TEXT_EQ(CommandLog->last(), QStringLiteral("mcSetRastrProp=<0><0><%1>%2<1><><100><100><100><200><0>")
                                           .arg(Chosen, Decimal("<40,000><50,000><41,270><52,540>")));
    EXPECT_EQ(form.MouseMode, mmSelectObject);
}

TEST_F(RastrSheets, RasterPopupAndTheLoadAllItems)
{
    TFormMap& form = Form();
    const QString path = Picture(QStringLiteral("подложка.bmp"), 20, 20);
    RunCommands({"mcNewPage=<1>"});
    // Sheet 0 gets a raster spanning 100 to 200 on both axes, so (150, 150) lies inside it.
    MainMap->StrToComm(QStringLiteral("mcNewRastr=<0><%1><100><100><200><200><1><><100><100><100><200><0>").arg(path));
    ExactView(form);
    // The menu's enabled states are refreshed only when it is about to show, so the signal is
    // emitted by hand.
    emit form.NPlan->aboutToShow();
    EXPECT_TRUE(form.N63->isEnabled());
    EXPECT_TRUE(form.N64->isEnabled());
    // Triggering this item issues mcLoadRastr=<0><0>.
    form.N63->trigger();
    EXPECT_TEXT_EQ(CommandLog->last(), QStringLiteral("mcLoadRastr=<0><0>"));

    form.SetMouseMode(mmSelectObject, 0, true);
    MainMap->SelectObjectKind = 1;
    // The click inside the raster finds it, and this is what opens the raster items in PMRastr.
    Click(150, 150);
    ASSERT_EQ(form.FoundCount->text(), QStringLiteral("1"));
    FindMenuItem(form.PMRastr, "Выгрузить растр")->trigger();
    EXPECT_TEXT_EQ(CommandLog->last(), QStringLiteral("mcUnLoadRastr=<0><0>"));
    FindMenuItem(form.PMRastr, "Загрузить растр")->trigger();
    EXPECT_TEXT_EQ(CommandLog->last(), QStringLiteral("mcLoadRastr=<0><0>"));
    form.btObjectPropClick();
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Свойства растра 0 0")});
    // Starting a link from the pop-up clears the found objects and waits for the first click.
    FindMenuItem(form.PMRastr, "Привязать растр")->trigger();
    EXPECT_EQ(form.MouseMode, mmLinkRastr);
    EXPECT_EQ(form.MouseStep, 1);
    EXPECT_EQ(form.FoundCount->text(), QStringLiteral("0"));

    form.SetMouseMode(mmSelectObject, 0, true);
    Click(150, 150);
    FindMenuItem(form.PMRastr, "Удалить растр")->trigger();
    EXPECT_TEXT_EQ(CommandLog->last(), QStringLiteral("mcDelRastr=<0><0>"));
    emit form.NPlan->aboutToShow();
    // With no raster left, the item is disabled.
    EXPECT_FALSE(form.N63->isEnabled());
    EXPECT_TRUE(Run.Messages.empty());
}

TEST_F(RastrSheets, SavedSheetImageCoversTheSheetOfItsName)
{
    TFormMap& form = Form();
    std::vector<std::array<double, 4>> areas;
    // The area handed to the export window is recorded. Cancelling keeps any file from being
    // written.
    ProgramDialogHooks().SaveRastr = [&](int&, Extended&, TPixelDepth&, Extended x1, Extended y1, Extended x2,
                                         Extended y2) {
        areas.push_back({double(x1), double(y1), double(x2), double(y2)});
        return mrCancel;
    };
    QStringList masks;
    // The offered value is logged before it is replaced. Only the first call cancels and every
    // later one answers 105А01.
    ProgramDialogHooks().InpMaskStr = [&](QString& value, const QString& caption, const QString& message) {
        masks << value + u'|' + caption + u'|' + message;
        value = QStringLiteral("105А01");
        return masks.size() == 1 ? mrCancel : mrOk;
    };
    // The cancelled code stops the save before the export window opens.
    form.SaveRPlanClick();   // the code cancelled
    EXPECT_TRUE(areas.empty());
    Run.SaveAsName = Run.Folder() + QStringLiteral("105А01.bmp");
    form.PanelButtons.value(QStringLiteral("Сохранить растровый планшет"))->click();
    EXPECT_TEXT_EQ(masks.join(u'\n'), QStringLiteral("033А01|Номенклатура планшета|\n033А01|Номенклатура планшета|"));
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(MainMap->NomenclatureToCoord(QStringLiteral("105-А-1"), x1, y1, x2, y2));
    ASSERT_EQ(areas.size(), 1u);
    // The exported area is exactly the sheet whose code was typed, not the one that was offered.
    EXPECT_EQ(areas[0], (std::array<double, 4>{double(x1), double(y1), double(x2), double(y2)}));
    // A file named without a sheet code is refused before the export window.
    Run.SaveAsName = Run.Folder() + QStringLiteral("план.bmp");
    // The mask is not consulted here. The file name alone stops the save.
    form.SaveRPlanClick();
    EXPECT_EQ(areas.size(), 1u);
    ASSERT_EQ(Run.Messages.size(), 1u);
    EXPECT_TEXT_EQ(Run.Messages[0],
                   QStringLiteral("Сохранить растровый планшет: Имя файла должно начинаться с номенклатуры планшета"));
}

// Guards the offered name "033А01" that no shipped table could place: the save ended in
// a message and no sheet the mask can type was ever written.
TEST_F(RastrSheets, OfferedSheetNameIsPlacedByTheShippedTables)
{
    std::vector<std::array<double, 4>> areas;
    ProgramDialogHooks().SaveRastr = [&](int&, Extended& dpi, TPixelDepth&, Extended x1, Extended y1, Extended x2,
                                         Extended y2) {
        areas.push_back({double(x1), double(y1), double(x2), double(y2)});
        dpi = 25.4L;   // 250 m at 1:500: 500 pixels
        return mrOk;
    };
    QString offered;
    ProgramDialogHooks().InpMaskStr = [&](QString& value, const QString&, const QString&) {
        offered = value;
        return mrOk;
    };
    Run.SaveAsName = Run.Folder() + QStringLiteral("033А01.bmp");
    // The offered code is taken as it stands, and it must be one the nomenclature table can place.
    Form().SaveRPlanClick();
    EXPECT_TEXT_EQ(offered, QStringLiteral("033А01"));
    EXPECT_TRUE(Run.Messages.empty()) << Run.Messages.front().toStdString();
    Extended x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(MainMap->NomenclatureToCoord(RastrSheetNomenclature(offered), x1, y1, x2, y2));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], (std::array<double, 4>{double(x1), double(y1), double(x2), double(y2)}));
    // With DPI answered, the export really writes the file.
    EXPECT_TRUE(QFile::exists(Run.SaveAsName));
}

// Guards the save dialog of «Сохранить растровый планшет» that opened in the program's own
// folder: it opens in the plans folder for a new plan, beside the plan once it has a
// file, and where the last sheet went once one was saved.
TEST_F(RastrSheets, SheetSaveDialogOpensBesideThePlanThenWhereTheLastSheetWent)
{
    // The code is always accepted and the export is always cancelled, so only the dialog's
    // starting place is under test.
    ProgramDialogHooks().InpMaskStr = [](QString& value, const QString&, const QString&) {
        value = QStringLiteral("033А01");
        return mrOk;
    };
    ProgramDialogHooks().SaveRastr = [](int&, Extended&, TPixelDepth&, Extended, Extended, Extended, Extended) {
        return mrCancel;
    };
    QStringList offered;
    QString answer;   // empty: the dialog cancelled
    // Only this dialog's proposals are recorded, because SaveAs goes through the same hook. An
    // empty answer cancels.
    MapHooks().SaveFileName = [&](const QString& title, const QString&, QString& fileName) {
        if (title == QStringLiteral("Сохранить растровый планшет"))
            offered << fileName;
        fileName = answer;
        return !answer.isEmpty();
    };
    const QString plans = Run.Folder() + QStringLiteral("планы");
    const QString sheets = Run.Folder() + QStringLiteral("растры");
    ASSERT_TRUE(QDir().mkpath(plans));
    ASSERT_TRUE(QDir().mkpath(sheets));

    Form().SaveRPlanClick();   // a new plan
    answer = plans + QStringLiteral("/план.500");
    // SaveAs uses the answer, which gives the plan a file in plans.
    ASSERT_TRUE(Form().SaveAs());
    answer.clear();
    Form().SaveRPlanClick();   // beside the plan
    answer = sheets + QStringLiteral("/033А01.bmp");
    // The dialog is accepted but the export is cancelled. Its folder is still remembered.
    Form().SaveRPlanClick();   // a sheet saved elsewhere (its export window cancelled)
    answer.clear();
    Form().SaveRPlanClick();   // where that one went

    // The proposals are the plans folder, beside the plan twice, and then the folder of the last
    // accepted sheet.
    EXPECT_EQ(offered, (QStringList{QDir(Form().PlansFolder).filePath(QStringLiteral("033А01")),
                                    plans + QStringLiteral("/033А01"), plans + QStringLiteral("/033А01"),
                                    sheets + QStringLiteral("/033А01")}));
    EXPECT_TRUE(Run.Messages.empty()) << Run.Messages.front().toStdString();
}

TEST_F(RastrSheets, MenuItemsInTheirGroupsForReview)
{
    TFormMap& form = Form();
    const auto captions = [](QMenu* menu) {
        QStringList list;
        for (QAction* a : menu->actions())
            list << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return list.join(u'|');
    };
    EXPECT_TRUE(captions(form.NFile).contains(
        QStringLiteral("Очистить историю|-|Открыть растровый планшет|Сохранить растровый планшет|-|Печать плана")))
        << captions(form.NFile).toStdString();
    EXPECT_TRUE(captions(form.NPlan).contains(QStringLiteral(
        "-|Загрузить растры|Выгрузить растры|-|Открыть и привязать растр|Вставить растр по курсору|-|"
        "Параметры создания объектов|-|командный процессор")))
        << captions(form.NPlan).toStdString();
    // Each menu is sized and grabbed under its title and object name, so the pictures can be told
    // apart.
    for (QMenu* menu : {form.NFile, form.NPlan, form.PMRastr}) {
        menu->adjustSize();
        SaveGrab(*menu, QStringLiteral("menu-") + menu->title() + menu->objectName());
    }
}

}  // namespace
