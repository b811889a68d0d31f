// The plan's own file ("FREE VELMORANT"): what its writer, its reader and the plan and
// file commands share, and the seams through which the rest of the engine plugs them in.
// The writer and the reader themselves are members of TGeoMap (WriteDataToFile,
// ReadDataFromFile).
#pragma once

#include "foundation/GeoDataObjects.h"
#include "foundation/GeoTypes.h"
#include "foundation/UserError.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>

class QIODevice;
class TGeoMap;
class TSnapshotBase;
struct TSnapshotText;

// The first line of every plan file.
inline const QString PlanFileHeader = QStringLiteral("FREE VELMORANT");

// The undo snapshot: the whole plan in the native format exactly as DataLines holds it
// (the file's lines, then one empty line), code page 1251, CR LF, streamed into out.
// Raises, with nothing of the plan changed, for a character code page 1251 lacks or a
// write error of out.
void WritePlanSnapshot(TGeoMap& map, QIODevice& out);

// The same snapshot as WritePlanSnapshot writes, made of the records of base (the last
// snapshot written or reopened; may be null) for the objects whose stored fields are
// those their record there was written from, of new text for the others and for the
// plan's, sheets' and layers' own lines. Each record written notes in its object where it
// stands in into (RWrittenRecord), for the snapshot after it. The objects are walked on
// several threads while this one waits; the lists inside them are left on their last
// item, as the writer leaves them. Raises what the writer raises, nothing noted.
TSnapshotText MakeSnapshotText(TGeoMap& map, std::shared_ptr<const TSnapshotBase> base,
                               std::shared_ptr<TSnapshotBase> into);
// For the reader of a snapshot: when the writer writes object's record as exactly the size
// bytes at bytes, which stand at offset of snapshot, notes that in the object (true).
// May run on several threads at once for different objects.
bool NoteRecordRead(RGText& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot);
bool NoteRecordRead(RGPoint& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot);
bool NoteRecordRead(RGLine& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot);
bool NoteRecordRead(RGPolygon& object, const char* bytes, std::uint64_t offset, std::uint64_t size,
                    std::uint32_t snapshot);
// The threads a snapshot is made or read on: the process's cores, at most eight.
std::size_t PlanShareThreads();
// Runs task(i) for every i below count on up to PlanShareThreads() threads, the calling
// thread among them; the first exception a task raises is raised again here once every
// task has ended.
void RunShared(std::size_t count, const std::function<void(std::size_t)>& task);
// The records of a list one thread takes when a snapshot is made or read: records of
// few lines (texts, points) by the thousand, lines and polygons by the hundred. A test
// sets a count of its own to cut small plans into many shares; 0 gives the above back.
int PlanShareRecords(bool small);
void SetPlanShareRecords(int records);
// Whether an open in place of the plan tries the read in shares before the read line by
// line; a test turns it off to compare the two.
void SetPlanReadInShares(bool on);

// Whether the writer writes a and b as the same coordinate line in an object of this
// precision class (a class above 3 writes millimetres): what a closed contour is.
bool SameWrittenPair(TPrecision precision, const TGeoPoint& a, const TGeoPoint& b);

// The refusal of a file's content, told to the user as a plain message: what is wrong
// (a number's own text said in Russian), "сбой в строке N файла "name"", and what to do
// about it. Raised by the native reader and the imports alike.
inline const QString PlanNotReadCaption = QStringLiteral("Файл плана не прочитан");
EUserError BadPlanLine(const QString& message, int lineNo, const QString& fileName);

// Points the plan's handlers of mcNewMap to mcSaveSelected at the plan and file
// commands, its snapshot writer at WritePlanSnapshot and its readers of the kinds "Old"
// and "Fora" at ReadDataFromOldFile and ReadDataFromForaFile.
void InstallPlanFileCommands(TGeoMap& map);

// Lines of the information text. The reader takes a line of the information section
// as information only when it is not empty and does not begin with a structural
// character ("{", "}", "[", "]", "|", "@", "$", "#"); the writer therefore puts the
// escape "~" before every information line that would read otherwise (an empty line,
// a line beginning with a structural character) and before a line that itself begins
// with "~" followed by a structural character, another "~" or nothing. The reader
// removes that one "~" again. Each line read adds itself and a CR to the text; when
// the text ended without a line break (no empty line stands before the section's end
// line), the CR of its last line is taken off again. So every text whose line breaks
// are CRs reads back exactly as it was written.
inline constexpr QChar InfoEscape = u'~';
bool IsPlanStructureChar(QChar c);
bool InfoLineNeedsEscape(QStringView line);
// The information a plain line of the section stands for.
QString UnescapeInfoLine(const QString& line);
