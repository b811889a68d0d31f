// The sign library of one map scale: the point, line and area signs read from the
// scale's sign folder, the scale's text styles, the list of objects for which no sign
// is looked for again, the factors that turn sign millimetres into ground metres and
// dots, and the options that decide whether the user is asked about a missing sign.
// Sign files: SymbolsFile.cpp; loading and choosing signs: Symbols.cpp; text styles,
// logical fonts and text frames: SymbolsText.cpp.
#pragma once

#include "foundation/GeoDataObjectsSigns.h"
#include "semantics/codec/SemCodec.h"
#include "semantics/signs/SignRenderer.h"
#include "semantics/signs/SymbolsFont.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct RGLine;
struct RGPoint;
struct RGPolygon;
struct RGText;
class TRenderWorkers;

// The parts of a sign name or a semantics string that choose a sign: the object code
// and the Ф, К, Н, С and М items, each kept with its letter in the order written.
struct TFindedProps {
    QString ObjCode;
    QStringList F;
    QStringList K;
    QStringList N;
    QStringList S;
    QStringList M;
    bool AnyMaterial = false;   // a candidate holding the item "М" alone
    bool AnyState = false;      // a candidate holding the item "С" alone
};

class TSymbols : public TSignRenderer {
public:
    // Every list empty, options 0, factors 0; nothing is read. Texts are measured with
    // Qt's font metrics until SetMeasurer says otherwise.
    TSymbols();
    ~TSymbols();
    TSymbols(const TSymbols&) = delete;
    TSymbols& operator=(const TSymbols&) = delete;

    // ---- Scale ----

    std::int32_t GetScale() const { return Scale; }
    // Stores scale; with scale > 0 (and dpi > 0) also the six factors.
    void SetScale(int scale, Extended dpi);
    // The ground metres per dot alone (the sign editors' zoom).
    void SetScaleFactor(Extended value) { MetresPerDot = value; }

    // ---- Sign files (SymbolsFile.cpp) ----

    // Appends a new sign to the list of kind lm (cursor on it), named workname, and reads
    // filename into it. A missing file is said in the message window and adds nothing; a
    // file whose first lines are not a sign of kind lm adds nothing, silently. A file in
    // the older headerless format is rewritten in the current one through SaveSymbol,
    // which asks first. A value that does not convert throws, the new sign removed again.
    // True when the sign was added.
    bool LoadSymbol(const QString& filename, const QString& workname, TLmode lm);
    // Writes the current sign of kind lm to filename in the current format. An existing
    // file is overwritten only after the question, where Enter cancels; the user may
    // change the name or cancel.
    // True when written; false when cancelled or there is no current sign. Throws when the
    // file cannot be written (nothing is then changed on disk) or a text cannot be stored.
    bool SaveSymbol(const QString& filename, TLmode lm);
    // The current sign of kind lm in the current format, as the lines SaveSymbol writes.
    QStringList SymbolLines(TLmode lm) const;

    // ---- The library (Symbols.cpp) ----

    // Loads the library of a scale: writes the missing-sign list to the folder of the
    // scale loaded before, reads every sign file of the three kind folders (sorted by name,
    // letter case ignored), then each kind's fall-back "неопределенный", the text styles
    // and the scale's missing-sign list. A file that fails to read, or is no sign of its
    // folder's kind, is skipped and named in LoadErrors and in one message window at the
    // end (not again while the next loads find the same errors); the load itself never
    // throws for it.
    void LoadSymbols(std::int32_t scale);
    // Chooses the sign for an object with semantics name and kind lm and leaves it the
    // current item of the kind's list. No match: the fall-back (the kind's last sign),
    // after, with AskUnknownSymbol on, the synonyms (consulted once, not again for the
    // synonym's own name) and the question; the add-sign window receives the short key
    // and the material and state codes without their letter, each followed by CR LF.
    // True when a sign is current; false only when the kind has no sign at all.
    bool SelectSymbol(const QString& name, TLmode lm);
    // True when a sign of kind lm has exactly this name; the cursor is left on it.
    bool FindSymbol(const QString& Symname, TLmode lm);

    // The parts of a sign name or semantics string (the character after the object code
    // is skipped, so "/" and "-" alike).
    static void SplitName(const QString& name, TFindedProps& parts);
    // The short key, under which the missing-sign list notes and looks up an object and
    // which the add-sign window receives: object code, "/" and every Ф, К and Н item
    // followed by ";".
    static QString ShortKey(const TFindedProps& parts);
    // Writes UnknownSymbols, one a line, to "неизвестные знаки.wri" in the sign folder of
    // scale, which is created when missing. Throws when it cannot be written.
    void WriteUnknownSymbols(int scale);

    // ---- Text styles and fonts (SymbolsText.cpp) ----

    // Reads "Шрифты/<scale>/Стили.wri" below the program folder when it exists; the list
    // is replaced only when the whole file was read. Throws for a value that does not
    // convert.
    void LoadTextStyles(int scale);
    // The first style named exactly Name, cursor on it; false when none.
    bool FindStyle(const QString& Name);
    // The first style named exactly Name, or null; moves no cursor, so that drawing texts
    // leaves the style list as the windows left it.
    const TGeoTextStyle* StyleNamed(const QString& Name) const;
    bool FindStyle(const QString& Name, QString& Comment, std::int32_t& Color, Extended& Size,
                   QString& FontName, std::uint8_t& FontStyle);
    // A text's style resolved: its own style, or the named one (the last style of the list
    // when none has the name). Sizes in dots: own sizes times DotsPerMM, named sizes times
    // DotsPerMM rounded. SelectTextStyleOver keeps millimetres and does not round.
    void SelectTextStyle(const RSemText& SemText, TUserStyle& Style) const;
    void SelectTextStyle2(const RVpText& VpText, TUserStyle& Style) const;
    void SelectTextStyle3(const RGText& Text, TUserStyle& Style) const;
    void SelectTextStyleOver(const RVpText& VpText, TUserStyle& Style) const;
    void DefLogFont(TLogFont& lf) const;
    void UserStyleToLF(const TUserStyle& US, TLogFont& LF) const;
    void GeoAngleToLF(TGeoAngle an, TLogFont& lf) const;
    // Measures txt set in LogFont into its frame in plan metres from the anchor Point
    // (corner 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left). autoinvert 1 turns
    // a text reading downwards (175..355 degrees) upright, 2 one of 0..180 degrees, 0
    // never; a turned text gets orientation + 1800 and its anchor becomes corner 0 of the
    // turned frame. Point moves by half the extra height of a turned font.
    void GetTextRect2(TTextMeasurer& Canv, const QString& txt, TLogFont& LogFont,
                      std::uint8_t autoinvert, TGeoPoint& Point, TGeoRect& Rect) const;

    // ---- Rendering ----
    // The library renders through the renderer it is (TSignRenderer: RenderPoint,
    // RenderLine, RenderPolygon and their state), on the drawing's thread; see
    // ParallelRender.h for rendering on several.

    // Texts of the library's own renderer are measured with measurer; the workers of a
    // parallel rendering get twins of it.
    void SetMeasurer(std::unique_ptr<TTextMeasurer> measurer);

    // The signs the renderers will draw the object with, found as RenderPoint, RenderLine
    // and RenderPolygon find them, in the same order (the object's own, then those of its
    // node points, inner points and inner lines, and a line's over-lines), with the same
    // questions to the user, names noted and cursors left, and put into resolved. Throws
    // what the sign selection throws, with the trail.
    void ResolveSigns(RGPoint& point, TResolvedSigns& resolved);
    void ResolveSigns(RGLine& line, TResolvedSigns& resolved);
    void ResolveSigns(RGPolygon& polygon, TResolvedSigns& resolved);

    // What a rendering reads besides its objects, as one number: the sign and style files
    // as loaded (their lines, in the order read), the signs added since, the scale and its
    // factors, the upright tolerance, the measurers set, the decimal separator and the
    // classifier's value lists (materials, states and the lists of the extended items,
    // which captions name their codes by). The same number for the same of all these,
    // whenever loaded; a rendering keeps it in its object's fingerprint
    // (RenderingsOnHand.h), and a screen drawing renders anew what was rendered with
    // another (PictureOnHand.h). Asked on the drawing's thread before a rendering on
    // several threads starts, it may be asked on the workers too: the classifier does
    // not change while they run.
    std::uint64_t RenderContext() const;

    // The threads of the parallel rendering's workers, each with a renderer of its own:
    // made at the first parallel rendering, kept with the library (their measurers keep
    // their widths), ended with it or with a new measurer. ParallelRender.cpp.
    TRenderWorkers& Workers();

    // ---- State ----

    TFindedProps ObjectProps;        // the parts of the object being chosen for

    // Factors, all 0 until the first SetScale with a positive scale.
    Extended MapMMPerMetre = 0;      // 1000 / scale
    Extended MetresPerMapMM = 0;     // scale / 1000
    Extended DotsPerMM = 0;          // dpi / 25.4
    Extended MMPerDot = 0;
    Extended DotsPerMetre = 0;
    Extended MetresPerDot = 0;

    TVpGPoints VpGPoints;
    TVpGLines VpGLines;
    TVpGPolygons VpGPolygons;
    TGeoTextStyles TextStyles;

    // Keys of objects for which no sign is looked for again, in the order found, one a
    // line of "неизвестные знаки.wri".
    QStringList UnknownSymbols;

    std::uint8_t AskUnknownWorkSem = 0;
    std::uint8_t AskUnknownSymbol = 0;
    std::uint8_t UseSynonyms = 0;
    Extended UprightTolerance = 5.0;   // degrees

    // What the last LoadSymbols could not read or write: one line per file, with the reason.
    QStringList LoadErrors;

    // The sign folder of a scale and its kind folders, found without regard to case.
    static QString SignFolder(int scale);
    static QString KindFolder(int scale, TLmode lm);

    // f applied to the sign list of kind lm (points for anything but line and polygon).
    template <class F>
    decltype(auto) WithList(TLmode lm, F&& f)
    {
        if (lm == lmLine)
            return f(VpGLines);
        if (lm == lmPolygon)
            return f(VpGPolygons);
        return f(VpGPoints);
    }

private:
    friend class TSignRenderer;   // resolves through ResolveSign
    // The sign an object is drawn with: the one its SignName names, or, with no name yet,
    // the one its semantics selects, whose name it then keeps. Null, with SignName "#",
    // when there is none; the kind's list is left on the sign found.
    template <class RObject, class TSignList>
    auto ResolveSign(RObject& object, TLmode lm, TSignList& signs) -> decltype(signs.Item)
    {
        if (object.SignName == u'#')
            return nullptr;
        if (object.SignName.isEmpty()) {
            if (SelectSymbol(object.Semantics, lm) && signs.Item) {
                object.SignName = signs.Item->Code;
                return signs.Item;
            }
        } else if (FindSymbol(object.SignName, lm)) {
            return signs.Item;
        }
        object.SignName = QStringLiteral("#");
        return nullptr;
    }

    // One sign of a kind as the index saw it: its record, a copy of its name and the
    // parts of its name.
    struct TIndexedSign {
        const void* Record = nullptr;
        QString Code;
        TFindedProps Parts;
    };
    // What SelectSymbol and FindSymbol search, per kind: the signs by object code in list
    // order, and the first sign of each name. A look-up, found or not, checks the count,
    // the sign under the list's cursor and the entries it uses; the index is built again
    // when one of them shows a sign added, removed, replaced or renamed. A sign list
    // changed from outside must therefore leave its cursor on the sign it changed (as
    // AddItem, InsertItem and editing through Item do) or its count changed.
    struct TKindIndex {
        std::vector<TIndexedSign> Signs;
        QHash<QString, std::vector<int>> ByObjCode;
        QHash<QString, int> ByName;
    };

    int SignCount(TLmode lm) const;
    bool GoSign(TLmode lm, int index);
    bool GoLastSign(TLmode lm);
    bool DeleteCurrentSign(TLmode lm);
    TKindIndex& Index(TLmode lm, bool rebuild = false);
    bool IndexHolds(TLmode lm, int i);
    bool SelectSymbolAt(const QString& name, TLmode lm, int depth);
    bool AddMissingSign(TLmode lm, const TFindedProps& parts);
    void ReadUnknownSymbols(int scale);

    bool ReadSymbolFile(const QString& filename, const QStringList& lines, TLmode lm,
                        bool& newStyle);
    bool WriteSymbolFile(const QString& filename, TLmode lm);
    void AddUnknown(const QString& key);
    void ResolveStyle(const std::unique_ptr<TUserStyle>& own, const QString& styleName,
                      TUserStyle& Style, bool inDots, bool roundNamed) const;

    // Folds what was read from a file (or added otherwise) into Loaded.
    void NoteLoaded(const QString& name, int kind, const QStringList& lines);

    QStringList ShownLoadErrors;   // the errors last said in the message window
    // What the library was loaded from since LoadSymbols began, and the measurers set:
    // the library's part of RenderContext.
    std::uint64_t Loaded = 0;
    int Scale = 0;
    int LoadedScale = 0;   // the scale whose library (and missing-sign list) was loaded
    // The keys of UnknownSymbols for the look-up, and the list as it was when they were
    // taken: a change of the list from outside makes it a list of its own, and the keys
    // are taken again.
    bool IsUnknown(const QString& key);
    QSet<QString> UnknownSet;
    QStringList UnknownSetSource;
    std::array<TKindIndex, 3> Indexes;
    std::unique_ptr<TRenderWorkers> RenderWorkers;

    // The classifier's part of RenderContext: the print of its value lists, taken again
    // whenever another classifier is in force or one of its lists is not the one kept
    // here. The copies kept share the lists' data, so any change from outside gives the
    // changed list data of its own, and a look costs a comparison per list.
    std::uint64_t ClassifierPrint() const;
    mutable bool ClassifierSeenTaken = false;
    mutable const void* ClassifierSeenFrom = nullptr;   // link, not owned: the classifier
    mutable std::array<QStringList, SemExtCount> ClassifierSeen;
    mutable std::uint64_t ClassifierSeenPrint = 0;
};

inline Extended TSignRenderer::SignMetresPerMM() const { return Library.GetScale() / 1000.0L; }
