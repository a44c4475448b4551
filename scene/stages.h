// The scene's drawing stages in their one order, each with the parts it
// draws. The whole frame, the kept picture and the moving parts over it all
// walk this list; a new stage is added here (its file to the build list).
#pragma once

#include "scene/lumaris_scene.h"
#include "scene/stage_pass.h"

namespace lumaris::scene {

enum class StageParts { kept, moving, both };
using SceneSwitch = bool TLumarisScene::*;

struct SceneStage {
    const char* name;
    void (TLumarisScene::*draw)(const StagePass&);
    StageParts parts;
    SceneSwitch onlyWhen;  // a switch of the scene that must be set; nullptr: every frame
};

// The running colour and both random sources are handed on in this order.
inline constexpr SceneStage kSceneStages[] = {
    {"sky", &TLumarisScene::DrawSky, StageParts::both, nullptr},
    {"sun and moon", &TLumarisScene::DrawSunAndMoon, StageParts::both, nullptr},  // the airplane inside
    {"sea", &TLumarisScene::DrawSea, StageParts::both, nullptr},
    {"seagulls", &TLumarisScene::DrawSeagulls, StageParts::moving, &TLumarisScene::GullsOn},
};

// Runs, in order, every stage that has a part the pass draws.
void DrawStages(TLumarisScene& scene, const StagePass& pass);

}  // namespace lumaris::scene
