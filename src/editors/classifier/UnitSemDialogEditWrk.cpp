// The work semantics editor page: the work objects of one kind, each a name standing for
// a standard semantics with the materials, states and extended kinds it allows. New and
// changed work objects pass through the standard selection (modes 6 and 7) and the
// naming window; the work base is written by the save button or the question on OK.
#include "editors/classifier/UnitSemDialog.h"

#include "controls/ExCheckListBox.h"
#include "controls/TextListBox.h"
#include "editors/EditorDialogs.h"
#include "foundation/ErrorTrail.h"
#include "foundation/GeoServ.h"
#include "foundation/ServDialogs.h"
#include "ui/STDserv.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Module name for the trail guards; it is the same on the other pages of this dialog.
const char* const Module = "UnitSemDialog";

// Shown for an allowed entry whose code CheckWrkProp rejects for the work object named in the box.
const QString OutOfRange = QStringLiteral("Вне диапазона");

// Maps a kind to its radio button on this page; any value other than line and polygon gives the
// point button.
QRadioButton* KindButton02(const TFormSemDialog& form, TLmode lm)
{
    switch (lm) {
    case lmLine: return form.rbLine02;
    case lmPolygon: return form.rbPolygon02;
    default: return form.rbPoint02;
    }
}

}  // namespace

void TFormSemDialog::ConnectWorkEditor()
{
    const std::pair<QRadioButton*, TLmode> kinds[] = {
        {rbPoint02, lmPoint}, {rbLine02, lmLine}, {rbPolygon02, lmPolygon}};
    for (const auto& [button, lm] : kinds)
        connect(button, &QRadioButton::clicked, this, [this, lm = lm] { rbLocalisation02Click(lm); });
    connect(cbObj, &QComboBox::editTextChanged, this, [this] {
        if (!Filling)
            cbObjChange();
    });
    // Button i adds an entry of extended kind i. With change false and code 0, Pserv04 appends a
    // new entry.
    for (int i = 0; i < SemExtCount; ++i)
        connect(AddButtons2[i], &QToolButton::clicked, this,
                [this, i] { Pserv04(static_cast<TSemExt>(i), false, 0); });
    // A double click on an allowed entry opens it for change, just like the change button.
    lbWorkSemSv2->OnDblClick = [this] { sbEditItem02Click(); };
    // The naming step for modes 6 and 7 runs through this callback.
    NameWorkObject = [this] { NameWorkObjectStep(); };
}

// ---- The kind and the work object box ----

void TFormSemDialog::PrepareWorkEditor()
{
    // setChecked does not emit clicked, so the box is filled by the direct call below rather than
    // through rbLocalisation02Click.
    KindButton02(*this, Localisation)->setChecked(true);
    FillWorkEditorBox();
}

void TFormSemDialog::rbLocalisation02Click(TLmode lm)
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.rbPoint02Click(Sender: TObject);",
                      TrailArg("lm", lm));
    // Clearing the codec's fields drops the decoding left over from the previous kind before the
    // box is refilled.
    Localisation = lm;
    Codec().ClearFields();
    FillWorkEditorBox();
}

void TFormSemDialog::FillWorkEditorBox()
{
    QStringList names;
    // Localisation indexes SemWorks, so a value outside the three kinds yields an empty box
    // instead of an out-of-range index.
    if (Localisation >= lmPoint && Localisation <= lmPolygon)
        for (const auto& w : Codec().SemWorks[Localisation])
            names << w->WorkName;
    names.sort(Qt::CaseInsensitive);
    {
        // Signals are blocked so that clearing and refilling the box does not run cbObjChange at
        // each step.
        const QSignalBlocker blocker(cbObj);
        cbObj->clear();
        cbObj->addItems(names);
        cbObj->setCurrentIndex(-1);
        cbObj->setEditText(QString());
    }
    // The entry buttons stay off until ShowWorkObject finds entries for them to act on.
    for (QToolButton* b : {sbEditItem02, sbDelItem02, sbDelAll02})
        b->setEnabled(false);
    EnableWorkButtons();
    // When this kind has no work object, the entry list, the decoding and the code display are
    // cleared and nothing is selected.
    if (names.isEmpty()) {
        lbWorkSemSv2->clear();
        mStdDecode->clear();
        ShowCode();
        return;
    }
    {
        const QSignalBlocker blocker(cbObj);
        // The first name after sorting is selected with signals blocked, and the object is then
        // shown once, by the explicit call below.
        cbObj->setCurrentIndex(0);
    }
    cbObjChange();
}

// The add buttons have nothing to add to while the kind has no work object.
void TFormSemDialog::EnableWorkButtons()
{
    // Example: with three line objects and Localisation set to lmLine, every add button turns on;
    // with no line objects they all turn off.
    const bool any = Localisation >= lmPoint && Localisation <= lmPolygon &&
                     Codec().SemWorks[Localisation].GetCount() > 0;
    for (QToolButton* b : AddButtons2)
        b->setEnabled(any);
}

RSemWork* TFormSemDialog::NamedWorkObject()
{
    const QString name = cbObj->currentText();
    // Only the name is matched, ignoring case. The kind's cursor is not moved, unlike EditorObject
    // on the standard page.
    if (name.isEmpty() || Localisation < lmPoint || Localisation > lmPolygon)
        return nullptr;
    for (const auto& w : Codec().SemWorks[Localisation])
        if (w->WorkName.compare(name, Qt::CaseInsensitive) == 0)
            return w.get();
    return nullptr;
}

RSemWork* TFormSemDialog::CurrentWorkObject()
{
    if (Localisation < lmPoint || Localisation > lmPolygon)
        return nullptr;
    // This is the cursor of the kind's list, which can differ from the box text when that text
    // names no object; callers that need the named object use NamedWorkObject.
    return Codec().SemWorks[Localisation].Item;
}

void TFormSemDialog::cbObjChange()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.cbObjChange(Sender: TObject);");
    TSemCodec& codec = Codec();
    // When the box names no object, the cursor stays where it was, so ShowWorkObject shows the
    // kind's current object.
    codec.ClearFields();
    if (RSemWork* named = NamedWorkObject()) {
        // The named object becomes the kind's current one.
        TSemWorks& works = codec.SemWorks[Localisation];
        works.GoFirstItemWhere([&](const RSemWork& w) { return &w == named; });
    }
    ShowWorkObject();
}

void TFormSemDialog::ShowWorkObject()
{
    TSemCodec& codec = Codec();
    const RSemWork* work = CurrentWorkObject();
    QStringList lines;
    if (work) {
        // Split loads the work object's standard semantics into the codec's fields, which
        // STDdecode and ShowCode then read.
        codec.Split(work->Semantics);
        QString text;
        codec.STDdecode(text);
        mStdDecode->setPlainText(text.toLower());
        const QString box = cbObj->currentText();
        // Each entry is checked against the work object named in the box.
        auto valueText = [&](int kind, int code) {
            return codec.CheckWrkProp(kind, code, box) ? codec.ValueName(kind, code) : OutOfRange;
        };
        const QString sep = QStringLiteral(" : ");
        // Lines are listed as materials, then states, then extended entries. The edit and delete
        // buttons map a line back to group 0, 1 or 2 through SemListPlace.
        for (const auto& m : work->MList)
            lines << SemExtToStr(seM, true) + sep + valueText(seM, m->Code);
        for (const auto& s : work->SList)
            lines << SemExtToStr(seS, true) + sep + valueText(seS, s->Code);
        for (const auto& e : work->EList) {
            QString line = SemExtToStr(e->Kind, true);
            const QString value = valueText(e->Kind, e->ListIndex);
            // An extended entry whose value name is empty shows only its kind.
            if (!value.isEmpty())
                line += QStringLiteral(",  ") + value;
            lines << line;
        }
    } else {
        mStdDecode->clear();
    }
    lbWorkSemSv2->clear();
    lbWorkSemSv2->addItems(lines);
    // Edit and delete need at least one entry line.
    for (QToolButton* b : {sbEditItem02, sbDelItem02, sbDelAll02})
        b->setEnabled(!lines.isEmpty());
    EnableWorkButtons();
    ShowCode();
}

// ---- Allowed entries ----

void TFormSemDialog::sbEditItem02Click()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbEditItem02Click(Sender: TObject);");
    // Only the first selected line is used.
    const int line = TextListBoxFirstSelected(lbWorkSemSv2);
    if (line < 0) {
        SayNoSemEntryChosen(false);
        return;
    }
    RSemWork* work = CurrentWorkObject();
    // Without a current work object, a default-constructed place goes to the switch.
    const TSemListPlace place = work ? SemListPlace(*work, line) : TSemListPlace{};
    switch (place.Group) {
    case 0:
        // GoItem puts the list's cursor on the entry, because Pserv04 with change true writes into
        // the Item under the cursor; the entry's code is passed so the selection dialog opens on
        // it.
        work->MList.GoItem(place.Index);
        Pserv04(seM, true, work->MList.Item->Code);
        break;
    case 1:
        work->SList.GoItem(place.Index);
        Pserv04(seS, true, work->SList.Item->Code);
        break;
    case 2:
        work->EList.GoItem(place.Index);
        Pserv04(work->EList.Item->Kind, true, work->EList.Item->ListIndex);
        break;
    default:
        // A group other than 0 to 2 means the line did not map to an entry.
        SemIndexingFault();
        break;
    }
    ShowWorkObject();
}

void TFormSemDialog::sbDelItem02Click()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbDelItem02Click(Sender: TObject);");
    const int line = TextListBoxFirstSelected(lbWorkSemSv2);
    if (line < 0) {
        SayNoSemEntryChosen(true);
        return;
    }
    RSemWork* work = CurrentWorkObject();
    const TSemListPlace place = work ? SemListPlace(*work, line) : TSemListPlace{};
    switch (place.Group) {
    case 0:
        work->MList.GoItem(place.Index);
        // DeleteItem removes the entry under the cursor that GoItem has just set.
        work->MList.DeleteItem();
        break;
    case 1:
        work->SList.GoItem(place.Index);
        work->SList.DeleteItem();
        break;
    case 2:
        work->EList.GoItem(place.Index);
        work->EList.DeleteItem();
        break;
    default:
        SemIndexingFault();
        // After an indexing fault the list is refreshed, but the save button is left as it was.
        ShowWorkObject();
        return;
    }
    ShowWorkObject();
    sbSaveWrkObj->setEnabled(true);
}

void TFormSemDialog::sbDelAll02Click()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbDelAll02Click(Sender: TObject);");
    if (RSemWork* work = CurrentWorkObject()) {
        // All three groups are emptied, while the work object itself, its name and its standard
        // semantics stay.
        work->MList.DeleteAll();
        work->SList.DeleteAll();
        work->EList.DeleteAll();
    }
    ShowWorkObject();
    sbSaveWrkObj->setEnabled(true);
}

void TFormSemDialog::Pserv04(TSemExt se, bool change, int code)
{
    TTrailGuard guard(Module,
                      "procedure TFormSemDialog.Pserv04(se:TSemExt; Tpmode:integer; code:integer);",
                      TrailArg("se", int(se)), TrailArg("change", change), TrailArg("code", code));
    RSemWork* work = CurrentWorkObject();
    if (!work)
        return;
    TSemCodec& codec = Codec();
    QStringList& values = codec.SL[se];
    const QString title = (change ? QStringLiteral("Изменить свойство: ")
                                  : QStringLiteral("Добавить свойство: ")) +
                          SemExtToStr(se, true);
    int index = change ? code : 0;
    int added = 0;
    // The work file keeps a material in three digits, a state or a list index in two: a
    // line past that would make an entry no save could write.
    const int highest = se == seM ? 999 : 99;
    const auto storable = [&] {
        if (index <= highest)
            return true;
        ShowMsgDialog(QStringLiteral("Свойство рабочей семантики вне диапазона!"),
                      QStringLiteral("Строка ") + QString::number(index) +
                          QStringLiteral(" списка значений не может быть свойством объекта "
                                         "рабочей семантики: допустимы строки 0-") +
                          QString::number(highest));
        return false;
    };

    // Here index 0, the reserved empty line, is refused, and so is newly typed text (added 1).
    if (se == seM || se == seS) {
        // A new text typed and confirmed joins the value list (added 1); only a line of
        // the list gives an entry.
        if (SelStrDialog(values, index, added, title,
                         QStringLiteral("Выберете значение из списка:")) != mrOk ||
            added != 0 || index <= 0 || !storable())
            return;
        if (se == seM) {
            if (!change)
                work->MList.AddItem();
            // With change true, Item is the entry set by sbEditItem02Click; otherwise it is the
            // entry just added.
            work->MList.Item->Code = static_cast<std::int16_t>(index);
        } else {
            if (!change)
                work->SList.AddItem();
            // After storable the index is at most 99, so it fits in std::int8_t.
            work->SList.Item->Code = static_cast<std::int8_t>(index);
        }
    } else if (values.size() < 2) {
        if (change) {
            ShowMsgDialog(QStringLiteral("В выбранном свойстве отсутствуют варианты значений"),
                          QStringLiteral("Выбранное свойство не содержит вариантов значений; его "
                                         "можно только удалить"));
            return;
        }
        work->EList.AddItem();
        work->EList.Item->Kind = se;
        work->EList.Item->ListIndex = 0;
    } else {
        if (SelStrDialog(values, index, added, title,
                         QStringLiteral("Если необходимо, выберете значение дополнительного "
                                        "свойства из списка; если дополнительные свойства не "
                                        "нужны, оставьте поле пустым ")) != mrOk ||
            added != 0 || index < 0 || !storable())
            return;
        if (!change)
            work->EList.AddItem();
        work->EList.Item->Kind = se;
        work->EList.Item->ListIndex = static_cast<std::int8_t>(index);
    }
    // Every path that reaches this point has changed the work object in memory, so the save button
    // turns on.
    sbSaveWrkObj->setEnabled(true);
    ShowWorkObject();
}

void TFormSemDialog::sbSaveWrkObjClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbSaveWrkObjClick(Sender: TObject);");
    Codec().SaveWorkBase();
    sbSaveWrkObj->setEnabled(false);
}

void TFormSemDialog::AskSaveWorkBase()
{
    // The save button doubles as the flag for unsaved changes to the work base.
    if (!sbSaveWrkObj->isEnabled())
        return;
    // Only mrOk saves; any other answer leaves the changes in memory only.
    if (ShowMsgDialog(QStringLiteral("Изменения не сохранены!"),
                      QStringLiteral("Если не сохранить изменения на диск, то они будут "
                                     "действовать только в текущем сеансе;\rEnter, Готово - "
                                     "сохранить\rEsc, закрыть - не сохранять")) == mrOk)
        sbSaveWrkObjClick();
}

// ---- Work objects ----

void TFormSemDialog::sbAddWrkObjClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbAddWrkObjClick(Sender: TObject);");
    Codec().ClearFields();
    // Mode 6 tells NameWorkObjectStep to add a new object, and ChangedWork is cleared so that no
    // existing object is overwritten.
    Mode = 6;
    ChangedWork = nullptr;
    Panel1->setText(QStringLiteral("Выбор стандартной семантики для рабочей"));
    PrepareStandard(QString());
    HoldPages();
    ComboBoxObject->setFocus();
}

void TFormSemDialog::sbEdtWrkObjClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbEdtWrkObjClick(Sender: TObject);");
    RSemWork* work = NamedWorkObject();
    if (!work) {
        ShowMsgDialog(QStringLiteral("Не выбран объект!"),
                      QStringLiteral("Чтобы изменить свойства объекта, необходимо его выбрать"));
        return;
    }
    // Mode 7 with ChangedWork set makes the naming step overwrite this object; the selection
    // starts from its current semantics.
    Mode = 7;
    ChangedWork = work;
    Panel1->setText(QStringLiteral("Выбор стандартной семантики для рабочей"));
    PrepareStandard(work->Semantics);
    HoldPages();
    ComboBoxObject->setFocus();
}

void TFormSemDialog::sbDelWrkObjClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbDelWrkObjClick(Sender: TObject);");
    if (RSemWork* work = NamedWorkObject()) {
        if (ShowQDialogDefaultNo(QStringLiteral("Подтверждение"),
                                 QStringLiteral("Выбранный объект рабочей семантики (") + work->WorkName +
                                     QStringLiteral(") будет удален!\rДа - удалить;\r"
                                                    "Нет, Enter, Esc, закрыть - отмена")) == mrYes) {
            TSemWorks& works = Codec().SemWorks[Localisation];
            // The object is found again by its address before DeleteItem removes the item under
            // the cursor.
            if (works.GoFirstItemWhere([&](const RSemWork& w) { return &w == work; }))
                works.DeleteItem();
        }
    }
    // The box is refilled and the first remaining object is shown, whether or not anything was
    // deleted.
    FillWorkEditorBox();
    sbSaveWrkObj->setEnabled(true);
}

void TFormSemDialog::NameWorkObjectStep()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.NameWorkObject;");
    TSemCodec& codec = Codec();
    QString decoding;
    // Both the decoding and the standard string come from the codec's fields as the standard
    // selection left them.
    codec.STDdecode(decoding);
    QString standard;
    codec.Code(standard, false);
    QString name;
    const bool adding = Mode == 6;
    // Back from the standard selection to the work editor of the localisation, showing
    // shown (or the kind's first work object when it names none).
    const auto backToWorkEditor = [this](const QString& shown) {
        // Mode 2 is the work editor. The kind's button is checked again so the page shows the same
        // localisation.
        Mode = 2;
        Panel1->setText(QStringLiteral("Редактор рабочей семантики"));
        KindButton02(*this, Localisation)->setChecked(true);
        HoldPages();
        FillWorkEditorBox();
        // FillWorkEditorBox has already selected the first object, so the shown name is set
        // afterwards. findText gives -1 for a name that is not present, leaving only the edit
        // text.
        if (!shown.isEmpty()) {
            cbObj->setCurrentIndex(cbObj->findText(shown));
            cbObj->setEditText(shown);
        }
        cbObj->setFocus();
    };
    const int result = NewWrkSemDlg(standard, decoding, name,
                                    adding ? QStringLiteral("Новый объект рабочей семантики")
                                           : QStringLiteral("Изменить объект рабочей семантики"));
    // Mode and ChangedWork stay as they are, so the next naming round still adds or changes the
    // same object.
    if (result == 4) {   // "Выбрать": back to the standard selection, same mode
        ComboBoxObject->setFocus();
        return;
    }
    // When naming was opened for a decoding, a cancel closes the whole dialog with mrCancel
    // instead of returning to the editor.
    if (result != mrOk && NamingForDecode) {
        ChangedWork = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    // A change with no object to change is handled like a cancel.
    if (result != mrOk || (!adding && !ChangedWork)) {
        ChangedWork = nullptr;
        backToWorkEditor(cbObj->currentText());
        return;
    }
    // The user stays on the standard selection to pick an object, and Mode and ChangedWork are
    // kept.
    if (standard.isEmpty()) {
        // A work object without a standard semantics would stand for every empty string.
        ShowMsgDialog(QStringLiteral("Не выбран объект!"),
                      QStringLiteral("Строка стандартной семантики пуста; выберите объект "
                                     "стандартной семантики"));
        ComboBoxObject->setFocus();
        return;
    }
    RSemWork* work = ChangedWork;
    if (adding) {
        TSemWorks& works = codec.SemWorks[Localisation];
        works.AddItem();
        // AddItem puts the cursor on the new object, which is then filled the same way as a
        // changed one.
        work = works.Item;
    }
    work->Semantics = standard;
    work->WorkName = name;
    ChangedWork = nullptr;
    // The editor reopens on the new or changed object, found by its name.
    backToWorkEditor(name);
    sbSaveWrkObj->setEnabled(true);
}
