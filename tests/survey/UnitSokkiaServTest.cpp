// Total-station files: the column cutters on the awkward line lengths, the stations and
// observations of the fixture files against the fields worked by hand beside them, and
// the SDR headers that must be refused rather than misread.
#include "SurveyTestSupport.h"
#include "foundation/ErrorTrail.h"
#include "survey/UnitSokkiaServ.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Fixture(const QString& name)
{
    // The fixture folder comes from the VELMORA_TEST_FIXTURES build macro, joined to "/survey/" at
    // compile time, with the file name appended at run time.
    return QStringLiteral(VELMORA_TEST_FIXTURES "/survey/") + name;
}


TEST(SokkiaCutters, FieldsOfShortAndLongLines)
{
    // The fields sit at 1-based columns 5, 21, 37, 53 and 69 after the four-character record code,
    // padded to 84 characters; the blank inside "ST 1" is expected to be dropped, giving "ST1".
    const QString full = SdrRecord(QStringLiteral("09F1"),
                                   {{5, QStringLiteral("ST 1")},
                                    {21, QStringLiteral("P1")},
                                    {37, QStringLiteral("25.123")},
                                    {53, QStringLiteral("90.1234")},
                                    {69, QStringLiteral("45.5000")}},
                                   84);
    // Each row gives the text every cutter should return; hasCode and code give SdrPointCode's
    // result and its out-argument afterwards, where "unchanged" means the argument was left alone.
    struct Case {
        const char* name;
        QString line;
        QString station, to, distance, vertical, horizontal, instrument;
        bool hasCode;
        QString code;
    } cases[] = {
        {"84 characters: every field, no code", full, "ST1", "P1", "25.123", "90.1234",
         "45.5000", "45.500", false, "unchanged"},
        {"code after two blanks", full + QStringLiteral("  K12"), "ST1", "P1", "25.123",
         "90.1234", "45.5000", "45.500", true, "K12"},
        {"75 characters: reading from 69-75 only", full.left(68) + QStringLiteral("1 34567"),
         "ST1", "P1", "25.123", "90.1234", "134567", "13456", false, "unchanged"},
        {"68 characters: no reading", full.left(68), "ST1", "P1", "25.123", "90.1234", "",
         "", false, "unchanged"},
        {"02TP of 60 characters: no instrument height",
         SdrRecord(QStringLiteral("02TP"), {{5, QStringLiteral("A")}}, 60), "A", "", "", "", "",
         "", false, "unchanged"},
        {"19 characters: nothing", QStringLiteral("09F1ST1"), "", "", "", "", "", "", false,
         "unchanged"},
        {"empty line", QString(), "", "", "", "", "", "", false, "unchanged"},
    };
    // Every cutter is run on every line, so the short and empty lines also check that missing
    // columns give an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SdrStationName(c.line), c.station);
        EXPECT_EQ(SdrTargetHeight(c.line), c.station);
        EXPECT_EQ(SdrToPoint(c.line), c.to);
        EXPECT_EQ(SdrSlopeDistance(c.line), c.distance);
        EXPECT_EQ(SdrVerticalAngle(c.line), c.vertical);
        EXPECT_EQ(SdrHorizontalAngle(c.line), c.horizontal);
        EXPECT_EQ(SdrInstrumentHeight(c.line), c.instrument);
        // The code is seeded before each call so that a false return can be checked to leave the
        // caller's value untouched.
        QString code = QStringLiteral("unchanged");
        EXPECT_EQ(SdrPointCode(c.line, code), c.hasCode);
        EXPECT_EQ(code, c.code);
    }
    // A line of only the two-character code returns it whole; DC1 lines split at the first blank
    // into the code and the rest, and a trailing blank leaves an empty value.
    EXPECT_EQ(SdrRecordCode(QStringLiteral("09")), QStringLiteral("09"));
    EXPECT_EQ(Dc1RecordCode(QStringLiteral("PPD 12 A")), QStringLiteral("PPD"));
    EXPECT_EQ(Dc1Value(QStringLiteral("PPD 12 A")), QStringLiteral("12 A"));
    EXPECT_EQ(Dc1Value(QStringLiteral("RTD ")), QString());
}

// Each fixture against its ".expected" file, worked by hand from the columns.
TEST(SokkiaFiles, FixturesGiveTheFieldsWorkedByHand)
{
    // The fixtures cover both CRLF and LF line endings for SDR, plus one DC1 file.
    struct Case {
        const char* file;
        TTotalStationFormat format;
    } cases[] = {{"two_setups_crlf.sdr", TTotalStationFormat::Sdr},
                 {"no_target_height_lf.sdr", TTotalStationFormat::Sdr},
                 {"points_crlf.dc1", TTotalStationFormat::Dc1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        const TTotalStationFile file = TTotalStationFile::Load(Fixture(name), c.format);
        QFile expectedFile(Fixture(name + QStringLiteral(".expected")));
        // ASSERT ends the whole test, not just this case, if an ".expected" file is missing.
        ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
        QStringList stations, observations;
        // Only lines starting with "station|" or "obs|" are compared; any other line in the
        // ".expected" file is ignored.
        for (const QString& line : QString::fromUtf8(expectedFile.readAll()).split(u'\n')) {
            if (line.startsWith(u"station|"))
                stations << line;
            else if (line.startsWith(u"obs|"))
                observations << line;
        }
        QStringList gotStations, gotObservations;
        // The station index i addresses StationNames, StationPositions, InstrumentHeight and
        // Observations in step, so these are parallel by index.
        for (int i = 0; i < file.StationNames.size(); ++i) {
            // Each station becomes "station|index|name|position|height", the layout the
            // ".expected" files use, so a whole list compares in one check, order and count
            // included.
            gotStations << QStringLiteral("station|%1|%2|%3|%4")
                               .arg(i)
                               .arg(file.StationNames[i])
                               .arg(file.StationPositions[i])
                               .arg(file.InstrumentHeight(i));
            for (const RFieldObservation& o : file.Observations(i))
                gotObservations << QStringList{QStringLiteral("obs"), QString::number(i),
                                               o.Target,
                                               o.SlopeDistance,
                                               o.VerticalAngle,
                                               o.HorizontalAngle,
                                               o.TargetHeight}
                                       .join(u'|');
        }
        EXPECT_EQ(gotStations, stations);
        EXPECT_EQ(gotObservations, observations);
    }
}

TEST(SokkiaFiles, SecondSetupOfAStationReadsItsOwnBlock)
{
    // This fixture holds three setups, the first and third on the same station, so the third must
    // read its own one-line block rather than the first station's.
    const TTotalStationFile file = TTotalStationFile::Load(
        Fixture(QStringLiteral("two_setups_crlf.sdr")), TTotalStationFormat::Sdr);
    ASSERT_EQ(file.StationNames.size(), 3);
    EXPECT_EQ(file.StationNames[0], file.StationNames[2]);
    EXPECT_EQ(file.Block(2).size(), 1);
    // Indices past the last setup or below zero give empty results instead of failing.
    EXPECT_TRUE(file.Block(3).isEmpty());
    EXPECT_TRUE(file.Observations(-1).isEmpty());
    EXPECT_TRUE(file.InstrumentHeight(7).isEmpty());
}

TEST(SokkiaFiles, FileWithoutStationsListsNothing)
{
    // The lines hold no station record, so the lists stay empty and Observations(0) must still
    // answer with nothing.
    const TTotalStationFile file(
        {QStringLiteral("09F1"), QStringLiteral("PPD 1"), QString()}, TTotalStationFormat::Sdr);
    EXPECT_TRUE(file.StationNames.isEmpty());
    EXPECT_TRUE(file.Observations(0).isEmpty());
}

// An unreadable file was sent to the crash reporter; it must give a message instead.
TEST(SokkiaFiles, MissingFileRaisesAClearMessage)
{
    // The temporary directory is new and none.sdr is never created, so Load must meet a missing
    // file; reaching FAIL means it returned normally.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.sdr"));
    try {
        TTotalStationFile::Load(path, TTotalStationFormat::Sdr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message must name the path so the user can see which file could not be read.
        EXPECT_TRUE(e.Message.contains(path)) << e.Message.toStdString();
    }
}

// Headers declaring other layouts or units were read with the SDR33 degree-and-metre
// columns and gave silently wrong coordinates.
TEST(SokkiaFiles, HeadersOfOtherLayoutsOrUnitsAreRefused)
{
    // A 02TP station record padded to 74 characters, added after each header so that a refused
    // header is seen before any station is read.
    const QString station = SdrRecord(QStringLiteral("02TP"), {{5, QStringLiteral("S")}}, 74);
    // The version goes at column 5 and the unit digits at column 41; going by the case names, the
    // first digit chooses the angle unit and the second the distance unit.
    auto header = [](const QString& version, const QString& units) {
        return SdrRecord(QStringLiteral("00NM"), {{5, version}, {41, units}});
    };
    // Going by the cases, column 51 chooses how vertical angles are measured: "1" from the zenith
    // is read, "2" from the horizon is refused.
    auto instrument = [](const QString& vertical) {
        return SdrRecord(QStringLiteral("01KI"), {{5, QStringLiteral(":SET")}, {50, QStringLiteral("3")},
                                                  {51, vertical}});
    };
    const QString sdr33 = QStringLiteral("SDR33 V04-04.02");
    struct Case {
        const char* name;
        QString line;
        // The text the refusal must contain; nullptr means the file must load and list station S.
        const char* declared; // nullptr: read
    } cases[] = {
        {"gon", header(sdr33, QStringLiteral("211111")), "углы не в градусах"},
        {"mil", header(sdr33, QStringLiteral("311111")), "углы не в градусах"},
        {"feet", header(sdr33, QStringLiteral("121111")), "расстояния не в метрах"},
        {"horizon", instrument(QStringLiteral("2")), "от горизонта"},
        {"SDR20", header(QStringLiteral("SDR20 V03-05"), QStringLiteral("111111")), "SDR20"},
        {"degrees and metres", header(sdr33, QStringLiteral("111111")), nullptr},
        {"zenith", instrument(QStringLiteral("1")), nullptr},
        {"header without unit columns", header(sdr33, QString()), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The source name "f.sdr" is passed so that the refusal message can name the file.
            const TTotalStationFile file({c.line, station}, TTotalStationFormat::Sdr,
                                         QStringLiteral("f.sdr"));
            // Reaching this line means no exception, which is correct only for the cases with no
            // declared text.
            EXPECT_EQ(c.declared, nullptr);
            EXPECT_EQ(file.StationNames, QStringList{QStringLiteral("S")});
        } catch (const Exception& e) {
            // An exception where none was expected stops the test and prints the message instead
            // of checking its wording.
            ASSERT_NE(c.declared, nullptr) << e.Message.toStdString();
            EXPECT_TRUE(e.Message.startsWith(
                QStringLiteral("Неподдерживаемый формат файла f.sdr: ")))
                << e.Message.toStdString();
            EXPECT_TRUE(e.Message.contains(QString::fromUtf8(c.declared)))
                << e.Message.toStdString();
        }
    }
    // A DC1 file is not an SDR file: its lines are never taken for SDR headers.
    EXPECT_NO_THROW(TTotalStationFile({header(sdr33, QStringLiteral("2"))},
                                      TTotalStationFormat::Dc1));
}

TEST(SokkiaFiles, NoStationsMessageNamesTheStationRecordsHeld)
{
    // 02KI and 02NM records are padded like stations but are not 02TP, so neither counts as a
    // station.
    const QString keyed = SdrRecord(QStringLiteral("02KI"), {{5, QStringLiteral("S")}}, 74);
    const QString named = SdrRecord(QStringLiteral("02NM"), {{5, QStringLiteral("T")}}, 74);
    struct Case {
        const char* name;
        QStringList lines;
        TTotalStationFormat format;
        QString source;
        const char* message;
    } cases[] = {
        {"other kinds, each once in file order", {keyed, named, keyed}, TTotalStationFormat::Sdr,
         "f.sdr", "В файле f.sdr нет записей станций \"02TP\" (в нем есть записи станций \"02KI\", \"02NM\")"},
        {"no station record at all", {QStringLiteral("02,S,1,2")}, TTotalStationFormat::Sdr, "",
         "В файле нет записей станций \"02TP\""},
        {"DC1", {QStringLiteral("PPD 1"), keyed}, TTotalStationFormat::Dc1, "f.dc1",
         "В файле f.dc1 нет записей станций \"STA\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Finding no station does not throw; the explanation is only given by NoStationsMessage.
        const TTotalStationFile file(c.lines, c.format, c.source);
        EXPECT_TRUE(file.StationNames.isEmpty());
        // Going by the expected texts, each other kind is listed once in the order first met, an
        // empty source leaves out the file name, and DC1 names "STA" without listing SDR kinds.
        EXPECT_EQ(file.NoStationsMessage(), QString::fromUtf8(c.message));
    }
}

} // namespace
