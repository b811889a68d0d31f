// The DXF export's template "VIEWPORT.WRI": the input replaces it and the fixture plan
// is exported. A template the export refuses leaves no file behind.
#include "FuzzRun.h"

#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    FuzzWriteFile(FuzzProgramFolder() + QStringLiteral("VIEWPORT.WRI"), data, size);
    static TFuzzPlan plan = FuzzNewPlan(true);
    const QString output = FuzzPlansFolder() + QStringLiteral("fuzz.dxf");
    QFile::remove(output);
    try {
        plan.Map->ExportToDxf(output);
    } catch (const std::exception&) {
        if (QFile::exists(output))
            FuzzFail("a refused template left a DXF file", output);
    }
    return 0;
}
