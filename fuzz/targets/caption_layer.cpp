// The caption layer's file "Слои/слой надписей.wri", read with the layer rules by every
// plan engine as it is made and again by the rules' window: the input replaces it.
#include "FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartRun();
    FuzzWriteFile(FuzzProgramFolder() + QStringLiteral("Слои/слой надписей.wri"), data, size);
    try {
        TFuzzPlan plan = FuzzNewPlan(false);
        plan.Map->LoadDefLayerForObjects();
    } catch (const std::exception&) {
    }
    return 0;
}
