#include "scene/stages.h"

namespace lumaris::scene {

void DrawStages(TLumarisScene& scene, const StagePass& pass) {
    int index = 0;
    for (const SceneStage& stage : kSceneStages) {
        const int at = index++;
        if (stage.onlyWhen && !(scene.*stage.onlyWhen)) continue;
        if (!pass.DrawsKept() && stage.parts == StageParts::kept) continue;
        if (!pass.DrawsMoving() && stage.parts == StageParts::moving) continue;
        if (pass.Watch()) pass.Watch()->BeforeStage(at);
        (scene.*stage.draw)(pass);
    }
}

}  // namespace lumaris::scene
