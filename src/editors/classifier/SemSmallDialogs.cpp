// The classifier's own small windows: the naming of a work object, the synonym added
// for a semantics without a sign, and the choice of materials and states by number.
#include "editors/classifier/SemSmallDialogs.h"

#include "controls/TextListBox.h"
#include "editors/EditorDialogs.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "foundation/TextFiles.h"
#include "semantics/codec/SemDialogs.h"
#include "semantics/codec/SemServices.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The unit name given to every TTrailGuard in this file.
const char* const Module = "UnitSemSmallDialogs";

// An edit that shows its text in upper case, typed or set.
QLineEdit* UpperEdit(QWidget* parent, const char* name)
{
    // Upper-cases the text on every change. The setText call fires textChanged again, but the text
    // is then already upper case, so the handler stops after one round. The cursor is put back
    // because setText moves it to the end. For example, typing "a" after "AB" gives "ABA" with the
    // cursor still at 3.
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
    return edit;
}

QPlainTextEdit* ReadOnlyMemo(QWidget* parent, const char* name)
{
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setReadOnly(true);
    return memo;
}

// With auto-default off, focusing a button does not make it the Enter target. Only a button
// explicitly set as default responds to Enter.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// ---- The name of a work object ----

TFormNewWrkSemDialog::TFormNewWrkSemDialog(const QString& standard, const QString& decoding,
                                           const QString& name, const QString& caption)
    : TDialogBase(DialogOwner())
{
    setObjectName(QStringLiteral("FormNewWrkSemDialog"));
    setWindowTitle(caption);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("расшифровка стандартной семантики"), this));
    Memo1 = ReadOnlyMemo(this, "Memo1");
    // The decoding goes through Split, and its parts are shown one per line.
    Memo1->setPlainText(Split(decoding).join(u'\n'));
    root->addWidget(Memo1, 1);
    root->addWidget(new QLabel(QStringLiteral("Строка стандартной семантики"), this));
    Edit1 = UpperEdit(this, "Edit1");
    // Setting the text runs the upper-case handler, so the standard string and the name start out
    // upper-cased as well.
    Edit1->setText(standard);
    root->addWidget(Edit1);
    root->addWidget(new QLabel(QStringLiteral("Название рабочей семантики"), this));
    Edit2 = UpperEdit(this, "Edit2");
    Edit2->setText(name);
    root->addWidget(Edit2);

    auto* buttons = new QHBoxLayout;
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("Взять название из расшифровки"));
    BitBtn3 = Button(this, "BitBtn3", QStringLiteral("Выбрать"));
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("Готово"));
    BitBtn1->setDefault(true);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    root->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // "Выбрать" closes the window with mrRetry rather than OK. Execute still returns both edits,
    // and the caller decides what a retry leads to.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { SetModalResult(mrRetry); });

    // The key preview: Enter is "Готово" from every control; on an empty name it is Esc.
    // This window may be one step of a question asked for each unknown object of an
    // export or an open, and a user who answers every window there with Enter must
    // come out of it: a message about the missing name would lead back here for ever.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] {
            // A non-empty name goes through BitBtn1Click, which runs the same check as the button.
            if (Edit2->text().isEmpty())
                SetModalResult(mrCancel);
            else
                BitBtn1Click();
        });
    // Esc always cancels, whatever the name.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            [this] { SetModalResult(mrCancel); });
    resize(520, 320);
}

// A window that is not the active one takes no shortcuts: Enter then reaches the control
// that holds the focus, whichever it is (the standard string's field passes it on), and
// would reach the default button, whose message on an empty name leads back here.
void TFormNewWrkSemDialog::keyPressEvent(QKeyEvent* e)
{
    // Enter on an empty name cancels here as well; any other key goes on to the base handling.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && Edit2->text().isEmpty()) {
        SetModalResult(mrCancel);
        return;
    }
    TDialogBase::keyPressEvent(e);
}

void TFormNewWrkSemDialog::BitBtn1Click()
{
    if (!isVisible())
        return;   // answered already, by Enter on an empty name
    // The button insists on a name. The message leaves the window open so the name can be typed.
    if (Edit2->text().isEmpty()) {
        ShowMsgDialog(QStringLiteral("Название рабочей семантики отсутствует!"), QString());
        return;
    }
    SetModalResult(mrOk);
}

void TFormNewWrkSemDialog::BitBtn2Click()
{
    // The memo's text has CR LF between its lines: two blanks where a line ended.
    QString text = Memo1->toPlainText();
    // Line feeds are replaced first, then any remaining carriage return becomes one blank. For
    // example, "A\nB" gives "A  B". The name field then upper-cases the result.
    text.replace(u'\n', QStringLiteral("  "));
    text.replace(u'\r', u' ');
    Edit2->setText(text);
}

TModalResult TFormNewWrkSemDialog::Execute(QString& standard, const QString& decoding,
                                           QString& name, const QString& caption)
{
    TTrailGuard guard(Module,
                      "function NewWrkSemDlg(var STDsem:string; decode:string; var name:string; "
                      "caption:string):integer;",
                      TrailArg("STDsem", standard), TrailArg("decode", decoding),
                      TrailArg("name", name), TrailArg("caption", caption));
    TFormNewWrkSemDialog form(standard, decoding, name, caption);
    form.PlaceScreenCentre();
    const TModalResult result = form.ShowModal();
    // Both edits are returned whatever the window ended with, whether OK, Retry or Cancel.
    standard = form.Edit1->text();
    name = form.Edit2->text();
    return result;
}

// ---- The synonym of a semantics without a sign ----

TFormAddSyn::TFormAddSyn() : TDialogBase(DialogOwner())
{
    setObjectName(QStringLiteral("FormAddSyn"));
    setWindowTitle(QStringLiteral("Добавить синоним"));
    auto* grid = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    auto* label1 = new QLabel(
        QStringLiteral("Описание объекта, для которого не найдено условного знака:"), this);
    label1->setWordWrap(true);
    left->addWidget(label1);
    Memo1 = ReadOnlyMemo(this, "Memo1");
    left->addWidget(Memo1, 2);
    left->addWidget(new QLabel(QStringLiteral("Код объекта, определяющий условный знак"), this));
    Memo2 = ReadOnlyMemo(this, "Memo2");
    left->addWidget(Memo2, 1);
    grid->addLayout(left, 0, 0);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Объекты, для которых есть условные знаки"), this));
    TextListBox1 = new TTextListBox(this);
    TextListBox1->setObjectName(QStringLiteral("TextListBox1"));
    right->addWidget(TextListBox1, 1);
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("OK"));
    BitBtn1->setDefault(true);
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("Cancel"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    grid->addLayout(buttons, 1, 0, 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(680, 400);
}

void TFormAddSyn::BitBtn1Click()
{
    // OK needs a selected line in the right-hand list. Without one, a message explains the choice
    // and the window stays open.
    if (TextListBox1->selectedItems().isEmpty()) {
        ShowMsgDialog(QStringLiteral("Не выбран синоним!"),
                      QStringLiteral("Необходимо выбрать синоним из списка справа и нажать OK "
                                     "либо Cancel для отмены"));
        return;
    }
    SetModalResult(mrOk);
}

bool TFormAddSyn::Execute(TSemCodec& codec, const QString& folder, int lm, QString& name)
{
    TTrailGuard guard(Module,
                      "function AddSynDlg(SC:TSemCodec; path:string; lm:TLmode; var name:string):boolean;",
                      TrailArg("path", folder), TrailArg("lm", lm));
    // Only object kinds from lmPoint to lmPolygon are accepted. Any other value returns false
    // without opening a window.
    if (lm < lmPoint || lm > lmPolygon)
        return false;
    // Saves the codec's current semantics as a string, so Split can restore it after the loop
    // below has reused the codec for each file.
    QString remembered;
    codec.Code(remembered, true);

    TFormAddSyn form;
    QString standard, items, key;
    // Memo1 shows the standard decoding followed by the item decoding. key, the code that
    // determines the sign, goes to Memo2 and is the code later added to the synonym.
    codec.STDdecode(standard);
    codec.Decode(items);
    form.Memo1->setPlainText(standard + items);
    codec.SymbolSemCode(key);
    form.Memo2->setPlainText(key);

    // Every sign file of the folder, by the readable text of its name; decoding the
    // names parses them into the codec, so the semantics is parsed back after.
    TSemServices* services = SemServices();
    // The sign files are matched by *.wri and sorted by name ignoring case. The list lines and
    // SignCodes are filled in this same order, so a line index finds its sign code.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.wri")},
                                                     QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList texts;
    try {
        for (const QString& file : files) {
            // Drops the four-character ".wri" extension: "ABC.wri" gives the semantics string
            // "ABC".
            const QString sem = file.left(file.length() - 4);
            QString text;
            // When the services object holds this very codec, its decode2 produces the text.
            // Otherwise the codec splits the string and decodes it directly.
            if (services && &services->Codec == &codec) {
                services->decode2(lm, sem, text);
            } else {
                QString more;
                codec.Split(sem);
                codec.STDdecode(text);
                codec.Decode(more);
                text += more;
            }
            // The string is split again before reading the sign code, whichever path produced the
            // text.
            codec.Split(sem);
            QString signCode;
            codec.SymbolSemCode(signCode);
            texts << text;
            form.SignCodes << signCode;
        }
    } catch (...) {
        // On any exception the codec gets its remembered semantics back before rethrowing. The
        // normal path restores it in the same way after the loop.
        codec.Split(remembered);
        throw;
    }
    codec.Split(remembered);
    form.TextListBox1->addItems(texts);

    form.PlaceScreenCentre();
    if (form.ShowModal() != mrOk)
        return false;
    // Takes the first selected line, or -1 if there is none.
    int line = -1;
    for (int i = 0; i < form.TextListBox1->count() && line < 0; ++i)
        if (form.TextListBox1->item(i)->isSelected())
            line = i;
    // Rejects a line with no matching sign code.
    if (line < 0 || line >= form.SignCodes.size())
        return false;
    const QString sign = form.SignCodes[line];
    TSynonyms& synonyms = codec.Synonyms[lm];
    // If a synonym entry for the chosen sign already exists, key is appended to its codes.
    // Otherwise a new entry is made whose only code is key. Either way the sign's name is returned
    // through name.
    if (synonyms.GoFirstItemWhere([&](const RSynonym& s) { return s.SignName == sign; })) {
        synonyms.Item->Codes << key;
    } else {
        synonyms.AddItem();
        synonyms.Item->SignName = sign;
        synonyms.Item->Codes = QStringList{key};
    }
    name = sign;
    return true;
}

// ---- Materials and states by number ----

TFormSelectMS::TFormSelectMS() : TDialogBase(DialogOwner())
{
    setObjectName(QStringLiteral("FormSelectMS"));
    setWindowTitle(QStringLiteral("Добавление свойств"));
    auto* grid = new QGridLayout(this);
    auto* note = new QLabel(QStringLiteral("Если вид условного знака зависит от материалов либо от "
                                           "состояния, выберете соответствующие свойства"),
                            this);
    note->setWordWrap(true);
    grid->addWidget(note, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Материал"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Состояние"), this), 1, 1);
    // Pointers to the two members let one loop create both lists with the same multi-select setup.
    TTextListBox** lists[2] = {&TextListBox1, &TextListBox2};
    for (int i = 0; i < 2; ++i) {
        auto* list = new TTextListBox(this);
        list->setObjectName(QStringLiteral("TextListBox%1").arg(i + 1));
        list->SetMultiSelect(true);
        grid->addWidget(list, 2, i);
        *lists[i] = list;
    }
    grid->setRowStretch(2, 1);
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("Готово"));
    BitBtn1->setDefault(true);
    grid->addWidget(BitBtn1, 3, 1, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    resize(480, 380);
}

TModalResult TFormSelectMS::Execute(QStringList& materials, QStringList& states)
{
    TTrailGuard guard(Module, "function SelectMSDlg(var M, S: TStringList):integer;");
    TFormSelectMS form;
    // The lists are filled from the classifier's value-list files for seM (materials) and seS
    // (states).
    form.TextListBox1->addItems(
        ReadTextFileLines(TSemCodec::ClassifierPath(TSemCodec::ValueListFileName(seM)), true));
    form.TextListBox2->addItems(
        ReadTextFileLines(TSemCodec::ClassifierPath(TSemCodec::ValueListFileName(seS)), true));
    const TModalResult result = form.ShowModal();
    auto numbers = [](const TTextListBox* list) {
        QStringList chosen;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                chosen << QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        return chosen;
    };
    materials = numbers(form.TextListBox1);
    states = numbers(form.TextListBox2);
    return result;
}

// ---- Installation ----

void InstallClassifierWindows()
{
    // Puts this file's windows and the two bulk-change windows behind their hooks: AddSynDlg in
    // SemDialogHooks, and four in EditorDialogHooks.
    SemDialogHooks().AddSynDlg = &TFormAddSyn::Execute;
    TEditorDialogHooks& hooks = EditorDialogHooks();
    hooks.NewWrkSemDlg = &TFormNewWrkSemDialog::Execute;
    hooks.SelectMSDlg = &TFormSelectMS::Execute;
    hooks.ChangeSemDlg = &TFormChangeSem::Execute;
    hooks.ChangeHinSemDlg = &TFormChangeHinSemDialog::Execute;
}
