// The list of layer names "Слои/Слои.wri", read by every plan engine as it is made: the
// input replaces it, a plan is made, and layers are added under the first names read,
// as the layer question adds the name chosen. A name the command refuses changes nothing.
#include "FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    FuzzWriteFile(FuzzProgramFolder() + QStringLiteral("Слои/Слои.wri"), data, size);
    try {
        TFuzzPlan plan = FuzzNewPlan(false);
        FuzzCommandKeepsPlanWhenRefused(*plan.Map, QStringLiteral("mcNewPage=<1>"));
        const QStringList names = plan.Map->LayerNames.mid(0, 4);
        for (const QString& name : names)
            FuzzCommandKeepsPlanWhenRefused(*plan.Map, QStringLiteral("mcNewLayer=<0><%1>").arg(name));
    } catch (const std::exception&) {
    }
    return 0;
}
