// The add-sign window: the source sign chosen in the folders of the sign library and
// shown on a sample object, the new name made as the materials and states are chosen.
#include "editors/signs/UnitAddSymbol.h"

#include "editors/signs/SignPreview.h"
#include "editors/signs/SignPropBase.h"
#include "foundation/AppGlobalVar.h"
#include "foundation/ErrorTrail.h"
#include "foundation/ServDialogs.h"
#include "platform/CodePage.h"
#include "semantics/codec/SemServices.h"
#include "semantics/signs/Symbols.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>
#include <memory>

namespace {

// The work name the sample object of each kind carries.
const QString SampleNames[3] = {QStringLiteral("ТОЧ"), QStringLiteral("ЛИН"), QStringLiteral("ПОЛ")};
// The captions Fill shows, indexed by Kind. The order is 0 point, 1 line, 2 area, the same as
// SampleNames and the kinds SignFileKind returns.
const QString KindTexts[3] = {QStringLiteral("тип: Точечный"), QStringLiteral("тип: Линейный"),
                              QStringLiteral("тип: Площадной")};

// The first line of a file of another format may be long; the kind is in the first two
// short lines, so a few kilobytes are enough to read.
constexpr qint64 HeadBytes = 4096;

// Makes a read-only line edit owned by parent, so Qt deletes it with the window. The name becomes
// its object name.
QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

}  // namespace

// Asks the semantic services to decode name in mode lm. The result falls back to name unchanged in
// three cases: there is no services object, decode2 throws an Exception, or the decoded text is
// empty.
QString ReadableSignName(int lm, const QString& name)
{
    TSemServices* services = SemServices();
    if (!services)
        return name;
    QString text;
    try {
        services->decode2(TLmode(lm), name, text);
    } catch (const Exception&) {
        return name;
    }
    return text.isEmpty() ? name : text;
}

// Reads only the first HeadBytes bytes, decodes them from the code page and splits them into
// lines. A missing line compares as an empty string rather than failing. Example: the lines
// "#Условный знак" and "#Линейный" give 1, and a first line "[Углы]" gives 2 whatever the second
// line holds.
int SignFileKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QStringList lines = SplitLines(DecodeCodePage(file.read(HeadBytes)));
    const QString first = lines.value(0);
    const QString second = lines.value(1);
    static const QString current[3] = {QStringLiteral("#Точечный"), QStringLiteral("#Линейный"),
                                       QStringLiteral("#Площадной")};
    static const QString older[3] = {QStringLiteral("[Рисунок]"), QStringLiteral("[Начало линии]"),
                                     QStringLiteral("[Углы]")};
    // The first line decides which table is searched. The current format is recognised by its
    // second line, the older one by the first line itself.
    const bool isCurrent = first == QStringLiteral("#Условный знак");
    for (int kind = 0; kind < 3; ++kind)
        if (isCurrent ? second == current[kind] : first == older[kind])
            return kind;
    return -1;
}

// Both out-parameters are cleared first, so each early return leaves them empty. A kind outside
// 0..2 cancels before any window is made, since Kind indexes the three-entry tables. Construction
// and Fill run inside the try, so an Exception from either ends in a message and mrCancel.
TModalResult AddSymbolDlg(const QString& title, int kind, const QString& code, QString& newFileName,
                          QString& sourceFile, int scale, const QStringList& states,
                          const QStringList& materials)
{
    newFileName.clear();
    sourceFile.clear();
    if (kind < 0 || kind > 2)
        return mrCancel;
    std::unique_ptr<TFormAddSymbol> window;
    try {
        window = std::make_unique<TFormAddSymbol>(kind, scale, DialogOwner());
        window->Fill(title, code, states, materials);
    } catch (const Exception& e) {
        // The preview's plan could not be made (a reference file missing): nothing to show.
        ShowMsgDialog(title, e.Message);
        return mrCancel;
    }
    // The unique_ptr keeps the window alive after ShowModal. This lets the name and source be read
    // from its widgets whatever result it closed with; the window is destroyed on return.
    const TModalResult result = window->ShowModal();
    newFileName = window->edFN->text();
    sourceFile = window->ChosenSource();
    return result;
}

// Places every widget at a fixed spot in a 760 by 500 client area. The folder tree, source list
// and texts stay empty until Fill, which must follow.
TFormAddSymbol::TFormAddSymbol(int kind, int scale, QWidget* parent)
    : TDialogBase(parent), Kind(kind), Scale(scale)
{
    setObjectName(QStringLiteral("FormAddSymbol"));
    SetClientSize(760, 500);

    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    Place(StaticText1, QRect(8, 8, 300, 18));
    Place(new QLabel(QStringLiteral("Описание"), this), QRect(8, 30, 300, 16));
    meSem = new QPlainTextEdit(this);
    meSem->setObjectName(QStringLiteral("meSem"));
    meSem->setReadOnly(true);
    Place(meSem, QRect(8, 48, 300, 68));
    Place(new QLabel(QStringLiteral("Семантика объекта"), this), QRect(8, 122, 300, 16));
    edSem = ReadOnlyEdit(this, "edSem");
    Place(edSem, QRect(8, 140, 300, 22));

    // The two groups of how materials and states bear on the sign.
    const auto group = [this](const QString& caption, int x, QRadioButton*& none, QRadioButton*& notUse,
                              QRadioButton*& use, QListWidget*& list, const char* prefix) {
        auto* box = new QGroupBox(caption, this);
        Place(box, QRect(x, 170, 148, 182));
        const auto radio = [box, prefix](const char* suffix, const QString& text, int y) {
            auto* r = new QRadioButton(text, box);
            r->setObjectName(QString::fromLatin1(prefix) + QString::fromLatin1(suffix));
            r->setGeometry(8, y, 136, 20);
            return r;
        };
        none = radio("None", QStringLiteral("нет"), 20);
        notUse = radio("NotUse", QStringLiteral("Не влияет на знак"), 42);
        use = radio("Use", QStringLiteral("Только следующие:"), 64);
        // Each group starts on "Не влияет на знак", so the first name made in Fill uses the Any
        // rule for both materials and states.
        notUse->setChecked(true);
        list = new QListWidget(box);
        list->setObjectName(QStringLiteral("lb") + QString::fromLatin1(prefix));
        list->setGeometry(8, 88, 132, 86);
        // The lists only display codes. MakeSymbolFileName reads every line of them, so a
        // selection would change nothing.
        list->setSelectionMode(QAbstractItemView::NoSelection);
        // A click on any of the three buttons rebuilds the file name shown in edFN.
        for (QRadioButton* r : {none, notUse, use})
            connect(r, &QRadioButton::clicked, this, &TFormAddSymbol::ShowFileName);
    };
    group(QStringLiteral("Материал"), 8, MNone, MNotUse, MUse, lbM, "M");
    group(QStringLiteral("Состояние"), 160, SNone, SNotUse, SUse, lbS, "S");

    Place(new QLabel(QStringLiteral("Имя файла нового условного знака"), this), QRect(8, 360, 300, 16));
    edFN = ReadOnlyEdit(this, "edFN");
    Place(edFN, QRect(8, 378, 300, 22));
    Place(new QLabel(QStringLiteral("Масштаб условного знака"), this), QRect(8, 408, 300, 16));
    edScale = ReadOnlyEdit(this, "edScale");
    Place(edScale, QRect(8, 426, 100, 22));

    // The source: the folders below "Условные знаки" (no drives here) and the sign files
    // of the kind in the folder chosen.
    auto* source = new QGroupBox(QStringLiteral("Исходный условный знак"), this);
    Place(source, QRect(316, 8, 436, 236));
    // Each tree item carries the full path of its folder in Qt::UserRole, which FolderChosen reads
    // back.
    DirectoryListBox1 = new QTreeWidget(source);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setHeaderHidden(true);
    DirectoryListBox1->setGeometry(8, 20, 420, 96);
    ListBox1 = new QListWidget(source);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(8, 122, 420, 106);
    // Changing the current folder refills the source list. Changing the selection in that list
    // loads the chosen sign into the preview.
    connect(DirectoryListBox1, &QTreeWidget::currentItemChanged, this, &TFormAddSymbol::FolderChosen);
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFormAddSymbol::SourceChosen);

    auto* chosen = new QGroupBox(QStringLiteral("выбранный знак"), this);
    Place(chosen, QRect(316, 250, 436, 210));
    // The preview is made for this kind and scale and prepared at once. Any Exception raised here
    // is caught in AddSymbolDlg.
    Preview = new TSignPreview(poAddSign, scale, chosen, kind);
    Preview->setGeometry(8, 20, 420, 152);
    Preview->TrackBar1->setGeometry(8, 178, 420, 24);
    Preview->Prepare();

    BitBtn1 = new QPushButton(QStringLiteral("Готово"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    Place(BitBtn1, QRect(672, 468, 80, 25));
    // A click goes through Done, which checks the choice before closing with mrOk.
    connect(BitBtn1, &QPushButton::clicked, this, &TFormAddSymbol::Done);
    // The button takes Enter itself while it holds the focus.
    BitBtn1->installEventFilter(this);
}

// Code must be set before ShowFileName, which builds the name from it. Semantics appends "М" and
// each material followed by ";", then "С" and each state the same way, each part only when its
// list is non-empty. Example: code "ПОЗ/Ф010;К010;" with materials {"010"} and no states gives
// "ПОЗ/Ф010;К010;М010;".
void TFormAddSymbol::Fill(const QString& title, const QString& code, const QStringList& states,
                          const QStringList& materials)
{
    setWindowTitle(title);
    Code = code;
    StaticText1->setText(KindTexts[Kind]);
    Semantics = code;
    if (!materials.isEmpty()) {
        Semantics += u'М';
        for (const QString& m : materials) {
            Semantics += m + u';';
            lbM->addItem(m);
        }
    }
    if (!states.isEmpty()) {
        Semantics += u'С';
        for (const QString& s : states) {
            Semantics += s + u';';
            lbS->addItem(s);
        }
    }
    meSem->setPlainText(ReadableSignName(Kind, Semantics));
    edSem->setText(Semantics);
    // With an empty list "Только следующие:" is disabled. MakeSymbolFileName reads it as "нет"
    // should it still be checked.
    MUse->setEnabled(!materials.isEmpty());
    SUse->setEnabled(!states.isEmpty());
    ShowFileName();

    DirectoryListBox1->clear();
    const QString root = ProgramFolderPath(QStringLiteral("Условные знаки"));
    auto* top = new QTreeWidgetItem(DirectoryListBox1, {QStringLiteral("Условные знаки")});
    top->setData(0, Qt::UserRole, root);
    AddFolders(top, root);
    DirectoryListBox1->expandAll();
    // Making top current emits currentItemChanged, which runs FolderChosen and lists the sign
    // files lying directly in the root folder.
    DirectoryListBox1->setCurrentItem(top);
    edScale->setText(QString::number(Scale));
}

// depth counts parent and its ancestors, so the top item gives 1. Trace: the root call adds level
// 2, and recursion continues until the call made for a level-5 item returns. The tree therefore
// holds the top item and at most four folder levels under it, each sorted by name ignoring case.
void TFormAddSymbol::AddFolders(QTreeWidgetItem* parent, const QString& folder)
{
    // The library is a scale and a kind deep; a folder linked into itself stops here.
    int depth = 0;
    for (QTreeWidgetItem* p = parent; p; p = p->parent())
        ++depth;
    if (depth > 4)
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        auto* item = new QTreeWidgetItem(parent, {entry.fileName()});
        item->setData(0, Qt::UserRole, entry.filePath());
        AddFolders(item, entry.filePath());
    }
}

// Maps each group's buttons to a rule. "Не влияет на знак" gives Any, a checked and enabled
// "Только следующие:" gives Only, and anything else, "нет" included, gives None. Every line of lbM
// and lbS is passed whatever the rule.
QString TFormAddSymbol::MakeSymbolFileName()
{
    // "Только следующие:" counts only while enabled; otherwise the group reads as "нет".
    const auto rule = [](QRadioButton* notUse, QRadioButton* use) {
        if (notUse->isChecked())
            return TSignPartRule::Any;
        if (use->isChecked() && use->isEnabled())
            return TSignPartRule::Only;
        return TSignPartRule::None;
    };
    const auto lines = [](QListWidget* list) {
        QStringList codes;
        for (int i = 0; i < list->count(); ++i)
            codes << list->item(i)->text();
        return codes;
    };
    // Refusal is emptied before each build so a reason from an earlier choice does not linger for
    // Done to show.
    Refusal.clear();
    return MakeSignFileName(Code, rule(MNotUse, MUse), lines(lbM), rule(SNotUse, SUse), lines(lbS), &Refusal);
}

void TFormAddSymbol::ShowFileName() { edFN->setText(MakeSymbolFileName()); }

// With no current item, nothing is done.
void TFormAddSymbol::FolderChosen()
{
    if (QTreeWidgetItem* item = DirectoryListBox1->currentItem())
        SetFolder(item->data(0, Qt::UserRole).toString());
}

// Row i of ListBox1 is the file FFileNames[i]. Both are cleared together, and each accepted file
// is appended to both. Only files ending in ".wri" (any case) whose first lines give this window's
// Kind are listed. The shown text is the file name without its four-character extension, passed
// through ReadableSignName.
void TFormAddSymbol::SetFolder(const QString& folder)
{
    FFolder = folder;
    // Blocks itemSelectionChanged while the list and FFileNames are out of step, so SourceChosen
    // cannot run on half-built rows.
    const QSignalBlocker blocker(ListBox1);
    ListBox1->clear();
    FFileNames.clear();
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        if (!name.endsWith(QStringLiteral(".wri"), Qt::CaseInsensitive) || SignFileKind(entry.filePath()) != Kind)
            continue;
        auto* line = new QListWidgetItem(ReadableSignName(Kind, name.chopped(4)), ListBox1);
        line->setToolTip(name);   // two files may read alike
        FFileNames << entry.filePath();
    }
}

// Returns the file of the lowest selected row. value gives an empty string for an index past
// FFileNames.
QString TFormAddSymbol::ChosenSource() const
{
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->isSelected())
            return FFileNames.value(i);
    return QString();
}

// Every sign of this kind is deleted from the preview map's symbols before loading, so the sample
// object named SampleNames[Kind] can draw only with the newly chosen sign. A load failure is
// reported with the file name and message separated by a carriage return, and drawing still goes
// on.
void TFormAddSymbol::SourceChosen()
{
    const QString file = ChosenSource();
    if (file.isEmpty())
        return;
    TSymbols& symbols = *Preview->Map->Symbols;
    symbols.WithList(TLmode(Kind), [](auto& list) { list.DeleteAll(); });
    try {
        symbols.LoadSymbol(file, SampleNames[Kind], TLmode(Kind));
    } catch (const Exception& e) {
        ShowMsgDialog(QStringLiteral("Ошибка в условном знаке"), file + QChar(13) + e.Message);
    }
    // The sample draws with whatever loaded: the sign, or nothing.
    Preview->Draw(dmFitRender);
    // For a point sign only, the last map view's minimum X and Y are set and the map is redrawn.
    // Its display scale is then taken from the preview's slider and zoomed to.
    if (Kind == 0) {
        TGeoMap& map = *Preview->Map;
        if (map.MapViews.GoLastItem()) {   // the current view
            map.MapViews.Item->ViewXMin = 24;
            map.MapViews.Item->ViewYMin = 21;
        }
        Preview->Draw(dmRefresh);
        map.DisplayScale = Preview->TrackBar1->value();
        Preview->Draw(dmZoom);
    }
}

// The same tests Done makes, without messages.
bool TFormAddSymbol::Ready() const
{
    const QString source = ChosenSource();
    return !source.isEmpty() && QFileInfo::exists(source) && !edFN->text().isEmpty();
}

// Ends the window only for a plain Return or Enter while Ready is false. reject closes it as
// cancelled, and true tells the caller the key was used. When Ready, the key goes on to normal
// handling.
bool TFormAddSymbol::EnterEndsEmpty(QEvent* e)
{
    // This window may be one step of the question asked for each object without a sign
    // in an export or an open, and a user who answers every window there with Enter must
    // come out of it: "Файл не выбран!" led back here for ever. A click on «Готово» still
    // says what is missing.
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // Masking the keypad flag lets keypad Enter count as plain, while Shift, Ctrl or Alt with
    // Enter falls through.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || Ready())
        return false;
    reject();
    return true;
}

// Keys reaching the dialog itself go through the same test first.
void TFormAddSymbol::keyPressEvent(QKeyEvent* e)
{
    if (!EnterEndsEmpty(e))
        TDialogBase::keyPressEvent(e);
}

// The filter is installed on BitBtn1 in the constructor, so a key press aimed at the focused
// button is seen here before the button handles it. Returning true stops the key there.
bool TFormAddSymbol::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == BitBtn1 && EnterEndsEmpty(e))
        return true;
    return TDialogBase::eventFilter(watched, e);
}

// The source is checked before the name, so a missing file is reported even when the name was also
// refused. Only when both pass is the result set to mrOk.
void TFormAddSymbol::Done()
{
    const QString source = ChosenSource();
    if (source.isEmpty() || !QFileInfo::exists(source)) {
        ShowMsgDialog(QStringLiteral("Файл не выбран!"),
                      QStringLiteral("для объекта ") + Semantics + QStringLiteral("не выбран файл условного знака"));
        return;
    }
    if (edFN->text().isEmpty()) {
        ShowMsgDialog(windowTitle(), Refusal);
        return;
    }
    SetModalResult(mrOk);
}
