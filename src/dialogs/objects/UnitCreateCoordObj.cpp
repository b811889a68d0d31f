// The coordinate-table window: its controls, the grids' growth as the user types, the
// Word-table and DAT readers, and the creators that turn the checked rows into plan
// commands over the main window's destination rule.
#include "dialogs/objects/UnitCreateCoordObj.h"

#include "controls/ExSpeedButton.h"
#include "dialogs/MainWindowServices.h"
#include "dialogs/objects/ObjectFields.h"
#include "engine/GeoMap.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/StringNum.h"
#include "mainwindow/file/FileDialogs.h"
#include "mainwindow/modes/Creators.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/codec/SemServices.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

namespace {

constexpr int kindPiket = 0, kindPoint = 1, kindLine = 2, kindPolygon = 3;

QTableWidget* Grid(QWidget* parent, int columns)
{
    // Each grid starts with one row; widths has four entries, so columns is at most four.
    auto* g = new QTableWidget(1, columns, parent);
    g->setGeometry(4, 4, 392, 250);
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    const int widths[4] = {90, 110, 110, 70};
    for (int c = 0; c < columns; ++c)
        g->setColumnWidth(c, widths[c]);
    g->setEditTriggers(QAbstractItemView::AllEditTriggers);
    return g;
}

TExSpeedButton* KindButton(QWidget* parent, const QString& caption, bool down, const QRect& rect)
{
    auto* b = new TExSpeedButton(parent);
    b->SetCaption(caption);
    // All four kind buttons share group 1, and only "Точечные" starts down; ReadTable and
    // ButtonOkClick ask each button whether it is Down.
    b->SetGroupIndex(1);
    b->SetDown(down);
    b->setGeometry(rect);
    return b;
}

// The lines of a file the user opens under filter; false when none is chosen or the file
// cannot be read, which is told.
bool ChooseAndReadLines(const QString& filter, QStringList& lines)
{
    QString fileName;
    if (!OpenFileNameDialog(QStringLiteral("Открыть"), filter, fileName))
        return false;
    try {
        // On an exception the message is shown and lines is not assigned.
        lines = ReadTextFileLines(fileName);
    } catch (const Exception& e) {
        MessageDlg(e.Message, mtError);
        return false;
    }
    return true;
}

// A coordinate text as a number: "," and "." both count as the decimal separator.
bool ReadNumber(const QString& text, Extended& value)
{
    // "12,5" and "12.5" both give 12.5; any text that TryStrToFloat refuses gives false.
    return TryStrToFloat(ConvertDecimalSeparator(text), value);
}

// sem with its height item set to height through the codec: the first "ИВ" item takes
// the value, or one is added.
QString WithHeight(const QString& sem, const QString& height)
{
    // The codec belongs to the shared semantics services, so Split replaces its item list with
    // sem.
    TSemServices* services = SemServices();
    if (services) {
        TSemCodec& codec = services->Codec;
        codec.Split(sem);
        bool set = false;
        // Only the first item of kind seIV is changed; any later ones keep their values.
        if (codec.EList.GoFirstItem()) {
            do {
                if (codec.EList.Item->Kind == seIV) {
                    codec.EList.Item->Value = height;
                    set = true;
                    break;
                }
            } while (codec.EList.GoNextItem());
        }
        if (!set)
            codec.AddProp(QStringLiteral("ИВ") + height);
        QString result;
        codec.Code(result, true);
        // An empty coding falls through to the plain join below.
        if (!result.isEmpty())
            return result;
    }
    // No object code to build on: the item joins the text as it stands.
    QString joined = sem;
    // Example: sem "A" and height "12.5" give "A;ИВ12.5;", and an empty sem gives "ИВ12.5;".
    if (!joined.isEmpty() && !joined.endsWith(u';'))
        joined += u';';
    return joined + QStringLiteral("ИВ") + height + u';';
}

void DrawScreen()
{
    // A redraw with dmRefresh, not the full dmRender used after a sign edit.
    if (TMainWindowServices* const window = MainWindowServices())
        window->RedrawSurface(dmRefresh);
}

} // namespace

void SplitDatLine(const QString& line, QString& N, QString& X, QString& Y, QString& H)
{
    // All four fields are cleared first, so a short line leaves the missing ones empty.
    QString* fields[4] = {&N, &X, &Y, &H};
    for (QString* f : fields)
        f->clear();
    qsizetype i = 0;
    // Leading spaces are skipped. After that every single space ends a field, so two spaces in a
    // row leave an empty field between them.
    while (i < line.size() && line[i] == u' ')
        ++i;
    int field = 0;
    // Example: "  7 100.5 200.25 12.3" gives N "7", X "100.5", Y "200.25" and H "12.3", while "7
    // 100" gives an empty X and Y "100". The fourth space stops the scan and drops any fifth
    // field; only spaces separate fields, not tabs.
    for (; i < line.size(); ++i) {
        if (line[i] == u' ') {
            if (++field == 4)
                break;
        } else {
            *fields[field] += line[i];
        }
    }
}

QString NextTableNumber(const QString& N)
{
    // A name that is not all digits starts again at 1: "12" gives "13", while "A12" and "" give
    // "1".
    if (N.isEmpty())
        return QStringLiteral("1");
    for (const QChar c : N)
        if (c < u'0' || c > u'9')
            return QStringLiteral("1");
    // A number too long for a counter starts anew, as any other name.
    bool ok = false;
    const qulonglong n = N.toULongLong(&ok);
    // The bound keeps n + 1 inside the counter's range; a value at or over it, or one that
    // toULongLong refuses, starts at 1.
    return ok && n < 999999999999999999ULL ? QString::number(n + 1) : QStringLiteral("1");
}

TFormCreateCoordObj::TFormCreateCoordObj(QWidget* parent) : TDialogBase(parent)
{
    setObjectName(QStringLiteral("FormCreateCoordObj"));
    setWindowTitle(QStringLiteral("Создание объектов по координатам"));
    SetClientSize(420, 430);

    auto* kinds = new QGroupBox(QStringLiteral("Создавать объекты"), this);
    Place(kinds, QRect(8, 4, 404, 52));
    sbPiket = KindButton(kinds, QStringLiteral("Пикеты"), false, QRect(8, 20, 94, 24));
    sbPoint = KindButton(kinds, QStringLiteral("Точечные"), true, QRect(104, 20, 94, 24));
    sbLine = KindButton(kinds, QStringLiteral("Линейный"), false, QRect(200, 20, 94, 24));
    sbPolygon = KindButton(kinds, QStringLiteral("Площадной"), false, QRect(296, 20, 100, 24));
    sbPiket->setObjectName(QStringLiteral("sbPiket"));
    sbPoint->setObjectName(QStringLiteral("sbPoint"));
    sbLine->setObjectName(QStringLiteral("sbLine"));
    sbPolygon->setObjectName(QStringLiteral("sbPolygon"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    Place(PageControl1, QRect(8, 62, 404, 322));
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("N-X-Y"));
    PageControl1->addTab(TabSheet2, QStringLiteral("N-X-Y-H"));

    StringGrid1 = Grid(TabSheet1, 3);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("N"), QStringLiteral("X"), QStringLiteral("Y")});
    SpeedButton1 = new QPushButton(QStringLiteral("открыть таблицу Word в текстовом виде (3 колонки)"), TabSheet1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(4, 262, 356, 25);
    SpeedButton2 = new QPushButton(QStringLiteral("?"), TabSheet1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(366, 262, 30, 25);

    StringGrid2 = Grid(TabSheet2, 4);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    StringGrid2->setHorizontalHeaderLabels(
        {QStringLiteral("N"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("H")});
    Button1 = new QPushButton(QStringLiteral("Открыть DAT файл (NXYH)  - 4 колонки, пробел-разделитель"), TabSheet2);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(4, 262, 392, 25);

    auto* rowsLabel = new QLabel(QStringLiteral("Строк"), this);
    Place(rowsLabel, QRect(8, 396, 40, 16), Qt::LeftEdge | Qt::BottomEdge);
    NR = new QSpinBox(this);
    NR->setObjectName(QStringLiteral("NR"));
    // The spin box allows -1, but NRChange never makes fewer than one row.
    NR->setRange(-1, 1000000);
    Place(NR, QRect(50, 393, 70, 22), Qt::LeftEdge | Qt::BottomEdge);
    ClearTable2 = new QPushButton(QStringLiteral("Очистить таблицу"), this);
    ClearTable2->setObjectName(QStringLiteral("ClearTable2"));
    Place(ClearTable2, QRect(130, 392, 130, 25), Qt::LeftEdge | Qt::BottomEdge);
    // Result 0 keeps "Готово" from closing the window by itself; ButtonOkClick sets mrOk only
    // after the table has been read without error.
    ButtonOk = AddButton(QStringLiteral("Готово"), QRect(322, 392, 90, 25), TModalResult(0));
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    // None of these buttons becomes the default that Enter presses while the user types in the
    // grids.
    for (QPushButton* b : {SpeedButton1, SpeedButton2, Button1, ClearTable2})
        b->setAutoDefault(false);

    for (QTableWidget* g : {StringGrid1, StringGrid2})
        connect(g, &QTableWidget::cellChanged, this, [this, g](int r, int c) {
            if (!Filling)
                StringGrid1SetEditText(g, r, c);
        });
    // NRChange ignores changes made while Filling is true.
    connect(NR, &QSpinBox::valueChanged, this, [this] { NRChange(); });
    connect(ClearTable2, &QPushButton::clicked, this, [this] { ClearTable2Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageChange(); });
    // FormCreate runs after the signals are connected, but its writes go through SetCell and so
    // happen under Filling.
    FormCreate();
}

TModalResult TFormCreateCoordObj::Execute()
{
    TMainWindowServices* window = MainWindowServices();
    // The form lives on the stack for its one modal run.
    TFormCreateCoordObj form(window ? window->Window() : DialogOwner());
    form.PlaceScreenCentre();
    return form.ShowModal();
}

int CreateCoordObjDlg() { return TFormCreateCoordObj::Execute(); }

void TFormCreateCoordObj::FormCreate()
{
    for (QTableWidget* g : {StringGrid1, StringGrid2}) {
        // Each grid starts as row "1" with zero coordinates, and a zero height on the second grid.
        SetCell(g, 0, 0, QStringLiteral("1"));
        for (int c = 1; c < g->columnCount(); ++c)
            SetCell(g, 0, c, QStringLiteral("0"));
    }
    PageChange();
}

QString TFormCreateCoordObj::Cell(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* item = grid->item(row, col);
    // A cell that was never written has no item and reads as empty.
    return item ? item->text() : QString();
}

void TFormCreateCoordObj::SetCell(QTableWidget* grid, int row, int col, const QString& text)
{
    // The previous Filling is saved and restored, so a SetCell made inside another guarded call
    // leaves the outer guard on.
    const bool filling = std::exchange(Filling, true);
    if (QTableWidgetItem* item = grid->item(row, col))
        item->setText(text);
    else
        grid->setItem(row, col, new QTableWidgetItem(text));
    Filling = filling;
}

void TFormCreateCoordObj::SetRowCount(QTableWidget* grid, int count)
{
    const bool filling = std::exchange(Filling, true);
    // A grid always keeps at least one row. NR follows only the grid on the current tab, so it
    // shows that grid's row count.
    grid->setRowCount(std::max(count, 1));
    if (grid == ActiveGrid())
        NR->setValue(grid->rowCount());
    Filling = filling;
}

QTableWidget* TFormCreateCoordObj::ActiveGrid() const { return HeightPage() ? StringGrid2 : StringGrid1; }

bool TFormCreateCoordObj::HeightPage() const { return PageControl1->currentWidget() == TabSheet2; }

void TFormCreateCoordObj::PageChange()
{
    const bool filling = std::exchange(Filling, true);
    // NR takes the new tab's row count without its change resizing any grid.
    NR->setValue(ActiveGrid()->rowCount());
    Filling = filling;
}

void TFormCreateCoordObj::StringGrid1SetEditText(QTableWidget* grid, int row, int col)
{
    // Typing into the last row adds a blank row below it, so the grid always ends with a row for
    // the next entry.
    if (row == grid->rowCount() - 1)
        SetRowCount(grid, grid->rowCount() + 1);
    // After the grow, row is the second last row; finishing its last column fills the row below
    // with the next number and zeros. Example: with N "5", editing Y in the three-column grid
    // writes "6", "0", "0" below.
    if (col == grid->columnCount() - 1 && row == grid->rowCount() - 2) {
        SetCell(grid, row + 1, 0, NextTableNumber(Cell(grid, row, 0)));
        for (int c = 1; c < grid->columnCount(); ++c)
            SetCell(grid, row + 1, c, QStringLiteral("0"));
    }
}

void TFormCreateCoordObj::SetDefLine1(int row)
{
    // Works on the grid of the current tab, whichever grid the row came from.
    QTableWidget* grid = ActiveGrid();
    for (int c = 1; c < grid->columnCount(); ++c)
        SetCell(grid, row, c, QStringLiteral("0"));
}

void TFormCreateCoordObj::ClearTable2Click()
{
    QTableWidget* grid = ActiveGrid();
    // Only the grid of the current tab is cleared, back to its opening row.
    SetRowCount(grid, 1);
    SetCell(grid, 0, 0, QStringLiteral("1"));
    SetDefLine1(0);
}

void TFormCreateCoordObj::NRChange()
{
    if (Filling)
        return;
    // Values below 1, including the -1 the spin box allows, keep one row; lowering NR drops the
    // rows below the new count.
    SetRowCount(ActiveGrid(), std::max(NR->value(), 1));
}

void TFormCreateCoordObj::SpeedButton1Click()
{
    QStringList lines;
    if (!ChooseAndReadLines(QStringLiteral("Таблица Word в текст.виде (3кол) (*.txt)"), lines))
        return;
    SetRowCount(StringGrid1, 1);
    // The Word text holds one cell per line, three lines to a row: N, X, Y. One or two trailing
    // lines are dropped. Each row is written into the last row and a new last row is added, so the
    // grid ends with an empty row.
    for (qsizetype i = 0; i + 2 < lines.size(); i += 3) {
        const int row = StringGrid1->rowCount() - 1;
        for (int c = 0; c < 3; ++c)
            SetCell(StringGrid1, row, c, lines[i + c]);
        SetRowCount(StringGrid1, row + 2);
    }
    SetRowCount(StringGrid1, StringGrid1->rowCount());
}

void TFormCreateCoordObj::SpeedButton2Click()
{
    ShowMsgDialog(QStringLiteral("Информация:"),
                  QStringLiteral("Созданная в Microsoft Word таблица должна состоять из 3-х столбцов, "
                                 "сохранена с применением опции 'текстовый файл,только текст' "));
}

void TFormCreateCoordObj::Button1Click()
{
    QStringList lines;
    if (!ChooseAndReadLines(QStringLiteral("DAT файл (4кол) (*.DAT *.dat)"), lines))
        return;
    // Every line of the DAT file becomes a row, a blank line an empty row, and the grid again ends
    // with an empty last row.
    SetRowCount(StringGrid2, 1);
    for (const QString& line : lines) {
        QString N, X, Y, H;
        SplitDatLine(line, N, X, Y, H);
        const int row = StringGrid2->rowCount() - 1;
        SetCell(StringGrid2, row, 0, N);
        SetCell(StringGrid2, row, 1, X);
        SetCell(StringGrid2, row, 2, Y);
        SetCell(StringGrid2, row, 3, H);
        SetRowCount(StringGrid2, row + 2);
    }
    SetRowCount(StringGrid2, StringGrid2->rowCount());
}

bool TFormCreateCoordObj::ReadTable(const QTableWidget* grid, std::vector<RCoordRow>& rows,
                                    QString& error) const
{
    rows.clear();
    const bool piket = sbPiket->Down();
    // Heights are read only on the N-X-Y-H tab and only for pickets and points; lines and polygons
    // ignore the H column.
    const bool heights = grid == StringGrid2 && (piket || sbPoint->Down());
    // The last row is always left out, since after typing it is the blank row the grid has grown;
    // a grid of one row gives no rows.
    for (int r = 0; r + 1 < grid->rowCount(); ++r) {
        RCoordRow row;
        row.N = Cell(grid, r, 0).trimmed();
        row.X = Cell(grid, r, 1);
        row.Y = Cell(grid, r, 2);
        row.H = grid == StringGrid2 ? Cell(grid, r, 3).trimmed() : QString();
        // Row numbers in the messages count from 1.
        const QString at = QStringLiteral("Строка ") + QString::number(r + 1) + QStringLiteral(": ");
        auto number = [&](const char* name, const QString& text, Extended& value) {
            if (ReadNumber(text, value))
                return true;
            error = at + QString::fromUtf8(name) + QStringLiteral(" не число: \"") + text + u'"';
            return false;
        };
        // The first bad number ends the read with its message.
        if (!number("X", row.X, row.XValue) || !number("Y", row.Y, row.YValue))
            return false;
        if (heights && !number("H", row.H, row.HValue))
            return false;
        if (piket) {
            // The number is a value of the picket's semantics: it must not end the item
            // or break the command's fields.
            if (row.N.contains(u';') || row.N.contains(u'<') || row.N.contains(u'>')) {
                error = at + QStringLiteral("в номере недопустимы знаки ; < >");
                return false;
            }
            try {
                // CheckPlanCodePage reports by exception, and its message follows the row prefix.
                CheckPlanCodePage(row.N, QStringLiteral("Номер"));
            } catch (const Exception& e) {
                error = at + e.Message;
                return false;
            }
        }
        rows.push_back(row);
    }
    // A line needs two rows and a polygon three; points and pickets accept no rows at all, and
    // then nothing is made.
    const std::size_t least = sbLine->Down() ? 2 : sbPolygon->Down() ? 3 : 0;
    if (rows.size() < least) {
        error = sbLine->Down() ? QStringLiteral("Для создания линии нужно не менее 2 строк")
                               : QStringLiteral("Для создания полигона нужно не менее 3 строк");
        return false;
    }
    return true;
}

void TFormCreateCoordObj::ButtonOkClick()
{
    TTrailGuard guard("UnitCreateCoordObj", "procedure TFormCreateCoordObj.ButtonOkClick(Sender: TObject);");
    std::vector<RCoordRow> rows;
    QString error;
    if (!ReadTable(ActiveGrid(), rows, error)) {
        // Nothing is made; the table stays open to be mended.
        ShowMsgDialog(QStringLiteral("Ошибка в таблице"), error);
        return;
    }
    // Pickets and points share one creator, which tells them apart by sbPiket.
    if (sbPiket->Down() || sbPoint->Down())
        CreatePointsFromTable(rows);
    else if (sbLine->Down())
        CreateLineFromTable(rows);
    else if (sbPolygon->Down())
        CreatePolygonFromTable(rows);
    // The window closes with mrOk even when a dialog inside the creator was refused or no row
    // found a place.
    DrawScreen();
    SetModalResult(mrOk);
}

void TFormCreateCoordObj::CreatePointsFromTable(const std::vector<RCoordRow>& rows)
{
    TMainWindowServices* const window = MainWindowServices();
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return;
    // The settings are read once, so every row gets the same precision, sign angle and caption
    // line.
    const RObjectDest settings = window->CreationSettings();
    const bool piket = sbPiket->Down();
    const bool heights = HeightPage();
    QString chosen = window->CreationCode(0);
    int lm = 0;
    // Pickets get no code dialog. Points ask once for the code of all rows, starting from the
    // stored code, and a refusal makes nothing.
    if (!piket && SemDlg(1, lm, chosen) != mrOk)
        return;
    // Captions are attached when the point direction was dragged or when the settings take all
    // captions from the first.
    const bool captionFlag = window->PointDirectionDragged() || settings.AutoTextAllFromFirst != 0;
    const QString caption = captionFlag ? window->PointCaptionGroup() : QString();
    const int decimals = CoordDecimals(settings.CreatePrecision);
    QString last;
    for (const RCoordRow& row : rows) {
        QString sem;
        if (piket) {
            // Example: N "12" with H "105.3" gives "ПКТ/ИН12;ИВ105.3"; on the N-X-Y tab it is just
            // "ПКТ/ИН12;".
            sem = QStringLiteral("ПКТ/ИН") + row.N + u';';
            if (heights)
                sem += QStringLiteral("ИВ") + row.H;
        } else {
            // Each row's height goes into its own copy of the chosen code; chosen itself stays as
            // it is.
            sem = heights ? WithHeight(chosen, row.H) : chosen;
        }
        last = sem;
        int page = -1, layer = -1;
        // A row whose destination is refused is skipped, and the other rows still become points.
        // Pickets are placed as kind 0, points as the kind SemDlg left in lm.
        if (!window->ChooseDestination(GeoPoint(row.XValue, row.YValue), piket ? 0 : lm, sem, page, layer))
            continue;
        // One mcNewPoint command is issued per row, with its coordinates written to decimals
        // digits.
        map->DoCommand(mcNewPoint, TCommandParams()
                                       .Int(page)
                                       .Int(layer)
                                       .Text(sem)
                                       .Fixed(row.XValue, decimals)
                                       .Fixed(row.YValue, decimals)
                                       .Int(settings.CreatePrecision)
                                       .Fixed(settings.PointSignAngle)
                                       .Field(caption)
                                       .Int(captionFlag ? 1 : 0)
                                       .Int(settings.PointCaptionLine));
    }
    // Points keep the semantics chosen, without any one row's height.
    if (!piket)
        window->CreationCode(0) = chosen;
    else if (!last.isEmpty())
        window->CreationCode(0) = last;
}

namespace {

// The rows become the main window's node array; then the code of an object of kind lm
// is asked for and its sheet and layer chosen at the first node. False when either is
// refused or there are no rows.
bool TableObjectPlace(TMainWindowServices& window, const std::vector<RCoordRow>& rows, int lm, QString& sem,
                      int& page, int& layer)
{
    TCreateNodeArr& nodes = window.CreationNodes();
    // The nodes are filled before the dialog, so a refusal leaves them in place; both callers
    // clear them afterwards.
    nodes.clear();
    for (const RCoordRow& row : rows) {
        RCreateNode node;
        node.Point = GeoPoint(row.XValue, row.YValue);
        nodes.push_back(node);
    }
    // SemDlg comes first, so the code is asked for even with no rows; ChooseDestination sees only
    // the first node.
    return SemDlg(1, lm, sem) == mrOk && !nodes.empty() &&
           window.ChooseDestination(nodes.front().Point, lm, sem, page, layer);
}

} // namespace

void TFormCreateCoordObj::CreateLineFromTable(const std::vector<RCoordRow>& rows)
{
    TMainWindowServices* const window = MainWindowServices();
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return;
    QString sem = window->CreationCode(1);
    int page = -1, layer = -1;
    if (TableObjectPlace(*window, rows, 1, sem, page, layer)) {
        // A line at precision 0 still keeps centimetres, as the lines drawn do.
        const int p = window->CreationSettings().CreatePrecision;
        // Example: precision 0 or 4 writes two decimals, and precision 3 writes three.
        const int decimals = p >= 1 && p <= 3 ? p : 2;
        map->DoCommand(mcNewLine, NewLineFromNodesParams(page, layer, sem, p,
                                                         NewLineNodesField(window->CreationNodes(), decimals)));
    }
    // The nodes are cleared and line creation mode started again whether or not a line was made.
    window->CreationNodes().clear();
    window->SetMouseMode(mmCreateLine, 0, true);
    // sem keeps whatever SemDlg left in it, even after a refusal, and becomes the next code for
    // lines.
    window->CreationCode(1) = sem;
}

void TFormCreateCoordObj::CreatePolygonFromTable(const std::vector<RCoordRow>& rows)
{
    TMainWindowServices* const window = MainWindowServices();
    TGeoMap* const map = MainWindowPlan();
    if (!map)
        return;
    QString sem = window->CreationCode(2);
    int page = -1, layer = -1;
    if (TableObjectPlace(*window, rows, 2, sem, page, layer)) {
        const int precision = window->CreationSettings().CreatePrecision;
        // Unlike a line, a polygon takes its decimals from CoordDecimals, as points do.
        const QString field = NewPolygonNodesField(window->CreationNodes(), CoordDecimals(precision));
        // The automatic captions of a polygon from a table are turned to the absolute
        // angle 0, where a polygon drawn on the plan has none (-1).
        map->DoCommand(mcNewPolygon, NewPolygonFromNodesParams(page, layer, sem, field, precision, 0));
    }
    // As for a line, the nodes are cleared and polygon mode started again either way.
    window->CreationNodes().clear();
    window->SetMouseMode(mmCreatePolygon, 0, true);
    window->CreationCode(2) = sem;
}
