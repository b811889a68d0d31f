// The settings window: five pages of controls filled from the target when it opens and
// written back, in one fixed order, however it closes; and the routines that give the
// program its place on the desktop.
#include "dialogs/settings/UnitSetup.h"

#include "controls/ComboEdit.h"
#include "editors/EditorDialogs.h"
#include "engine/draw/MapPainter.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ProgramDialogs.h"
#include "foundation/ServDialogs.h"
#include "foundation/DelphiFormat.h"
#include "ui/NumEdit.h"
#include "dialogs/settings/SetupInputs.h"
#include "mainwindow/UnitMap.h"
#include "foundation/DesktopEntries.h"
#include "platform/FileLookup.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemCodec.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The window title and the title of every message this window shows.
const QString Caption = QStringLiteral("Настройки Velmora 6");

// The plan's depth items and the pixel formats they stand for.
constexpr int PlanFormats[5] = {1, 2, 3, 5, 6};
// The same five items fill both lists. In the raster list they follow two items of its own, and
// that list's index is stored as the raster format.
const char* const DepthItems[5] = {"1 bit 2 цвета", "4 bit 16 цветов", "8 bit  256 цветов",
                                   "16 bit 65 тыс.цветов", "24 bit 16 млн.цветов"};

// In the order of the settings' Colours array. Box 0 is also sent as the background, and boxes 9
// and 10 go to SetHighlight.
const char* const ColourCaptions[11] = {
    "Цвет фона",
    "Цвет границ планшетов масштаба 1:500",
    "Цвет границ планшетов масштаба 1:5000",
    "Цвет подписей номенклатуры планшетов",
    "Цвет создаваемой линии",
    "Цвет создаваемого основного сегмента полигона",
    "Цвет создаваемого специального (1) сегмента полигона",
    "Цвет создаваемого специального (2) сегмента полигона",
    "Цвет узлов",
    "Цвет линий выделения объектов",
    "Цвет линий выделения объектов 2",
};

TNumEdit* IntegerEdit(QWidget* parent)
{
    auto* e = new TNumEdit(parent);
    // On text that is no whole number, the edit is cleared and returns to its previous value.
    e->ClearTextIFValueNotInteger = true;
    e->ClearAndChangeToOldValue = true;
    return e;
}

TNumEdit* RealEdit(QWidget* parent, int decimals)
{
    auto* e = new TNumEdit(parent);
    e->ClearTextIFValueNotFloat = true;
    e->ClearAndChangeToOldValue = true;
    e->UniversalDecimalSeparator = true;
    e->EnableFloatPrecision = true;
    e->SetNumberOfDecimalDigits(std::uint8_t(decimals));
    return e;
}

QPushButton* Button(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    // With autoDefault off, a page button that has focus does not take over the Enter key.
    b->setAutoDefault(false);
    return b;
}

// A memo's lines as a list box of the system gives them: a line break at the very end
// opens no line.
QStringList MemoLines(const QPlainTextEdit* memo)
{
    // For example, "a\nb\n" gives [a, b] and an empty memo gives []. Only one final break is
    // dropped, so "a\n\n" gives [a, ""].
    const QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The inverse of MemoLines: no break is added after the last line.
void ShowLines(QPlainTextEdit* memo, const QStringList& lines) { memo->setPlainText(lines.join(u'\n')); }

// lm 0 to 2 follows the order of the exclusion tabs: point, line, area.
QString ExcludeFile(int lm) { return TSemCodec::ClassifierPath(TSemCodec::ExcludeFileNames[lm]); }

// The desktop entries start the program file and show the program's own picture.
TDesktopProgram DesktopProgram()
{
    // Shared by the file associations, the desktop shortcut and the menu entry.
    return {ProgramFile(), ProgramFolderPath(QStringLiteral("velmora.png"))};
}

void Report(const Exception& e) { ShowMsgDialog(Caption, e.Message); }

}  // namespace

TColorBox::TColorBox(QWidget* parent) : QFrame(parent)
{
    // The sunken frame is filled with its palette's Window colour, which SetColour sets.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAutoFillBackground(true);
    setMinimumSize(60, 20);
    setCursor(Qt::PointingHandCursor);
}

void TColorBox::SetColour(std::int32_t colour)
{
    // The raw value is kept, so Colour() returns exactly what was set.
    FColour = colour;
    QPalette p = palette();
    p.setColor(QPalette::Window, TColorToQColor(colour));
    setPalette(p);
}

void TColorBox::mousePressEvent(QMouseEvent* e)
{
    // Buttons other than the left one are passed to QFrame unhandled.
    if (e->button() != Qt::LeftButton)
        return QFrame::mousePressEvent(e);
    QColorDialog dialog(TColorToQColor(FColour), window());
    // A cancelled dialog leaves the colour unchanged.
    if (dialog.exec() == QDialog::Accepted) {
        const QColor c = dialog.selectedColor();
        // Packed with red in the low byte. For example, pure red (255,0,0) gives 255 and pure blue
        // gives 0xFF0000. Alpha is dropped.
        SetColour(std::int32_t(c.red() | (c.green() << 8) | (c.blue() << 16)));
    }
}

// Only builds the pages. SetupDlg fills them with FormShow and writes them back with FormClose.
TFormSetup::TFormSetup(TSetupTarget& target, QWidget* parent) : TDialogBase(parent), Target(target)
{
    setObjectName(QStringLiteral("FormSetup"));
    setWindowTitle(Caption);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    auto* layout = new QVBoxLayout(this);
    auto* names = new QHBoxLayout;
    lbComputer = new QLabel(QStringLiteral("Имя компьютера ") + ComputerName, this);
    lbUser = new QLabel(QStringLiteral("Имя пользователя ") + UserName, this);
    names->addWidget(lbComputer);
    names->addSpacing(24);
    names->addWidget(lbUser);
    names->addStretch();
    layout->addLayout(names);
    PageControl1 = new QTabWidget(this);
    PageControl1->addTab(GeneralPage(), QStringLiteral("Общие"));
    PageControl1->addTab(SemanticsPage(), QStringLiteral("Семантика"));
    PageControl1->addTab(SignsPage(), QStringLiteral("Условные знаки"));
    PageControl1->addTab(ColoursPage(), QStringLiteral("Цвета"));
    PageControl1->addTab(ConverterPage(), QStringLiteral("Конвертер"));
    layout->addWidget(PageControl1, 1);
    btDone = new QPushButton(QStringLiteral("Готово"), this);
    btDone->setObjectName(QStringLiteral("btDone"));
    btDone->setDefault(true);
    btDone->setMinimumWidth(100);
    // Only sets the result; the values are written by FormClose after the window has closed.
    connect(btDone, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    layout->addWidget(btDone, 0, Qt::AlignHCenter);
}

QWidget* TFormSetup::GeneralPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    // row is captured by reference, so each labelled line takes the next grid row.
    const auto labelled = [&](const QString& caption, QWidget* control) {
        grid->addWidget(new QLabel(caption, page), row, 0);
        grid->addWidget(control, row++, 1, 1, 2);
    };
    edPlans = new TDirectoryEdit(page);
    labelled(QStringLiteral("Расположение электронных планов"), edPlans);
    edRastrs = new TDirectoryEdit(page);
    labelled(QStringLiteral("Расположение растровых изображений"), edRastrs);
    edNomenclature = new TFilenameEdit(page);
    edNomenclature->SetFilter(QStringLiteral("файл номенклатур|*.wri"));
    edNomenclature->SetDialogTitle(QStringLiteral("Выбор файла номенклатур планшетов"));
    edNomenclature->SetInitialDir(ProgramFolderPath(QStringLiteral("номенклатуры")));
    labelled(QStringLiteral("Файл номенклатур"), edNomenclature);

    cbAutoSave = new QCheckBox(QStringLiteral("Время автосохранения,мин"), page);
    neAutoSave = IntegerEdit(page);
    // Clamped whenever the input is left, and again in FormClose.
    KeepInRange(neAutoSave, SetupRange::AutoSaveMinutes);
    neAutoSave->setMaximumWidth(80);
    grid->addWidget(cbAutoSave, row, 0);
    grid->addWidget(neAutoSave, row++, 1, Qt::AlignLeft);
    cbUndo = new QCheckBox(QStringLiteral("Использовать отмену и возврат"), page);
    grid->addWidget(cbUndo, row++, 0, 1, 3);

    auto* mouse = new QGroupBox(QStringLiteral("Курсор мыши"), page);
    auto* mouseGrid = new QGridLayout(mouse);
    neSnap = IntegerEdit(mouse);
    nePick = IntegerEdit(mouse);
    KeepInRange(neSnap, SetupRange::SnapRadius);
    KeepInRange(nePick, SetupRange::PickRadius);
    for (int i = 0; i < 2; ++i) {
        mouseGrid->addWidget(new QLabel(i == 0 ? QStringLiteral("Область привязки к точкам")
                                               : QStringLiteral("Область выбора объектов"), mouse), i, 0);
        TNumEdit* edit = i == 0 ? neSnap : nePick;
        edit->setMaximumWidth(60);
        mouseGrid->addWidget(edit, i, 1);
        mouseGrid->addWidget(new QLabel(QStringLiteral("пикс."), mouse), i, 2);
    }
    mouseGrid->setColumnStretch(3, 1);

    auto* dpi = new QGroupBox(QStringLiteral("Разрешающая способность экрана, dpi"), page);
    auto* dpiRow = new QHBoxLayout(dpi);
    neDpi = RealEdit(dpi, 2);
    neDpi->setMaximumWidth(80);
    btSystemDpi = Button(QStringLiteral("взять системное  значение"), dpi);
    btRulerDpi = Button(QStringLiteral("Определить самостоятельно"), dpi);
    dpiRow->addWidget(neDpi);
    dpiRow->addWidget(btSystemDpi);
    dpiRow->addWidget(btRulerDpi);
    dpiRow->addStretch();
    connect(btSystemDpi, &QPushButton::clicked, this, &TFormSetup::SystemDpiClick);
    connect(btRulerDpi, &QPushButton::clicked, this, &TFormSetup::RulerDpiClick);
    grid->addWidget(mouse, row, 0);
    grid->addWidget(dpi, row++, 1, 1, 2);

    auto* colour = new QGroupBox(QStringLiteral("Цветовой режим"), page);
    auto* colourGrid = new QGridLayout(colour);
    cbPlanDepth = new QComboBox(colour);
    cbRastrDepth = new QComboBox(colour);
    cbRastrDepth->addItem(QStringLiteral("соответствует файлу растра"));
    cbRastrDepth->addItem(QStringLiteral("соответствует плану"));
    for (const char* item : DepthItems) {
        cbPlanDepth->addItem(QString::fromUtf8(item));
        cbRastrDepth->addItem(QString::fromUtf8(item));
    }
    colourGrid->addWidget(new QLabel(QStringLiteral("Глубина цвета плана"), colour), 0, 0);
    colourGrid->addWidget(cbPlanDepth, 0, 1);
    colourGrid->addWidget(new QLabel(QStringLiteral("Глубина цвета растров"), colour), 1, 0);
    colourGrid->addWidget(cbRastrDepth, 1, 1);

    auto* wheel = new QGroupBox(QStringLiteral("Режим колеса мыши"), page);
    auto* wheelColumn = new QVBoxLayout(wheel);
    const QString wheelCaptions[3] = {QStringLiteral("по умолчанию (Shift)"),
                                      QStringLiteral("как в графических редакторах (...+Ctrl,...+Shift)"),
                                      QStringLiteral("Velmora (...+Ctrl,...+Shift)")};
    for (int i = 0; i < 3; ++i) {
        // All three are children of one group box, so Qt keeps at most one of them checked.
        rbWheel[i] = new QRadioButton(wheelCaptions[i], wheel);
        wheelColumn->addWidget(rbWheel[i]);
    }
    grid->addWidget(colour, row, 0);
    grid->addWidget(wheel, row++, 1, 1, 2);

    auto* shell = new QHBoxLayout;
    btAssociations = Button(QStringLiteral("установить ассоциации файлов"), page);
    btDesktop = Button(QStringLiteral("создать ярлык на рабочем столе"), page);
    btStartMenu = Button(QStringLiteral("создать ярлык в меню пуск"), page);
    for (QPushButton* b : {btAssociations, btDesktop, btStartMenu})
        shell->addWidget(b);
    shell->addStretch();
    connect(btAssociations, &QPushButton::clicked, this, &TFormSetup::AssociationsClick);
    connect(btDesktop, &QPushButton::clicked, this, &TFormSetup::DesktopClick);
    connect(btStartMenu, &QPushButton::clicked, this, &TFormSetup::StartMenuClick);
    grid->addLayout(shell, row++, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

QWidget* TFormSetup::SemanticsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* bases = new QGroupBox(QStringLiteral("Базы данных семантики"), page);
    auto* basesRow = new QHBoxLayout(bases);
    btStandard = Button(QStringLiteral("Стандартная"), bases);
    btExtended = Button(QStringLiteral("Расширенная "), bases);
    btWork = Button(QStringLiteral("Рабочая"), bases);
    // Each button passes its own fixed mode to the classifier editor.
    const std::pair<QPushButton*, int> modes[3] = {{btStandard, 3}, {btExtended, 4}, {btWork, 2}};
    for (const auto& [button, mode] : modes) {
        basesRow->addWidget(button);
        // mode is copied by an init-capture because structured bindings cannot be captured before
        // C++20.
        connect(button, &QPushButton::clicked, this, [this, mode = mode] { Target.EditClassifier(mode); });
    }
    basesRow->addStretch();
    column->addWidget(bases);
    cbAskWorkSem = new QCheckBox(QStringLiteral("Спрашивать о неизвестной рабочей семантике"), page);
    column->addWidget(cbAskWorkSem);
    column->addWidget(new QLabel(QStringLiteral("Исключения:"), page));
    pcExcludes = new QTabWidget(page);
    const QString kinds[3] = {QStringLiteral("Точечные"), QStringLiteral("Линейные"),
                              QStringLiteral("Площадные")};
    for (int lm = 0; lm < 3; ++lm) {
        meExcludes[lm] = new QPlainTextEdit(pcExcludes);
        meExcludes[lm]->setLineWrapMode(QPlainTextEdit::NoWrap);
        pcExcludes->addTab(meExcludes[lm], kinds[lm]);
    }
    column->addWidget(pcExcludes, 1);
    btClearExcludes = Button(QStringLiteral("очистить"), page);
    connect(btClearExcludes, &QPushButton::clicked, this,
            [this] { meExcludes[pcExcludes->currentIndex()]->clear(); });
    column->addWidget(btClearExcludes, 0, Qt::AlignLeft);
    return page;
}

QWidget* TFormSetup::SignsPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    cbFontAutoload = new QCheckBox(QStringLiteral("Автозагрузка топографических шрифтов"), page);
    cbAskSigns = new QCheckBox(QStringLiteral("Спрашивать о неизвестных условных знаках"), page);
    cbSynonyms = new QCheckBox(QStringLiteral("Использовать синонимы семантики"), page);
    for (QCheckBox* c : {cbFontAutoload, cbAskSigns, cbSynonyms})
        column->addWidget(c);
    column->addWidget(new QLabel(QStringLiteral("Неизвестные условные знаки"), page));
    meUnknown = new QPlainTextEdit(page);
    meUnknown->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->addWidget(meUnknown, 1);
    auto* row = new QHBoxLayout;
    btClearUnknown = Button(QStringLiteral("очистить"), page);
    btEditor = Button(QStringLiteral("Редактор"), page);
    connect(btClearUnknown, &QPushButton::clicked, meUnknown, &QPlainTextEdit::clear);
    connect(btEditor, &QPushButton::clicked, this, &TFormSetup::EditorClick);
    row->addWidget(btClearUnknown);
    row->addStretch();
    row->addWidget(btEditor);
    column->addLayout(row);
    return page;
}

QWidget* TFormSetup::ColoursPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    for (int i = 0; i < 11; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(ColourCaptions[i]), page), i, 0);
        ColourBoxes[i] = new TColorBox(page);
        grid->addWidget(ColourBoxes[i], i, 1);
    }
    btDefaultBack = Button(QStringLiteral("по умолчанию"), page);
    // Only the background box has a default; the other colours have none.
    connect(btDefaultBack, &QPushButton::clicked, this, [this] { ColourBoxes[0]->SetColour(clBtnFace); });
    grid->addWidget(btDefaultBack, 0, 2);
    neHighlightWidth = IntegerEdit(page);
    neArrowLength = IntegerEdit(page);
    neArrowAngle = RealEdit(page, 3);
    KeepInRange(neHighlightWidth, SetupRange::HighlightWidth);
    KeepInRange(neArrowLength, SetupRange::ArrowLength);
    KeepRealInRange(neArrowAngle, SetupRange::ArrowAngle);
    const std::pair<const char*, TNumEdit*> numbers[3] = {{"Толщина линий выделения", neHighlightWidth},
                                                         {"Длина стрелок линий выделения", neArrowLength},
                                                         {"Угол стрелок линий выделения", neArrowAngle}};
    // The number rows continue below the 11 colour rows.
    int row = 11;
    for (const auto& [caption, edit] : numbers) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), page), row, 0);
        edit->setMaximumWidth(80);
        grid->addWidget(edit, row++, 1);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* TFormSetup::ConverterPage()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* dxf = new QGroupBox(QStringLiteral("Autocad DXF"), page);
    auto* dxfColumn = new QVBoxLayout(dxf);
    cbHeightsZ = new QCheckBox(QStringLiteral("Использовать третью координату (Z или H) в отметках и горизонталях"), dxf);
    cbCaptionsZ = new QCheckBox(QStringLiteral("Использовать третью координату (Z или H) в подписях отметок"), dxf);
    dxfColumn->addWidget(cbHeightsZ);
    dxfColumn->addWidget(cbCaptionsZ);
    column->addWidget(dxf);
    column->addStretch();
    return page;
}

void TFormSetup::FormShow()
{
    // Paired with RestorePalette at the end of FormClose.
    Target.MovePaletteAside();
    // Kept so that FormClose can tell untouched values from edited ones and name the previous
    // value.
    Shown = Target.Values();
    const RSetupValues& v = Shown;
    edPlans->setText(v.PlansFolder);
    edRastrs->setText(v.RastrsFolder);
    edNomenclature->setText(v.NomenclatureFile);
    cbAutoSave->setChecked(v.AutoSaveOn);
    // Milliseconds are shown as minutes, at least 1. For example, 300000 ms shows 5, and 20000 ms
    // rounds to 0 and shows 1.
    neAutoSave->SetIntegerValue(std::max<int>(1, int(Round(v.AutoSaveInterval / 60000.0L))));
    cbUndo->setChecked(v.UndoOn);
    neSnap->SetIntegerValue(v.SnapRadius);
    nePick->SetIntegerValue(v.PickRadius);
    neDpi->SetFloatValue(v.ScreenDpi);
    // A format outside the lists leaves the list's own item: the engine's default one.
    cbPlanDepth->setCurrentIndex(4);
    // For example, format 5 selects item 3. A format not in PlanFormats leaves item 4.
    for (int i = 0; i < 5; ++i)
        if (PlanFormats[i] == v.PlanPixelFormat)
            cbPlanDepth->setCurrentIndex(i);
    // Formats 0 to 6 are used directly as the item index; anything else selects item 4.
    cbRastrDepth->setCurrentIndex(v.RastrPixelFormat >= 0 && v.RastrPixelFormat <= 6 ? v.RastrPixelFormat : 4);
    // A WheelMode outside 0 to 2 checks no button, and FormClose then leaves the mode as it was.
    for (int i = 0; i < 3; ++i)
        rbWheel[i]->setChecked(v.WheelMode == i);
    cbAskWorkSem->setChecked(v.AskUnknownWorkSem);
    cbFontAutoload->setChecked(v.FontAutoload);
    cbAskSigns->setChecked(v.AskUnknownSymbol);
    cbSynonyms->setChecked(v.UseSynonyms);
    ShowLines(meUnknown, v.UnknownSigns);
    for (int i = 0; i < 11; ++i)
        ColourBoxes[i]->SetColour(v.Colours[i]);
    neHighlightWidth->SetIntegerValue(v.HighlightWidth);
    neArrowLength->SetIntegerValue(v.ArrowLength);
    neArrowAngle->SetFloatValue(v.ArrowAngle);
    cbHeightsZ->setChecked(v.UseHCAD);
    cbCaptionsZ->setChecked(v.UseHCADinText);

    // The memos show the classifier's lists as it has them now.
    try {
        // If this fails, the failure is reported and the files are shown as they stand.
        Target.SaveExcludes();
    } catch (const Exception& e) {
        Report(e);
    }
    for (int lm = 0; lm < 3; ++lm) {
        try {
            ShowLines(meExcludes[lm], ReadTextFileLines(ExcludeFile(lm)));
            // Only a memo filled from its file is marked, and only marked memos are written back.
            ExcludesRead[lm] = true;
        } catch (const Exception& e) {
            // Written back, an empty memo would wipe the list the classifier still holds.
            meExcludes[lm]->setReadOnly(true);
            Report(e);
        }
    }
}

void TFormSetup::WriteExcludes()
{
    bool all = true;
    for (int lm = 0; lm < 3; ++lm) {
        // An unread list is neither written nor counted as written.
        if (!ExcludesRead[lm]) {
            all = false;
            continue;
        }
        try {
            WriteTextFileLines(ExcludeFile(lm), MemoLines(meExcludes[lm]));
        } catch (const Exception& e) {
            all = false;
            Report(e);
        }
    }
    // Read back only when every file holds what the memos hold.
    if (!all)
        return;
    try {
        // If any file was skipped or failed, the classifier keeps the lists it holds, which the
        // files were saved from when the window opened.
        Target.LoadExcludes();
    } catch (const Exception& e) {
        Report(e);
    }
}

void TFormSetup::FormClose()
{
    // Runs once the window has closed, however it closed, and sends each setting to the target in
    // this fixed order.
    TSetupTarget& t = Target;
    t.SetUseSynonyms(cbSynonyms->isChecked());
    t.SetDxfHeights(cbHeightsZ->isChecked(), cbCaptionsZ->isChecked());
    for (int i = 0; i < 3; ++i)
        if (rbWheel[i]->isChecked())
            t.SetWheelMode(i);
    t.SetUnknownSigns(MemoLines(meUnknown));
    WriteExcludes();
    t.SetFontAutoload(cbFontAutoload->isChecked());
    t.SetAskSwitches(cbAskWorkSem->isChecked(), cbAskSigns->isChecked());
    t.SetPlansFolder(edPlans->text());
    t.SetRastrsFolder(edRastrs->text());
    // A 0 ms timer would fire without a pause: less than a minute is taken as a minute.
    const int minutes = ClampedInteger(neAutoSave, SetupRange::AutoSaveMinutes);
    // For example, 3 minutes is sent as 180000 ms.
    t.SetAutoSave(cbAutoSave->isChecked(), minutes * 60000);
    t.SetBackground(ColourBoxes[0]->Colour());

    // An untouched edit says nothing, even when its file has gone since.
    const QString nomenclature = edNomenclature->FileName();
    // Both the typed text and the resolved name must differ from the shown file. If either
    // matches, the edit counts as untouched. A changed name is loaded only if it is an existing
    // regular file.
    if (edNomenclature->text() != Shown.NomenclatureFile && nomenclature != Shown.NomenclatureFile) {
        if (QFileInfo(nomenclature).isFile())
            t.LoadNomenclatures(nomenclature);
        else
            ShowMsgDialog(Caption, QStringLiteral("Не найден файл номенклатур ") + nomenclature +
                                       QStringLiteral(": оставлен прежний ") + Shown.NomenclatureFile);
    }

    const Extended dpi = neDpi->FloatValue();
    // An out-of-range resolution is not clamped. It is refused, and the message names the previous
    // value with two decimals.
    if (SetupRange::ScreenDpi.Holds(dpi))
        t.SetScreenDpi(dpi);
    else
        ShowMsgDialog(Caption, QStringLiteral("Разрешение экрана должно быть от %1 до %2: оставлено прежнее ")
                                       .arg(int(SetupRange::ScreenDpi.Min))
                                       .arg(int(SetupRange::ScreenDpi.Max)) +
                                   FloatToFixed(Shown.ScreenDpi, 2, 6));
    // max(0, …) turns an index of -1 (no item) into 0. The plan index goes through PlanFormats,
    // and the raster index is sent as it is.
    t.SetPixelFormats(PlanFormats[std::max(0, cbPlanDepth->currentIndex())], std::max(0, cbRastrDepth->currentIndex()));
    // Read once, so SetColours and SetHighlight get the same values for boxes 9 and 10.
    std::array<std::int32_t, 11> colours{};
    for (int i = 0; i < 11; ++i)
        colours[i] = ColourBoxes[i]->Colour();
    t.SetColours(colours);
    t.SetSnapRadius(ClampedInteger(neSnap, SetupRange::SnapRadius));
    t.SetPickRadius(ClampedInteger(nePick, SetupRange::PickRadius));
    t.SetHighlight(colours[9], colours[10], ClampedInteger(neHighlightWidth, SetupRange::HighlightWidth),
                   ClampedInteger(neArrowLength, SetupRange::ArrowLength),
                   ClampedReal(neArrowAngle, SetupRange::ArrowAngle));
    t.SetUndoOn(cbUndo->isChecked());
    t.RestorePalette();
}

int TFormSetup::ScreenWidth() const
{
    const QScreen* s = screen();
    // Falls back to a width of 1024 when the window has no screen.
    return s ? s->geometry().width() : 1024;
}

Extended TFormSetup::SystemDpi() const
{
    const QScreen* s = screen();
    // Falls back to 96 dots per inch when the window has no screen.
    return s ? Extended(s->logicalDotsPerInchX()) : 96;
}

void TFormSetup::SystemDpiClick() { neDpi->SetFloatValue(SystemDpi()); }

void TFormSetup::RulerDpiClick()
{
    // The screen width is offered for correction, then a width in millimetres computed from it at
    // the system resolution. For example, 1920 px at 96 dpi proposes 508 mm.
    Extended pixels = ScreenWidth();
    if (InpFltDialog(pixels, QStringLiteral("Количество точек экрана по горизонтали"),
                     QStringLiteral("Если необходимо,исправьте размер экрана в пикселях по горизонтали")) != mrOk)
        return;
    // A cancel at either question leaves the resolution as it was.
    Extended millimetres = pixels / SystemDpi() * 25.4L;
    if (InpFltDialog(millimetres, QStringLiteral("Размер экрана по горизонтали,мм"),
                     QStringLiteral("Измерьте линейкой экран по горизонтали и введите размер в мм")) != mrOk)
        return;
    // Either size at zero or below would give no resolution at all, or a negative one.
    if (pixels <= 0 || millimetres <= 0) {
        ShowMsgDialog(Caption, QStringLiteral("Размер экрана должен быть больше нуля: разрешение не изменено"));
        return;
    }
    // For example, 1920 px measured as 480 mm gives 1920 / (480 / 25.4) ≈ 101.6 dpi. This is not
    // range-checked here; FormClose checks it.
    neDpi->SetFloatValue(pixels / (millimetres / 25.4L));
}

// Each of the desktop buttons says what it made, or what it could not make: the files it
// writes are nowhere in sight of the window.
void TFormSetup::AssociationsClick()
{
    try {
        // Registers all eight scales. The message lists seven and then names "*.25000" on its own
        // after "и".
        RegisterPlanExtensions();
        // A line may break after the dot of "*.1000" as well as after a comma: a word
        // joiner there keeps each pattern whole on its line, and a no-break space keeps
        // the program's name whole.
        QStringList patterns;
        for (const char* scale : {"100", "200", "500", "1000", "2000", "5000", "10000"})
            patterns << QStringLiteral("*.\u2060") + QLatin1String(scale);
        ShowMsgDialog(Caption, QStringLiteral("Ассоциации файлов установлены: планы %1 и *.\u206025000 "
                                              "открываются программой Велмора\u00A06.")
                                   .arg(patterns.join(QStringLiteral(", "))));
    } catch (const Exception& e) {
        ShowMsgDialog(Caption, QStringLiteral("Ассоциации файлов не установлены: ") + e.Message);
    }
}

void TFormSetup::DesktopClick()
{
    try {
        CreateDesktopShortcut();
        // The path shown is built from the desktop folder and the shortcut's name.
        ShowMsgDialog(Caption, QStringLiteral("Ярлык «Велмора 6» создан на рабочем столе: %1")
                                   .arg(QDir::toNativeSeparators(QDir(DesktopFolder()).filePath(DesktopShortcutName))));
    } catch (const Exception& e) {
        ShowMsgDialog(Caption, QStringLiteral("Ярлык на рабочем столе не создан: ") + e.Message);
    }
}

void TFormSetup::StartMenuClick()
{
    // Every press says what it found: an item already there (the first start or an
    // earlier press made it) is written anew, so that it starts this program, and a
    // removed one is made again.
    const QString entry = QDir(DesktopDataFolder()).filePath(QStringLiteral("applications/") + ApplicationEntryName);
    // Checked before writing, so the message can tell a rewritten item from a new one.
    const bool there = QFileInfo::exists(entry);
    try {
        CreateMenuEntry();
        ShowMsgDialog(Caption, (there ? QStringLiteral("Ярлык «Велмора 6» уже есть в меню программ, он записан "
                                                       "заново: %1")
                                      : QStringLiteral("Ярлык «Велмора 6» добавлен в меню программ: %1"))
                                   .arg(QDir::toNativeSeparators(entry)));
    } catch (const Exception& e) {
        ShowMsgDialog(Caption, QStringLiteral("Ярлык в меню программ не создан: ") + e.Message);
    }
}

QStringList TFormSetup::SignScales()
{
    const QString folder = ProgramFolderPath(QStringLiteral("Условные знаки"));
    std::vector<std::pair<int, QString>> scales;
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool whole = false;
        const int scale = name.toInt(&whole);
        // Only signs and digits are allowed. Together with toInt succeeding, this drops names such
        // as "old" and numbers too large for an int.
        const bool digits = !name.isEmpty() &&
                            std::all_of(name.begin() + ((name[0] == u'-' || name[0] == u'+') ? 1 : 0), name.end(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (whole && digits)
            scales.emplace_back(scale, name);
    }
    // Sorted by number rather than by text. For example, "1000", "500" and "+200" give "+200",
    // "500", "1000".
    std::sort(scales.begin(), scales.end());
    QStringList names;
    for (const auto& s : scales)
        names << s.second;
    return names;
}

void TFormSetup::EditorClick()
{
    QStringList scales = SignScales();
    int index = scales.isEmpty() ? -1 : 0;
    int added = 0;
    const TModalResult result =
        SelStrDialog(scales, index, added, QStringLiteral("Выберете масштаб"),
                     QStringLiteral("в списке отображены масштабы планов, для которых созданы условные знаки"));
    // A cancel, a nonzero added, or an index outside the list stops without opening the editor.
    if (result != mrOk || added != 0 || index < 0 || index >= scales.size())
        return;
    // The chosen folder's name is turned into the scale number passed to the editor; SignsEdited
    // follows once it returns.
    SymbolManagerDlg(scales[index].toInt());
    Target.SignsEdited();
}

TModalResult SetupDlg(TSetupTarget& target)
{
    TFormSetup window(target, DialogOwner());
    // Filled before it is shown. FormClose runs after ShowModal whatever the result, so a window
    // closed any other way still writes back.
    window.FormShow();
    // At least 760×560, or larger if the layout asks for more.
    window.resize(window.sizeHint().expandedTo(QSize(760, 560)));
    window.PlaceScreenCentre();
    const TModalResult result = window.ShowModal();
    window.FormClose();
    return result;
}

// Registers a single scale for the same program as the full set.
void RegisterPlanExtension(const QString& s) { RegisterPlanMimeType(s, DesktopProgram()); }

void RegisterPlanExtensions()
{
    // The same eight scales that the associations message names.
    RegisterPlanMimeTypes({QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("500"),
                           QStringLiteral("1000"), QStringLiteral("2000"), QStringLiteral("5000"),
                           QStringLiteral("10000"), QStringLiteral("25000")},
                          DesktopProgram());
}

// Writes the desktop shortcut for the program file and its picture.
void CreateDesktopShortcut() { WriteDesktopShortcut(DesktopProgram()); }

// Writes the menu entry; StartMenuClick names its path.
void CreateMenuEntry() { WriteApplicationEntry(DesktopProgram()); }
