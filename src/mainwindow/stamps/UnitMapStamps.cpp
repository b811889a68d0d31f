// Stamps, sheet frames and coordinate labels on the main plan. A stamp or frame is a
// template plan merged in as a sheet of its own, renamed, filled in through its named
// texts and shifted into place; the labels are two texts at a crossing of the grid.
// Mode 17 (the stamp) waits for the drag that places it; mode 25 waits for a crossing
// (left down, modes/UnitMapGridPick.cpp) and makes the labels at the release.
#include "mainwindow/UnitMap.h"

#include "controls/ExSpeedButton.h"
#include "dialogs/file/UnitOpenFilter.h"
#include "dialogs/objects/ObjectFields.h"
#include "engine/GeoMap.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/DelphiFormat.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ProgramDialogs.h"
#include "foundation/ServDialogs.h"
#include "ui/GsCatcher.h"
#include "mainwindow/FormInstr1.h"
#include "mainwindow/stamps/Stamps.h"

#include <QFileInfo>
#include <QToolButton>

namespace {

// Module name that every trail guard in this file records as its source.
const char* const Module = "UnitMap";
// Layer of each template sheet that holds the named texts and receives the stamp's polygons.
const QString DecorLayer = QStringLiteral("Оформление");

// The palette's snap button pressed and its click handler run: snapping on.
void PressLinkButton(TFormMap& form)
{
    // Without the palette form there is no snap button, so snapping is left as it is.
    if (!form.FormInstr1)
        return;
    form.FormInstr1->btLink->SetDown(true);
    if (form.FormInstr1->btLink->OnClick)
        form.FormInstr1->btLink->OnClick();
}

// The template of kind ("штамп", "рамка") for the scale; false, the user told, when the
// file is missing.
bool TemplateFile(const QString& kind, int scale, QString& path)
{
    // For example, kind "штамп" at scale 500 gives "Шаблоны/штамп.500" under the program folder;
    // the scale is part of the file name, so each scale needs its own template.
    path = ProgramFolderPath(QStringLiteral("Шаблоны/") + kind + QLatin1Char('.') + QString::number(scale));
    if (QFileInfo(path).isFile())
        return true;
    ShowMsgDialog(QStringLiteral("Файл не найден"),
                  QStringLiteral("Не обнаружен файл шаблона (") + kind + QStringLiteral(") ") + path);
    return false;
}

// Merges the template and gives the sheet it brings (named exactly templateSheet) the
// name, hidden; the sheet's index, -1 when the template had no such sheet (the engine
// then says "Страница не найдена!"). Only the merged sheets are looked at: a sheet of
// that name left in the plan before must not take the name in the new one's place.
int MergeTemplate(const QString& path, const QString& templateSheet, const QString& name)
{
    ResetOpenFilter();
    // The sheets that the merge command brings are searched for from this count upward. The loop
    // stops at the first sheet with the exact name.
    const int before = MainMap->GetPagesCount();
    MainMap->DoCommand(mcAddMap, TCommandParams().Text(path).Text(QStringLiteral("New")));
    int index = -1;
    for (int i = before; i < MainMap->GetPagesCount() && index < 0; ++i)
        if (MainMap->Pages.At(i)->Name == templateSheet)
            index = i;
    MainMap->DoCommand(mcSetPageProp, TCommandParams().Int(index).Text(name).Int(0));
    return index;
}

// The stamp merged as sheet name, measured and waiting for its place (mode 17).
void AddStamp(TFormMap& form, const QString& path, const QString& name)
{
    // The sheet's index is not needed here. The measuring and everything afterwards find the sheet
    // by its new name.
    MergeTemplate(path, QStringLiteral("^штамп"), name);
    TGeoPoint min, max;
    // The extent of the sheet's contents becomes the stamp's size. For example, min (0, 0) and max
    // (185, 55) give StampSizeX 185 and StampSizeY 55, and PlaceStamp later uses the Y value.
    MainMap->MaxMinCoord(name, min, max);
    form.StampSizeY = max.Y - min.Y;
    form.StampSizeX = max.X - min.X;
    form.SetMouseMode(mmSetStamp, 0, false);
    // PlaceStamp reads StampPageName when the drag is released, so it must name this sheet before
    // any release can arrive.
    form.StampPageName = name;
}

QString Kilometres(Extended metres)
{
    // Metres are shown as kilometres with one decimal. For example, 6500 gives "6.5" and 12345
    // gives "12.3".
    return FloatToStrF(metres / 1000, ffFixed, 5, 1);
}

void Transform(int page, Extended dX, Extended dY)
{
    // Shifts the whole sheet page by dX, dY through the engine's transform command. The other
    // arguments are the same constants on every call.
    MainMap->DoCommand(mcTransform,
                       TCommandParams().Int(page).Fixed(1).Fixed(dX).Fixed(dY).Fixed(0).Fixed(0).Fixed(0));
}

}  // namespace

void TFormMap::sbStampClick()
{
    try {
        // Argument 1 chooses the stamp, and 2 (sbRamkaClick) chooses the sheet frame.
        SetStamp1(1);
        // Only a stamp waiting for its place wants the snap switch: a question given up
        // leaves it as it was.
        if (MouseMode == mmSetStamp)
            PressLinkButton(*this);
    } catch (...) {
        // Engine or dialog failures are reported to the user here instead of leaving the button's
        // handler.
        HandleApplicationException(this, std::current_exception());
    }
}

void TFormMap::sbRamkaClick()
{
    try {
        SetStamp1(2);
    } catch (...) {
        HandleApplicationException(this, std::current_exception());
    }
}

void TFormMap::sbTextCoordClick()
{
    // Mode 25 only waits. The labels are made later, by CoordLabelsRelease, once a crossing has
    // been picked.
    SetMouseMode(mmCoordLabels, 0, false);
    PressLinkButton(*this);
}

void TFormMap::ConnectStampCommands()
{
    const struct {
        const char* Hint;
        void (TFormMap::*Click)();
    } buttons[] = {{"Штамп", &TFormMap::sbStampClick},
                   {"Рамка планшета", &TFormMap::sbRamkaClick},
                   {"Подписи координат", &TFormMap::sbTextCoordClick}};
    // A hint that PanelButtons does not hold leaves its command unconnected, and nothing reports
    // it.
    for (const auto& b : buttons)
        if (QToolButton* button = PanelButtons.value(QString::fromUtf8(b.Hint)))
            connect(button, &QToolButton::clicked, this, [this, click = b.Click] { (this->*click)(); });
}

void TFormMap::SetStamp1(std::uint8_t sm)
{
    // The byte is widened to int so that the trail records a number rather than a character.
    const int kindArg = sm;
    TTrailGuard guard(Module, "procedure TFormMap.SetStamp1(const sm:byte);", TrailArg("sm", kindArg));
    std::int32_t scale = 0;
    MainMap->GetScale(scale);
    // Only these two scales are checked for. Any other scale stops here, before any template is
    // looked for or merged.
    if (scale != 500 && scale != 2000) {
        ShowMsgDialog(QStringLiteral("Ошибка"),
                      QStringLiteral("Программа рассчитана на создание зарамочного оформления для 500 и "
                                     "2000 масштабов"));
        return;
    }
    const bool stamp = sm == 1;
    const QString kind = stamp ? QStringLiteral("штамп") : QStringLiteral("рамка");
    TArrayIntegers indexes;
    QStringList names;
    // Existing sheets of this kind decide whether the user is asked to edit or add.
    MainMap->FindPages(QLatin1Char('^') + kind, indexes, names);
    QString path;
    // A plan with no sheets of this kind goes straight to adding, without asking.
    if (names.isEmpty()) {
        if (!TemplateFile(kind, scale, path))
            return;
        if (stamp)
            AddStamp(*this, path, StampSheetName(1));
        else
            BuildSheetFrame(scale, path);
    } else {
        const TModalResult answer = Ask2WayDialog(
            QStringLiteral("Выберете действие"),
            stamp ? QStringLiteral("В текущем файле уже есть штампы; можно изменить существующие либо "
                                   "добавить новый")
                  : QStringLiteral("В текущем файле уже есть рамки; можно изменить существующие либо "
                                   "добавить новую"),
            QStringLiteral("изменить"), QStringLiteral("добавить"));
        // An answer of 100 edits an existing sheet and 101 adds a new one. Any other answer does
        // nothing but the final redraw.
        if (answer == 100) {
            int chosen = 0;
            // With a single sheet no list is shown, and chosen stays 0.
            bool go = names.size() == 1;
            if (!go) {
                QStringList choice = names;
                int added = 0;
                const TModalResult result = SelStrDialog(
                    choice, chosen, added, stamp ? QStringLiteral("Быбор штампа") : QStringLiteral("Быбор рамки"),
                    stamp ? QStringLiteral("В текущем файле обнаружено несколько штампов; для изменения "
                                           "свойств необходимо выбрать один")
                          : QStringLiteral("В текущем файле обнаружено несколько рамок; для изменения "
                                           "свойств необходимо выбрать одну"));
                // Only a sheet of the list: a typed name is no stamp.
                go = result == mrOk && added == 0 && chosen >= 0 && chosen < names.size();
            }
            if (go) {
                const QString name = names.at(chosen);
                QStringList texts;
                // Editing merges nothing. The sheet's named texts are read, changed in the dialog
                // and written back to the same layer.
                MainMap->GetNamedTexts(name, DecorLayer, texts);
                if (stamp)
                    StampDlg(texts, LastStamp);
                else
                    RamkaDlg(texts);
                MainMap->SetNamedTexts(name, DecorLayer, texts);
            }
        } else if (answer == 101) {
            if (!TemplateFile(kind, scale, path))
                return;
            if (stamp)
                AddStamp(*this, path, StampSheetName(NextStampNumber(names)));
            else
                BuildSheetFrame(scale, path);
        }
    }
    // Reached after an edit, an add or a dismissed question alike. An early return above skips it.
    RedrawSurface(dmRefresh);
}

void TFormMap::BuildSheetFrame(int scale, const QString& path)
{
    TTrailGuard guard(Module, "procedure BuildSheetFrame;", TrailArg("scale", scale), TrailArg("path", path));
    // Scale 500 takes the full rectangle from the lookup. Scale 2000 derives a 1000 m square from
    // its south-west corner.
    const bool large = scale == 500;
    QString typed;
    const TModalResult answer =
        large ? InpNomStrDialog(typed, QStringLiteral("Номенклатура планшета"), QString())
              : InpNomStr2000Dialog(typed, QStringLiteral("Номенклатура планшета"), QString());
    if (answer != mrOk)
        return;
    // The normalised form feeds the lookup and the texts. The text as typed goes into the sheet
    // name and into the error message.
    const QString nomenclature = NormaliseNomenclature(typed);
    // The sheet's rectangle before anything is merged: a nomenclature the table does not
    // know, or a frame that is already there, must leave no template sheet behind.
    Extended xS = 0, yW = 0, xN = 0, yE = 0;
    const QString unknown = QStringLiteral("Не удалось определить координаты по заданной номенклатуре");
    bool known = false;
    try {
        // At 1:2000 the lookup gets the nomenclature with "-13" appended. Any exception from the
        // lookup counts as an unknown nomenclature.
        known = MainMap->NomenclatureToCoord(large ? nomenclature : nomenclature + QStringLiteral("-13"), xS, yW,
                                             xN, yE);
    } catch (const Exception&) {
        known = false;
    }
    if (!known) {
        ShowMsgDialog(QStringLiteral("Ошибка"), unknown + QStringLiteral(": ") + typed);
        return;
    }
    if (!large) {
        // For example, xS 6000 and yW 3000 give xN 7000 and yE 4000.
        xN = xS + 1000;
        yE = yW + 1000;
    }
    const QString name = QStringLiteral("^рамка") + typed;
    int existing = -1;
    // The name check also comes before the merge, so a refusal leaves the plan untouched.
    MainMap->GetPageIndex(name, existing);
    if (existing >= 0) {
        ShowMsgDialog(QStringLiteral("Ошибка"), QStringLiteral("Лист с именем \"%1\" уже есть").arg(name));
        return;
    }

    const int page = MergeTemplate(path, QStringLiteral("^рамка"), name);
    QStringList texts;
    MainMap->GetNamedTexts(name, DecorLayer, texts);
    // Each value is added as "^key%value" after the texts the template already carries.
    texts << QStringLiteral("^номенклатура%") + nomenclature;
    // Gives the nomenclature of the sheet around a point. At 1:2000 the tail is trimmed, which
    // matches the "-13" added for the lookup.
    const auto nomAt = [&](Extended x, Extended y) {
        const QString n = MainMap->CoordToNomenclature(x, y);
        return large ? n : TrimNomenclatureTail(n);
    };
    if (large) {
        // Metres with no decimals, so the north edge 7000.4 is written as "7000".
        const auto metres = [](Extended v) { return FloatToStrF(v, ffFixed, 16, 0); };
        texts << QStringLiteral("^xсев%") + metres(xN) << QStringLiteral("^xюг%") + metres(xS)
              << QStringLiteral("^yзап%") + metres(yW) << QStringLiteral("^yвост%") + metres(yE);
        // Each neighbour is sampled 50 m past its side and 50 m inside the corner. For example,
        // the north label uses (xN + 50, yE - 50).
        texts << QStringLiteral("^номсев%") + nomAt(xN + 50, yE - 50)
              << QStringLiteral("^номюг%") + nomAt(xS - 50, yW + 50)
              << QStringLiteral("^номзап%") + nomAt(xS + 50, yW - 50)
              << QStringLiteral("^номвост%") + nomAt(xN - 50, yE + 50);
        RamkaDlg(texts);
    } else {
        // Here xS + 1000 equals xN as derived above, so the north text matches the square.
        texts << QStringLiteral("^xсев%") + Kilometres(xS + 1000) << QStringLiteral("^xюг%") + Kilometres(xS)
              << QStringLiteral("^yзап%") + Kilometres(yW) << QStringLiteral("^yвост%") + Kilometres(yW + 1000);
        texts << QStringLiteral("^номсев%") + nomAt(xS + 1050, yE - 50)
              << QStringLiteral("^номюг%") + nomAt(xS - 50, yW + 50)
              << QStringLiteral("^номзап%") + nomAt(xS + 50, yW - 50)
              << QStringLiteral("^номвост%") + nomAt(xN - 50, yE + 50);
        RamkaDlg(texts);
        // These tick texts are added after RamkaDlg, so the dialog never shows them. For example,
        // xS 6000 gives "6.2", "6.4", "6.6" and "6.8".
        for (int i = 1; i <= 4; ++i)
            texts << QStringLiteral("^x%1%").arg(i) + Kilometres(xS + 200 * i);
        for (int i = 1; i <= 4; ++i)
            texts << QStringLiteral("^y%1%").arg(i) + Kilometres(yW + 200 * i);
    }
    MainMap->SetNamedTexts(name, DecorLayer, texts);
    // The sheet is shifted by the south-west corner of the rectangle.
    Transform(page, xS, yW);
    RedrawSurface(dmFitRender);
    // The sheet, hidden since the merge, is shown only once its texts and position are final.
    MainMap->DoCommand(mcSetPageProp, TCommandParams().Int(page).Text(name).Int(1));
}

void TFormMap::PlaceStamp(const QString& pageName)
{
    TTrailGuard guard(Module, "procedure TFormMap.PlaceStamp(pagename:string);", TrailArg("pagename", pageName));
    std::int32_t scale = 0;
    MainMap->GetScale(scale);
    // Both sizes grow with the scale. At 500, a is 2.5 and b is 25; at 2000, a is 10 and b is 100.
    const Extended a = 5 * Extended(scale) / 1000;
    const Extended b = 50 * Extended(scale) / 1000;
    // These are references, so the dialog edits the snapped points, or the drag's press and
    // release points, in place before they are copied.
    TGeoPoint& upperLeft = Snapped ? StampCorner : Points.Down.Plan;
    TGeoPoint& lowerRight = Snapped ? SnapPoint : Points.Up.Plan;
    InpStampLinkDlg(upperLeft.X, upperLeft.Y, lowerRight.X, lowerRight.Y);
    const TGeoPoint corner1 = upperLeft;
    const TGeoPoint corner2 = lowerRight;
    const std::array<RStampPolygon, 4> polygons =
        StampFramePolygons(corner1.X, corner1.Y, corner2.X, corner2.Y, a, b);

    int page = -1, layer = -1;
    MainMap->GetPageIndex(pageName, page);
    // A missing sheet or decor layer places nothing, but the mouse mode is still restored below.
    if (page >= 0)
        MainMap->GetLayerIndex(page, DecorLayer, layer);
    if (page >= 0 && layer >= 0) {
        // For example, with corner2 at (1000, 2000) and StampSizeY 55, the sheet moves by (1000,
        // 1945).
        Transform(page, corner2.X, corner2.Y - StampSizeY);
        for (const RStampPolygon& polygon : polygons)
            MainMap->DoCommand(mcNewPolygon, TCommandParams()
                                                 .Int(page)
                                                 .Int(layer)
                                                 .Text(polygon.Semantics)
                                                 .Field(polygon.Nodes)
                                                 .Int(3)
                                                 .Text(QString())
                                                 .Fixed(0)
                                                 .Fixed(0)
                                                 .Text(QString())
                                                 .Int(-1));
        // The stamp's sheet, hidden since its merge, becomes visible only after it is shifted and
        // framed.
        MainMap->DoCommand(mcSetPageProp, TCommandParams().Int(page).Text(pageName).Int(1));
        QStringList texts;
        MainMap->GetNamedTexts(pageName, DecorLayer, texts);
        StampDlg(texts, LastStamp);
        MainMap->SetNamedTexts(pageName, DecorLayer, texts);
        RedrawSurface(dmFitRender);
    }
    RestoreMouseMode();
}

void TFormMap::StampRelease()
{
    // StampUp runs first and outside the try, so its own failures are not caught here.
    StampUp();
    try {
        PlaceStamp(StampPageName);
    } catch (...) {
        HandleApplicationException(this, std::current_exception());
    }
}

void TFormMap::CreateCoordLabels()
{
    TTrailGuard guard(Module, "procedure TFormMap.CreateCoordLabels;");
    int page = -1, layer = -1;
    // The labels go to the caption layer unless a layer is chosen, as texts do.
    const std::uint8_t autoLayer = DestAutoLayer;
    const QString layerName = DestLayerName;
    if (DestAutoLayer == 1) {
        DestAutoLayer = 0;
        DestLayerName = MainMap->CaptionLayerName;
    }
    // The destination is chosen at the release point of the pick.
    const bool placed = ChooseDestination(Points.Up.Plan, 0, QString(), page, layer);
    DestAutoLayer = autoLayer;
    DestLayerName = layerName;
    // A cancelled choice or an unset style makes no labels and leaves MouseStep as it was.
    if (!placed || CoordLabelStyle.isEmpty())
        return;
    const QString style = StyleNameField(CoordLabelStyle);
    for (const RCoordLabel& label : CoordLabels(CoordLabelQuadrant, CoordLabelCross, CoordLabelOffsets))
        MainMap->DoCommand(mcNewText, TCommandParams()
                                          .Int(page)
                                          .Int(layer)
                                          .Text(label.Text)
                                          .Fixed(label.At.X)
                                          .Fixed(label.At.Y)
                                          .Int(label.Angle)
                                          .Fixed(1)
                                          .Text(style)
                                          .Int(0)
                                          .Text(QString())
                                          .Int(0)
                                          .Fixed(0)
                                          .Text(QString()));
    RedrawSurface(dmRefresh);
    // Resetting the step lets the next press pick a new crossing, and the snap button is pressed
    // again for it.
    MouseStep = 0;
    PressLinkButton(*this);
}

void TFormMap::CoordLabelsRelease()
{
    // Only a picked crossing has labels to make: a press beside the grid was told so.
    if (MouseStep != 1)
        return;
    try {
        CreateCoordLabels();
    } catch (...) {
        HandleApplicationException(this, std::current_exception());
    }
}
