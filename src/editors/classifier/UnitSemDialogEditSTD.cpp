// The standard classifier editor page: the standard objects with their three-letter codes
// and names, and each object's Ф, К and Н properties with three-digit codes. Edits change
// the codec's classifier at once; "ФКН.wri" is written by the save button and by OK.
#include "editors/classifier/UnitSemDialog.h"

#include "controls/TextListBox.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Module name passed to each TTrailGuard below; it is the same on the other pages of this dialog.
const char* const Module = "UnitSemDialog";

// These masks are handed to InpStr2Dialog for the code field. ObjectPasses and PropertyPasses
// still check the length, so a code shorter than three characters is rejected even if the mask
// lets it through.
const QString ObjectMask = QStringLiteral(">lll;0;*");
const QString PropertyMask = QStringLiteral(">999;0;*");
// This text is appended to the object dialog's own prompt, so the add and the change dialogs end
// with the same rule.
const QString ObjectPrompt =
    QStringLiteral("; код должен состоять из 3-х алфавитных символов");
const QString PropertyPrompt = QStringLiteral(
    "Введите код свойства и описание свойства; код должен состоять из 3-х цифровых символов");
// This message is shown for a duplicate object code and also for a duplicate property code.
const QString ObjectExists = QStringLiteral("Объект уже существует!");

// "(  7) описание": the code right-aligned in three places.
QString PropertyLine(const RSemFKN& p)
{
    // The field width 3 pads with spaces on the left: code 7 with caption "дом" gives "(  7) дом",
    // and code 123 gives "(123) дом". PropertyOfLine relies on the caption starting at position 6.
    return QStringLiteral("(%1) %2").arg(int(p.Code), 3).arg(p.Caption);
}

// The property of group whose description is that of the list line, or null.
RSemFKN* PropertyOfLine(TSemFKNs& group, const QString& line)
{
    // The "(", the three code places, the ")" and the space take positions 0-5. The property is
    // found by caption, not by code, so if two properties of a group share a caption, the first
    // one is returned.
    const QString caption = line.mid(6);   // after "(%3d) "
    if (!group.GoFirstItemWhere([&](const RSemFKN& p) { return p.Caption == caption; }))
        return nullptr;
    // GoFirstItemWhere leaves the group's cursor on the match, and Item is that match.
    return group.Item;
}

// Checks of an object's code and name; each failure says so. self is the object changed,
// whose own code may stay; null when adding.
bool ObjectPasses(TSemCodec& codec, const QString& code, const QString& name,
                  const RSemStandart* self)
{
    // The checks do not stop at the first failure: a short code with an empty name shows two
    // messages before false is returned.
    bool ok = true;
    // Stored codes are upper-cased on add and change, so the typed code is upper-cased before
    // comparing; "abc" clashes with a stored "ABC".
    const QString upper = code.toUpper();
    for (const auto& s : codec.SemStandarts)
        if (s.get() != self && s->ObjCode == upper) {
            ShowMsgDialog(ObjectExists, QString());
            ok = false;
            break;
        }
    if (code.size() < 3) {
        ShowMsgDialog(QStringLiteral("Код объекта должен состоять из 3-х символов!"), QString());
        ok = false;
    }
    if (name.isEmpty()) {
        ShowMsgDialog(QStringLiteral("Описание объекта не заполнено!"), QString());
        ok = false;
    }
    return ok;
}

// Checks of a property's code and description within its group; self is the property
// changed, null when adding.
bool PropertyPasses(const TSemFKNs& group, const QString& code, const QString& caption,
                    const RSemFKN* self)
{
    bool ok = true;
    // The duplicate test runs only on a full three-character code. toInt turns "007" into 7, which
    // is then compared with the stored numeric Code.
    if (code.size() == 3) {
        const int number = code.toInt();
        for (const auto& p : group)
            if (p.get() != self && p->Code == number) {
                ShowMsgDialog(ObjectExists, QString());
                ok = false;
                break;
            }
    }
    if (code.size() < 3) {
        ShowMsgDialog(QStringLiteral("Код свойства должен состоять из 3-х символов!"), QString());
        ok = false;
    }
    if (caption.isEmpty()) {
        ShowMsgDialog(QStringLiteral("Описание свойства не заполнено!"), QString());
        ok = false;
    }
    return ok;
}

// The group of a property list: its letter and the object's list.
struct TStdGroup {
    // Letter appears in dialog titles and messages; List is the object's group that the property
    // list shows.
    QString Letter;
    TSemFKNs* List = nullptr;
};

// Any list other than the Ф and К lists is taken as the Н list.
TStdGroup GroupOf(const TFormSemDialog& form, const TTextListBox* list, RSemStandart& object)
{
    if (list == form.lbEdtStdF)
        return {QStringLiteral("Ф"), &object.FList};
    if (list == form.lbEdtStdK)
        return {QStringLiteral("К"), &object.KList};
    return {QStringLiteral("Н"), &object.NList};
}

// The first selected line of the list, or -1.
int FirstSelected(const TTextListBox* list)
{
    // The row order decides which selected line is first, not the order in which lines were
    // selected.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return i;
    return -1;
}

}  // namespace

void TFormSemDialog::ConnectEditorPages()
{
    // Filling marks programmatic filling of the box; only edits made outside it rebuild the
    // property lists.
    connect(cbEdtStdObj, &QComboBox::editTextChanged, this, [this] {
        if (!Filling)
            cbEdtStdObjChange();
    });
    // A click in one property list clears the selection of the other two.
    for (TTextListBox* list : {lbEdtStdF, lbEdtStdK, lbEdtStdN})
        connect(list, &QListWidget::itemPressed, this, [this, list] {
            // Only one property list keeps a selection, so the selected line that edit and delete
            // read belongs to the focused list.
            for (TTextListBox* other : {lbEdtStdF, lbEdtStdK, lbEdtStdN})
                if (other != list)
                    other->clearSelection();
        });
    // Each button's clicked signal calls its paired member directly; the work and extended pages
    // connect their own signals in the two calls below.
    const std::pair<QToolButton*, void (TFormSemDialog::*)()> buttons[] = {
        {sbAddObjStd, &TFormSemDialog::sbAddObjStdClick},
        {sbEditStdObj, &TFormSemDialog::sbEditStdObjClick},
        {sbDelStdObj, &TFormSemDialog::sbDelStdObjClick},
        {sbAddSemStd, &TFormSemDialog::sbAddSemStdClick},
        {sbEdtSemStd, &TFormSemDialog::sbEdtSemStdClick},
        {sbDelSemStd, &TFormSemDialog::sbDelSemStdClick},
        {sbSaveSTD, &TFormSemDialog::sbSaveSTDClick},
        {sbAddWrkObj, &TFormSemDialog::sbAddWrkObjClick},
        {sbEdtWrkObj, &TFormSemDialog::sbEdtWrkObjClick},
        {sbDelWrkObj, &TFormSemDialog::sbDelWrkObjClick},
        {sbEditItem02, &TFormSemDialog::sbEditItem02Click},
        {sbDelItem02, &TFormSemDialog::sbDelItem02Click},
        {sbDelAll02, &TFormSemDialog::sbDelAll02Click},
        {sbSaveWrkObj, &TFormSemDialog::sbSaveWrkObjClick},
    };
    for (const auto& [button, step] : buttons)
        connect(button, &QToolButton::clicked, this, step);
    ConnectWorkEditor();
    ConnectExtendedPage();
}

// ---- Entry and the object box ----

void TFormSemDialog::PrepareStandardEditor()
{
    // The page starts with no object named, so all three property lists are empty and nothing is
    // pending to save.
    SetEditorObject(QString());
    sbSaveSTD->setEnabled(false);
}

// Moves the SemStandarts cursor to the first object whose name matches the box text, ignoring
// case. Callers then read SemStandarts.Item, so this must run right before that read. It returns
// false when the box is empty or nothing matches.
bool TFormSemDialog::EditorObject()
{
    const QString name = cbEdtStdObj->currentText();
    if (name.isEmpty())
        return false;
    return Codec().SemStandarts.GoFirstItemWhere([&](const RSemStandart& s) {
        return s.ObjName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

void TFormSemDialog::SetEditorObject(const QString& name)
{
    // Refilling the items picks up objects that were added, renamed or deleted.
    FillStandardObjects(cbEdtStdObj);
    {
        // Signals are blocked while the box is set, so the lists are built only once, by the
        // explicit call below. findText gives -1 for a name that is not in the list, which leaves
        // no item chosen but keeps the text shown.
        const QSignalBlocker blocker(cbEdtStdObj);
        cbEdtStdObj->setCurrentIndex(cbEdtStdObj->findText(name));
        cbEdtStdObj->setEditText(name);
    }
    cbEdtStdObjChange();
}

void TFormSemDialog::cbEdtStdObjChange()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.cbEdtStdObjChange(Sender: TObject);");
    // The lists are cleared first, so a box that names no object leaves all three lists empty.
    for (TTextListBox* list : {lbEdtStdF, lbEdtStdK, lbEdtStdN})
        list->clear();
    if (!EditorObject())
        return;
    // EditorObject has just set the cursor to the named object.
    const RSemStandart& object = *Codec().SemStandarts.Item;
    const std::pair<const TSemFKNs*, TTextListBox*> groups[] = {
        {&object.FList, lbEdtStdF}, {&object.KList, lbEdtStdK}, {&object.NList, lbEdtStdN}};
    for (const auto& [group, list] : groups) {
        QStringList lines;
        for (const auto& p : *group)
            lines << PropertyLine(*p);
        list->addItems(lines);
    }
}

TTextListBox* TFormSemDialog::FocusedStdList() const
{
    // The property buttons act on the list that holds the focus; when the focus is elsewhere they
    // show a message and do nothing.
    QWidget* focused = focusWidget();
    for (TTextListBox* list : {lbEdtStdF, lbEdtStdK, lbEdtStdN})
        if (focused == list)
            return list;
    return nullptr;
}

// ---- Objects ----

void TFormSemDialog::sbAddObjStdClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbAddObjStdClick(Sender: TObject);");
    TSemCodec& codec = Codec();
    QString code;
    QString name;
    // The dialog reopens with the values just typed until they pass or the user cancels, so a
    // failing entry can be corrected instead of retyped.
    for (;;) {
        if (InpStr2Dialog(code, name, QStringLiteral("Новый объект стандартной семантики"),
                          QStringLiteral("Введите код нового объекта стандартной семантики и "
                                         "описание объекта") + ObjectPrompt,
                          ObjectMask) != mrOk)
            return;
        if (ObjectPasses(codec, code, name, nullptr))
            break;
    }
    // AddItem leaves the cursor on the new object, which the next two lines fill.
    codec.SemStandarts.AddItem();
    // Only the first three characters of the code are kept. The name is upper-cased too, and
    // SetEditorObject gets the upper-cased name so the box finds the new entry.
    codec.SemStandarts.Item->ObjCode = code.left(3).toUpper();
    codec.SemStandarts.Item->ObjName = name.toUpper();
    SetEditorObject(name.toUpper());
    sbSaveSTD->setEnabled(true);
}

// The same checks as for a new object: a code of fewer letters or one that another object
// has would make an object no semantics string can reach, hiding the other.
void TFormSemDialog::sbEditStdObjClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbEditStdObjClick(Sender: TObject);");
    if (!EditorObject())
        return;
    TSemCodec& codec = Codec();
    RSemStandart* object = codec.SemStandarts.Item;
    QString code = object->ObjCode;
    QString name = object->ObjName;
    // The dialog opens with the current code and name. Passing the object itself as self lets its
    // own code through the duplicate check.
    for (;;) {
        if (InpStr2Dialog(code, name, QStringLiteral("Изменение объекта стандартной семантики"),
                          QStringLiteral("Введите код объекта стандартной семантики и описание "
                                         "объекта") + ObjectPrompt,
                          ObjectMask) != mrOk)
            return;
        if (ObjectPasses(codec, code, name, object))
            break;
    }
    // Here the name is kept as typed, whereas a new object's name is upper-cased.
    object->ObjCode = code.toUpper();
    object->ObjName = name;
    SetEditorObject(name);
    sbSaveSTD->setEnabled(true);
}

void TFormSemDialog::sbDelStdObjClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbDelStdObjClick(Sender: TObject);");
    if (!EditorObject())
        return;
    TSemCodec& codec = Codec();
    RSemStandart* object = codec.SemStandarts.Item;
    // The default answer is No, so pressing Enter cancels.
    if (ShowQDialogDefaultNo(QStringLiteral("Объект будет удален!"),
                             QStringLiteral("Из классификатора стандартной семантики будет удален "
                                            "выделенный объект.\r Для продолжения- Да\r"
                                            "Для отмены- Нет,Enter,Esc,Закрыть окно")) == mrYes) {
        // The question may have moved the cursor (a decoding between): find it again.
        if (codec.SemStandarts.GoFirstItemWhere([&](const RSemStandart& s) { return &s == object; }))
            codec.SemStandarts.DeleteItem();
    }
    // The box is cleared whether or not the object was removed.
    SetEditorObject(QString());
    sbSaveSTD->setEnabled(true);
}

// ---- Properties ----

void TFormSemDialog::sbAddSemStdClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbAddSemStdClick(Sender: TObject);");
    // The focused list decides the group: Ф, К or Н.
    TTextListBox* list = FocusedStdList();
    if (!list) {
        ShowMsgDialog(QStringLiteral("Список свойств не выбран!"),
                      QStringLiteral("Прежде чем добавлять свойство, выберете соответствующий "
                                     "список (Ф,К,Н)"));
        return;
    }
    if (!EditorObject())
        return;   // no object named: nothing to add to
    RSemStandart* object = Codec().SemStandarts.Item;
    const TStdGroup group = GroupOf(*this, list, *object);
    QString code;
    QString caption;
    for (;;) {
        if (InpStr2Dialog(code, caption,
                          QStringLiteral("Новое свойство ") + group.Letter +
                              QStringLiteral(" объекта стандартной семантики"),
                          PropertyPrompt, PropertyMask) != mrOk)
            return;
        if (PropertyPasses(*group.List, code, caption, nullptr))
            break;
    }
    group.List->AddItem();
    group.List->Item->Code = static_cast<std::int16_t>(code.toInt());
    group.List->Item->Caption = caption;
    sbSaveSTD->setEnabled(true);
    // The lists are rebuilt to show the new line. Focus then returns to the list, so the next
    // button press still finds it through FocusedStdList.
    SetEditorObject(object->ObjName);
    list->setFocus();
}

void TFormSemDialog::sbEdtSemStdClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbEdtSemStdClick(Sender: TObject);");
    TTextListBox* list = FocusedStdList();
    if (!list) {
        ShowMsgDialog(QStringLiteral("Свойство не выбрано!"),
                      QStringLiteral("Прежде чем изменять свойство его нужно выбрать"));
        return;
    }
    // Only the first selected line is changed, even when several lines are selected.
    const int row = FirstSelected(list);
    if (row < 0 || !EditorObject())
        return;
    RSemStandart* object = Codec().SemStandarts.Item;
    const TStdGroup group = GroupOf(*this, list, *object);
    // The line text is mapped back to its property by caption.
    RSemFKN* property = PropertyOfLine(*group.List, list->item(row)->text());
    if (!property)
        return;
    // The code is zero-padded to three digits, so code 7 shows as "007" and passes the
    // three-character check if left unchanged.
    QString code = QStringLiteral("%1").arg(int(property->Code), 3, 10, QLatin1Char('0'));
    QString caption = property->Caption;
    for (;;) {
        if (InpStr2Dialog(code, caption,
                          QStringLiteral("Изменение свойства ") + group.Letter +
                              QStringLiteral(" объекта стандартной семантики"),
                          PropertyPrompt, PropertyMask) != mrOk)
            return;
        // self is the edited property, so keeping its own code does not count as a duplicate.
        if (PropertyPasses(*group.List, code, caption, property))
            break;
    }
    property->Code = static_cast<std::int16_t>(code.toInt());
    property->Caption = caption;
    SetEditorObject(object->ObjName);
    sbSaveSTD->setEnabled(true);
    list->setFocus();
}

void TFormSemDialog::sbDelSemStdClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbDelSemStdClick(Sender: TObject);");
    TTextListBox* list = FocusedStdList();
    if (!list) {
        ShowMsgDialog(QStringLiteral("Список свойств не выбран!"),
                      QStringLiteral("Прежде чем удалять свойство, выберете соответствующий "
                                     "список (Ф,К,Н)"));
        return;
    }
    const int row = FirstSelected(list);
    if (row < 0 || !EditorObject())
        return;
    RSemStandart* object = Codec().SemStandarts.Item;
    const TStdGroup group = GroupOf(*this, list, *object);
    const RSemFKN* property = PropertyOfLine(*group.List, list->item(row)->text());
    if (property &&
        ShowQDialogDefaultNo(QStringLiteral("Свойство будет удалено!"),
                             QStringLiteral("Выбранное свойство ") + group.Letter +
                                 QStringLiteral(" будет удалено.\rДалее - Да;\r"
                                                "Отмена - Нет, Enter, Esc, закрыть окно")) == mrYes) {
        // The confirmation may move the group's cursor, so the property is found again by its
        // address before DeleteItem removes the item under the cursor.
        if (group.List->GoFirstItemWhere([&](const RSemFKN& p) { return &p == property; }))
            group.List->DeleteItem();
    }
    // The lists are rebuilt even when the deletion was declined.
    SetEditorObject(object->ObjName);
    sbSaveSTD->setEnabled(true);
    list->setFocus();
}

void TFormSemDialog::sbSaveSTDClick()
{
    TTrailGuard guard(Module, "procedure TFormSemDialog.sbSaveSTDClick(Sender: TObject);");
    // This writes the whole standard classifier; the button then stays off until the next change.
    Codec().SaveStandartBase();
    sbSaveSTD->setEnabled(false);
}
