// The SDR and DC1 readers. An SDR file is checked at the door: the fixed columns below
// hold for the SDR33 layout in degrees and metres with zenith angles only, and any other
// declaration would turn silently into wrong coordinates.
#include "survey/UnitSokkiaServ.h"

#include "foundation/ErrorTrail.h"
#include "foundation/TextFiles.h"

namespace {

// Columns first..last (from 1) without their blanks; "" when the line is shorter
// than minLength.
QString Cut(const QString& line, int first, int last, int minLength)
{
    if (line.size() < minLength)
        return QString();
    QString r;
    for (int i = first - 1; i < last && i < line.size(); ++i)
        if (line[i] != u' ')
            r += line[i];
    return r;
}

QString Column(const QString& line, int column)
{
    return column <= line.size() ? QString(line[column - 1]) : QString();
}

// A record code of the given type ("01", "02", ...) with its two-letter kind.
bool IsRecordOfType(const QString& code, QStringView type)
{
    const auto letter = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    return code.size() == 4 && code.startsWith(type) && letter(code[2]) && letter(code[3]);
}

// The instrument record: "01" and its kind ("NM" written by the instrument, "KI" keyed
// in, ...), then in fixed columns the instrument type (5), the EDM description (6-21)
// and serial number (22-27), the theodolite description (28-43) and serial number
// (44-49), the mounting (50), the vertical-angle kind (51: "1" zenith, "2" horizon) and
// from 52 the offsets, numbers aligned to the right. The kind is taken only from a line
// that keeps these columns: a description written shorter than its field moves a serial
// number's digits into 50 and 51, followed by what came after the serial. The empty
// character when the line declares no kind it can be read for.
QChar DeclaredVerticalKind(const QString& line)
{
    const QChar mounting = line.size() >= 51 ? line[49] : QChar();
    if (mounting < u'0' || mounting > u'9' || (line.size() > 51 && line[51] != u' '))
        return QChar();
    const QChar kind = line[50];
    return kind == u'1' || kind == u'2' ? kind : QChar();
}

// What a header declares that the readers cannot take; "" when nothing.
QString UnsupportedDeclaration(const QString& line)
{
    const QString code = SdrRecordCode(line);
    if (code == u"00NM") {
        const QString version = line.mid(4).trimmed();
        if (version.startsWith(u"SDR2"))
            return QStringLiteral("формат %1 (номера точек из четырех знаков, другие колонки)")
                .arg(version.section(u' ', 0, 0));
        const QString angles = Column(line, 41);
        if (!angles.isEmpty() && angles != u"1")
            return QStringLiteral("углы не в градусах (код единиц углов %1)").arg(angles);
        const QString distances = Column(line, 42);
        if (!distances.isEmpty() && distances != u"1")
            return QStringLiteral("расстояния не в метрах (код единиц расстояний %1)")
                .arg(distances);
    } else if (IsRecordOfType(code, u"01") && DeclaredVerticalKind(line) == u'2') {
        return QStringLiteral("вертикальные углы отсчитываются от горизонта");
    }
    return QString();
}

// Instruments end their lines with LF, CR LF, CR CR LF or a lone CR: every run of CRs
// before a line's end goes with it, and a CR left inside a line ends a line there.
QStringList SplitAtCarriageReturns(const QStringList& lines)
{
    QStringList result;
    result.reserve(lines.size());
    for (QString line : lines) {
        while (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.contains(u'\r'))
            result << line;
        else
            result << line.split(u'\r');
    }
    return result;
}

} // namespace

QString SdrRecordCode(const QString& line)
{
    return line.left(4);
}

QString Dc1RecordCode(const QString& line)
{
    return line.left(3);
}

QString Dc1Value(const QString& line)
{
    return line.mid(4);
}

QString SdrStationName(const QString& line)
{
    return Cut(line, 5, 20, 20);
}

QString SdrTargetHeight(const QString& line)
{
    return Cut(line, 5, 20, 20);
}

QString SdrToPoint(const QString& line)
{
    return Cut(line, 21, 36, 36);
}

QString SdrSlopeDistance(const QString& line)
{
    return Cut(line, 37, 52, 52);
}

QString SdrVerticalAngle(const QString& line)
{
    return Cut(line, 53, 68, 68);
}

QString SdrInstrumentHeight(const QString& line)
{
    return Cut(line, 69, 74, 74);
}

QString SdrHorizontalAngle(const QString& line)
{
    return Cut(line, 69, 84, 69);
}

bool SdrPointCode(const QString& line, QString& code)
{
    if (line.size() < 85)
        return false;
    code = Cut(line, 85, int(line.size()), 85);
    return !code.isEmpty();
}

TTotalStationFile TTotalStationFile::Load(const QString& path, TTotalStationFormat format)
{
    return TTotalStationFile(ReadTextFileLines(path), format, path);
}

TTotalStationFile::TTotalStationFile(const QStringList& lines, TTotalStationFormat format,
                                     const QString& source)
    : Format(format), Lines(SplitAtCarriageReturns(lines)), Source(source)
{
    const bool sdr = Format == TTotalStationFormat::Sdr;
    for (int i = 0; i < Lines.size(); ++i) {
        const QString& line = Lines[i];
        if (sdr) {
            const QString declared = UnsupportedDeclaration(line);
            if (!declared.isEmpty())
                throw Exception(QStringLiteral("Неподдерживаемый формат файла%1: %2")
                                    .arg(source.isEmpty() ? QString() : u' ' + source,
                                         declared));
            if (SdrRecordCode(line) == u"02TP") {
                StationNames << SdrStationName(line);
                StationPositions << i;
            }
        } else if (Dc1RecordCode(line) == u"STA") {
            StationNames << Dc1Value(line);
            StationPositions << i;
        }
    }
}

QString TTotalStationFile::NoStationsMessage() const
{
    const bool sdr = Format == TTotalStationFormat::Sdr;
    QString text = QStringLiteral("В файле%1 нет записей станций \"%2\"")
                       .arg(Source.isEmpty() ? QString() : u' ' + Source,
                            sdr ? QStringLiteral("02TP") : QStringLiteral("STA"));
    if (sdr) {
        // Station records of the other kinds ("02KI" keyed in, ...), which these readers
        // do not take, each named once in file order.
        QStringList other;
        for (const QString& line : Lines) {
            const QString code = SdrRecordCode(line);
            if (IsRecordOfType(code, u"02") && code != u"02TP") {
                const QString quoted = u'"' + code + u'"';
                if (!other.contains(quoted))
                    other << quoted;
            }
        }
        if (!other.isEmpty())
            text += QStringLiteral(" (в нем есть записи станций %1)")
                        .arg(other.join(QStringLiteral(", ")));
    }
    return text;
}

QStringList TTotalStationFile::Block(int station) const
{
    if (station < 0 || station >= StationPositions.size())
        return {};
    const int first = StationPositions[station] + 1;
    const int end = station + 1 < StationPositions.size() ? StationPositions[station + 1]
                                                          : int(Lines.size());
    return Lines.mid(first, end - first);
}

QString TTotalStationFile::InstrumentHeight(int station, int* line) const
{
    int found = 0;
    QString height;
    if (station >= 0 && station < StationPositions.size()) {
        const int first = StationPositions[station];
        if (Format == TTotalStationFormat::Sdr) {
            height = SdrInstrumentHeight(Lines[first]);
            found = first + 1;
        } else {
            const QStringList block = Block(station);
            for (int i = 0; i < block.size(); ++i)
                if (Dc1RecordCode(block[i]) == u"INH") {
                    height = Dc1Value(block[i]);
                    found = first + 2 + i;
                }
        }
    }
    if (line)
        *line = found;
    return height;
}

QList<RFieldObservation> TTotalStationFile::Observations(int station) const
{
    if (station < 0 || station >= StationPositions.size())
        return {};
    return Format == TTotalStationFormat::Sdr ? SdrObservations(station)
                                              : Dc1Observations(station);
}

QList<RFieldObservation> TTotalStationFile::SdrObservations(int station) const
{
    const int first = StationPositions[station] + 1;
    const int end = station + 1 < StationPositions.size() ? StationPositions[station + 1]
                                                          : int(Lines.size());
    // The height in force may come from before the station line: searched from the start.
    QString targetHeight = QStringLiteral("0.0");
    int heightLine = 0;
    for (int i = 0; i < first; ++i)
        if (SdrRecordCode(Lines[i]) == u"03NM") {
            targetHeight = SdrTargetHeight(Lines[i]);
            heightLine = i + 1;
        }

    QList<RFieldObservation> result;
    for (int i = first; i < end; ++i) {
        const QString& line = Lines[i];
        const QString code = SdrRecordCode(line);
        if (code == u"03NM") {
            targetHeight = SdrTargetHeight(line);
            heightLine = i + 1;
        } else if (code == u"09F1") {
            RFieldObservation o;
            o.Target = SdrToPoint(line);
            QString pointCode;
            if (SdrPointCode(line, pointCode))
                o.Target += u'/' + pointCode;
            o.SlopeDistance = SdrSlopeDistance(line);
            o.VerticalAngle = SdrVerticalAngle(line);
            o.HorizontalAngle = SdrHorizontalAngle(line);
            o.TargetHeight = targetHeight;
            o.DistanceLine = o.VerticalLine = o.HorizontalLine = i + 1;
            o.HeightLine = heightLine;
            result << o;
        }
    }
    return result;
}

QList<RFieldObservation> TTotalStationFile::Dc1Observations(int station) const
{
    QList<RFieldObservation> result;
    const QStringList block = Block(station);
    for (int i = 0; i < block.size(); ++i) {
        const QString& line = block[i];
        const int lineNumber = StationPositions[station] + 2 + i;
        const QString code = Dc1RecordCode(line);
        if (code == u"PPD") {
            // A point without distance gives way to the next one.
            if (result.isEmpty() || !result.last().SlopeDistance.isEmpty())
                result.append(RFieldObservation());
            result.last() = RFieldObservation();
            result.last().Target = Dc1Value(line);
            continue;
        }
        if (result.isEmpty())
            continue;
        RFieldObservation& o = result.last();
        if (code == u"RTD") {
            o.SlopeDistance = Dc1Value(line);
            o.DistanceLine = lineNumber;
        } else if (code == u"RTV") {
            o.VerticalAngle = Dc1Value(line);
            o.VerticalLine = lineNumber;
        } else if (code == u"RTH") {
            o.HorizontalAngle = Dc1Value(line);
            o.HorizontalLine = lineNumber;
        } else if (code == u"PPH") {
            o.TargetHeight = Dc1Value(line);
            o.HeightLine = lineNumber;
        }
    }
    if (!result.isEmpty() && result.last().SlopeDistance.isEmpty())
        result.removeLast();
    return result;
}
