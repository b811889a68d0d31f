/*
 * Tests the readable texts that the semantics services build from a semantics string, and the
 * plain routines around them. Decode2 and Decode3 start from a marker text, so every expected
 * result also shows that decode2 and decode3 replace the result rather than add to it. Each test
 * swaps in dialog hooks through scoped objects. A TMessageLog records captions and texts and gives
 * a set answer, while TQuestionScript counts the classifier window calls and the table refreshes
 * that follow them. Most tests run on SemFixture; one runs without it to show that the plain
 * routines throw when there is no instance.
 */
#include "SemTestSupport.h"

#include "semantics/codec/SemDialogs.h"

namespace {

// The marker "старое" shows that decode2 writes over the result: an empty semantics must give an
// empty text, not the marker.
QString Decode2(TSemServices& s, TLmode lm, const QString& sem)
{
    QString res = QStringLiteral("старое");
    s.decode2(lm, sem, res);
    return res;
}

// Same as Decode2 for decode3, always decoding as a point: the cases' kind feeds only decode2.
QString Decode3(TSemServices& s, const QString& sem)
{
    QString res = QStringLiteral("старое");
    s.decode3(lmPoint, sem, res);
    return res;
}

}  // namespace

// decode2 joins its parts with "; " and starts with the work name or the standard description.
// decode3 puts the parts side by side with no separator and leaves out the object name. For
// "ПОЛ/ГВ", decode2 gives "Полигон; Высота: " and decode3 gives "Высота".
TEST_F(SemFixture, ReadableTextsAndTheirPunctuation)
{
    struct Case {
        TLmode Lm;
        const char16_t* Sem;
        const char16_t* Decode2;
        const char16_t* Decode3;
    };
    const Case cases[] = {
        {lmPolygon, u"ЗДН/Ф001;К012;Н003;М005;С01;ИВ125.40;ИИСадовая:03",
         u"Здание жилое; Материал : камень; Состояние : хорошее; Отметка: 125.40; Имя;  улица: Садовая",
         u",жилое,капитальное,огнестойкоеМатериал : каменьСостояние : хорошееОтметка: 125.40Имя;  улица: Садовая"},
        // No work name for this kind: the standard description, properties after ",".
        {lmPoint, u"ЗДН/Ф001;К012;Н003;М005", u"Здание,жилое,капитальное,огнестойкое; Материал : камень",
         u",жилое,капитальное,огнестойкоеМатериал : камень"},
        // Unknown properties are named, without a comma before them.
        {lmPoint, u"ЗДН/Ф009;К012;Н777",
         u"ЗданиеНеизвестное свойство Ф 009,капитальноеНеизвестное свойство Н 777",
         u"Неизвестное свойство Ф 009,капитальноеНеизвестное свойство Н 777"},
        {lmLine, u"ХЯЗ/Ф001;М001", u"Неизвестный объект стандартной семантики ХЯЗ; Материал : кирпич",
         u"Неизвестный объект стандартной семантики ХЯЗМатериал : кирпич"},
        // An empty value: ": " after the kind in the full text, nothing in the compact one.
        {lmPolygon, u"ПОЛ/ГВ", u"Полигон; Высота: ", u"Высота"},
        {lmPolygon, u"ПОЛ/ГВ:01", u"Полигон; Высота;  высота над землей: ", u"Высота;  высота над землей"},
        {lmPolygon, u"ПОЛ/ГВ2.5:01;ГС", u"Полигон; Высота;  высота над землей: 2.5; Сечение: ",
         u"Высота;  высота над землей: 2.5Сечение"},
        // Topocodes: every part of the value cut at "." adds the text after its code line.
        {lmPoint, u"ТПК/ИИ1.11", u"Точка по топокоду; Имя;  столб опора линии связи : 1.11", u"Имя: 1.11"},
        {lmPoint, u"ТПК/ИИ9", u"Точка по топокоду; Имя: 9", u"Имя: 9"},
        {lmPoint, u"", u"", u""},
    };
    // A range message from any case lands in this log, and the log must be empty after the loop.
    TMessageLog log;
    TScopedDialogHooks scoped(log.Hooks());
    for (const Case& c : cases) {
        const QString sem = QString::fromUtf16(c.Sem);
        SCOPED_TRACE(sem.toStdString());
        EXPECT_EQ(Decode2(*Services, c.Lm, sem), QString::fromUtf16(c.Decode2));
        EXPECT_EQ(Decode3(*Services, sem), QString::fromUtf16(c.Decode3));
    }
    EXPECT_TRUE(log.Texts.isEmpty());
}

// Out-of-range codes still decode, with the out-of-range words in place of their names. М009 is
// above the material list, and index 07 of ИН is above that list's 0-2. The message for the
// material names an empty work semantics, because "ТОЧ/..." has no work name here.
TEST_F(SemFixture, OutOfRangeCodesReadAsSuchAfterTheirMessage)
{
    TMessageLog log;
    TScopedDialogHooks scoped(log.Hooks());
    EXPECT_EQ(Decode2(*Services, lmPoint, QStringLiteral("ТОЧ/М009;С01;ИН5:07")),
              QStringLiteral("Точка; Материал : Вне диапазона; Состояние : хорошее; Номер;  Вне диапазона: 5"));
    ASSERT_EQ(log.Texts.size(), 2);   // once per item out of range
    EXPECT_EQ(log.Captions[0], QStringLiteral("Свойство рабочей семантики вне диапазона!"));
    EXPECT_TRUE(log.Texts[0].startsWith(QStringLiteral("Код свойства \"Материал\" = 9 объекта рабочей семантики \"\"")));
    EXPECT_TRUE(log.Texts[1].contains(QStringLiteral("(0-2)")));
}

// Guards against reading past a value list: an index that passes the range check of
// an empty list names nothing.
TEST_F(SemFixture, IndexIntoAnEmptyValueListNamesNothing)
{
    // With the ГС list cleared, index 5 passes no name, and the value is printed bare after the
    // kind.
    Codec().SL[seGS].clear();
    EXPECT_EQ(Decode2(*Services, lmPolygon, QStringLiteral("ПОЛ/ГС5")), QStringLiteral("Полигон; Сечение: 5"));
}

TEST_F(SemFixture, CompactTopocodesComeFromTheListedName)
{
    // The line is appended after the loaded ones. The result then starts with this listed name
    // "1.2" and its topocode text, followed by the value "х", rather than taking the topocode from
    // the value.
    Codec().SL[seII].append(QStringLiteral("1.2"));   // line 5
    EXPECT_EQ(Decode3(*Services, QStringLiteral("ТПК/ИИх:05")), QStringLiteral("Имя;  1.2столб дерево : х"));
}

namespace {

// The question about an unknown work semantics and the classifier window behind it.
struct TQuestionScript {
    TMessageLog Log;
    // Counts calls of the classifier window hook.
    int SemDlgCalls = 0;
    // Counts calls of LoadFKNs02, the table refresh.
    int Refreshes = 0;
    // Answers are used one per window call, front first; once the list is empty, every call
    // returns 2.
    QList<int> SemDlgAnswers;
    // Runs inside the window call, to act as the user editing the classifier while it is open.
    std::function<void()> OnSemDlg;

    TDialogHooks Dialogs() { return Log.Hooks(); }
    TSemDialogHooks SemHooks()
    {
        TSemDialogHooks h;
        h.LoadFKNs02 = [this] { ++Refreshes; };
        // The window is always expected in mode 5; the lmode and text arguments are not used.
        h.SemDlg = [this](int smode, int& lmode, QString&) {
            EXPECT_EQ(smode, 5);
            ++SemDlgCalls;
            if (OnSemDlg)
                OnSemDlg();
            return SemDlgAnswers.isEmpty() ? 2 : SemDlgAnswers.takeFirst();
        };
        return h;
    }
};

}  // namespace

TEST_F(SemFixture, DecodeAsksOnlyWhenTheOptionIsOnAndTheObjectIsNotExcluded)
{
    TQuestionScript script;
    // Every question is answered with cancel. As the checks below show, a cancel records the
    // standard semantics as an exclusion for the kind being decoded.
    script.Log.Answer = mrCancel;
    TScopedDialogHooks dialogs(script.Dialogs());
    TScopedSemDialogHooks semDialogs(script.SemHooks());
    const QString sem = QStringLiteral("ЗДН/Ф001;М001");
    QString res;

    Services->decode(lmPoint, sem, res);   // no sign library bound: never asks
    EXPECT_EQ(res, QStringLiteral("Здание,жилое; Материал : кирпич"));
    // A zero flag keeps the question off: no message, and no exclusion added.
    std::uint8_t ask = 0;
    Services->AskUnknownWorkSem = &ask;
    Services->decode(lmPoint, sem, res);
    EXPECT_TRUE(script.Log.Texts.isEmpty());
    EXPECT_TRUE(Codec().SL[TSemCodec::slExcludes].isEmpty());

    // With the flag on, the list at slExcludes covers only points; lines use slExcludes + lmLine.
    ask = 1;
    Codec().SL[TSemCodec::slExcludes] << QStringLiteral("ЗДН/Ф001");
    Services->decode(lmPoint, sem, res);
    EXPECT_TRUE(script.Log.Texts.isEmpty());   // excluded for points
    Services->decode(lmLine, sem, res);        // but asked about for lines
    ASSERT_EQ(script.Log.Texts.size(), 1);
    EXPECT_EQ(script.Log.Captions[0], QStringLiteral("Неизвестный объект рабочей семантики"));
    EXPECT_EQ(script.Log.Texts[0], QStringLiteral("Добавить объект (Здание,жилое) в классификатор?"));
    // The answer does not change the text: it is still the standard one.
    EXPECT_EQ(res, QStringLiteral("Здание,жилое; Материал : кирпич"));
    EXPECT_EQ(Codec().SL[TSemCodec::slExcludes + lmLine], QStringList{QStringLiteral("ЗДН/Ф001")});
    Services->decode(lmLine, sem, res);        // declined once: not asked again
    EXPECT_EQ(script.Log.Texts.size(), 1);
    // A cancelled question never opens the classifier window.
    EXPECT_EQ(script.SemDlgCalls, 0);
    // A known work name never asks.
    Services->decode(lmPolygon, QStringLiteral("ЗДН/Ф002;К013;С05"), res);
    EXPECT_EQ(res, QStringLiteral("Здание нежилое; Состояние : строящееся"));
    EXPECT_EQ(script.Log.Texts.size(), 1);
}

// Guards against a chain of questions without end: the classifier window opens once for
// each question, and whatever it ends with, the decoding (and the export or open that
// asked) goes on.
TEST_F(SemFixture, DecodeOpensTheClassifierOnceAndGoesOn)
{
    TQuestionScript script;
    // An OK answer to the question leads on to the classifier window.
    script.Log.Answer = mrOk;
    bool makeName = false;   // the user makes the work semantics in the window
    // Adds a line work name whose semantics equals the standard form of sem, so a name made in the
    // window is found by the same decode.
    script.OnSemDlg = [&] {
        if (!makeName)
            return;
        TSemWorks& works = Codec().SemWorks[lmLine];
        works.AddItem();
        works.Item->WorkName = QStringLiteral("Забор изгородь");
        works.Item->Semantics = QStringLiteral("ОГР/Ф002;К001");
    };
    TScopedDialogHooks dialogs(script.Dialogs());
    TScopedSemDialogHooks semDialogs(script.SemHooks());
    std::uint8_t ask = 1;
    Services->AskUnknownWorkSem = &ask;
    const QString sem = QStringLiteral("ОГР/Ф002;К001;М003;ГВ1.5:01");
    struct Case {
        const char* name;
        int answer;      // of the classifier window
        bool named;
        int calls;       // windows opened so far
    };
    // The window count rises by exactly one per case, whatever the window returns, including 0 for
    // a window closed without an answer.
    const Case cases[] = {
        {"confirmed without a name", mrOk, false, 1},
        {"cancelled", mrCancel, false, 2},
        {"closed", 0, false, 3},
        {"named", mrOk, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two answers are queued per case, so a second window call would still get an answer; the
        // call count must rise by only one anyway.
        script.SemDlgAnswers = {c.answer, c.answer};
        makeName = c.named;
        QString res;
        Services->decode(lmLine, sem, res);
        EXPECT_EQ(script.SemDlgCalls, c.calls);
        // Each window opening is followed by exactly one table refresh.
        EXPECT_EQ(script.Refreshes, c.calls);
        if (c.named)
            EXPECT_EQ(res, QStringLiteral("Забор изгородь; Материал : дерево; Высота;  высота над землей: 1.5"));
        else   // the standard text
            EXPECT_TRUE(!res.startsWith(QStringLiteral("Забор")) && res.contains(QStringLiteral("Материал : дерево")))
                << res.toStdString();
        // The question is answered OK, so no case adds an exclusion, not even when the window is
        // cancelled or closed.
        EXPECT_TRUE(Codec().SL[TSemCodec::slExcludes + lmLine].isEmpty());
    }
}

TEST_F(SemFixture, PlainRoutinesForTheEngine)
{
    QString sem = QStringLiteral("ЗДН/Ф001;М005;С01;ИВ125.4");
    // SemToSTD keeps only the standard part: the М, С and ИВ items are dropped.
    SemToSTD(sem);
    EXPECT_EQ(sem, QStringLiteral("ЗДН/Ф001"));
    sem.clear();
    // An empty semantics stays empty and does not throw.
    SemToSTD(sem);
    EXPECT_TRUE(sem.isEmpty());

    TArrayFloats h, n;
    // GetH reads the ИВ heights and GetN the ИН numbers; the comma in "101,25" still reads as
    // 101.25.
    GetH(QStringLiteral("ПКТ/ИН12;ИВ101,25"), h);
    GetN(QStringLiteral("ПКТ/ИН12;ИВ101,25"), n);
    EXPECT_EQ(h, TArrayFloats{101.25L});
    EXPECT_EQ(n, TArrayFloats{12.0L});
    GetH(QStringLiteral("ПКТ/ИН12"), h);
    EXPECT_TRUE(h.empty());

    QString shifted;
    // 125.4 + 0.6 gives "126.00", written with two decimals, and the trailing ";" is not written
    // back.
    ShiftHeights(QStringLiteral("ОТА/ИВ125.4;"), shifted, 0.6L);
    EXPECT_EQ(shifted, QStringLiteral("ОТА/ИВ126.00"));

    QString text;
    DecodeSem(lmPoint, QStringLiteral("ОТА/ИВ125.4"), text);
    EXPECT_EQ(text, QStringLiteral("Отметка высоты; Отметка: 125.4"));
    // Guards against the result overwriting the semantics while it is still being read.
    QString same = QStringLiteral("ОТА/ИВ125.4");
    DecodeSem(lmPoint, same, same);
    EXPECT_EQ(same, text);

    struct Case { int Code; const char16_t* Name; };
    // Code 0 names nothing, 1 to 8 name materials, and both 9 and -1 give the out-of-range text.
    const Case materials[] = {{0, u""}, {1, u"кирпич"}, {8, u"железобетон"},
                              {9, u"код вне диапазона"}, {-1, u"код вне диапазона"}};
    for (const Case& c : materials) {
        QString m = QStringLiteral("старое");
        decodeM(c.Code, m);
        EXPECT_EQ(m, QString::fromUtf16(c.Name)) << c.Code;
    }
}

// Without SemFixture no services instance exists, so the plain routine throws.
TEST(SemServices, PlainRoutinesNeedAnInstance)
{
    QString text;
    EXPECT_THROW(DecodeSem(lmPoint, QStringLiteral("ТОЧ"), text), Exception);
}

TEST_F(SemFixture, FailuresLeaveTheTrailOfCodecAndServices)
{
    // Swaps in an empty trail with argument logging on. Both are restored before any ASSERT below
    // could return early, so the globals never leak into other tests.
    auto savedTrail = std::move(ErrorInfo);
    const auto savedArguments = LogArguments;
    ErrorInfo = std::make_unique<QStringList>();
    LogArguments = 1;
    // No dialog hooks: the code question inside checkval is taken as cancelled, so the parse
    // throws.
    TScopedDialogHooks none;
    QString sem = QStringLiteral("ТОЧ/Ф1");
    EXPECT_THROW(SemToSTD(sem), Exception);
    const QStringList trail = *ErrorInfo;
    ErrorInfo = std::move(savedTrail);
    LogArguments = savedArguments;

    // The failed call leaves sem unchanged.
    EXPECT_EQ(sem, QStringLiteral("ТОЧ/Ф1"));
    // The trail runs from the innermost frame outward: the codec module and its checkval come
    // first, then Split, and the services routine with its logged argument comes last.
    ASSERT_GE(trail.size(), 4);
    EXPECT_EQ(trail[0], QStringLiteral("ModuleName: SemCodec"));
    EXPECT_TRUE(trail[1].startsWith(QStringLiteral("procedure TSemCodec.checkval(")));
    EXPECT_EQ(trail.mid(trail.size() - 3),
              (QStringList{QStringLiteral("Module name: UnitSemDialog"),
                           QStringLiteral("procedure SemToSTD(var sem:string);"),
                           QStringLiteral("Argument sem=ТОЧ/Ф1")}));
    EXPECT_TRUE(trail.contains(QStringLiteral("procedure TSemCodec.Split(sem:string);")));
}
