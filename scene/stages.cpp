/*
 * Walks the stage list in its fixed order, skipping a stage whose scene switch is off or whose
 * parts the pass does not draw.
 */
#include "scene/stages.h"

namespace lumaris::scene {

void DrawStages(TLumarisScene& scene, const StagePass& pass) {
    for (const SceneStage& stage : kSceneStages) {
        if (stage.onlyWhen && !(scene.*stage.onlyWhen)) continue;
        if (!pass.DrawsKept() && stage.parts == StageParts::kept) continue;
        if (!pass.DrawsMoving() && stage.parts == StageParts::moving) continue;
        (scene.*stage.draw)(pass);
    }
}

}  // namespace lumaris::scene
