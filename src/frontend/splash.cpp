/*
 * Shows loading progress while the menu scene is fetched. Two chained timers lead from the start
 * to the load request, and from then on each frame copies the request's progress to a bar and a
 * moving marker. The marker's place at start is kept as the origin for its travel.
 */
#include "frontend/splash.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/core/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "engine/ui/UIRect.h"

namespace dl {

void splash::start() {
    engine().time().timeScale = 1.0f;
    if (auto& links = engine().services().links) links->keepScreenAwake(true);
    if (GameObject* m = percentBG.get()) {
        // The starting places are stored so that later frames set origin plus travel and don't add
        // up earlier moves.
        xPosition = m->transform().localPosition().x;
        if (auto* r = m->getComponent<UIRect>()) {
            rectMin_ = r->offsetMin;
            rectMax_ = r->offsetMax;
        }
    }
    invoke("EnableaAds_manager", 0.1f);
}

void splash::EnableaAds_manager() { invoke("LoadMenu", 1.0f); }

void splash::LoadMenu() {
    async = engine().scenes().loadSceneAsync("mainMenu3");
    loadingbar = true;
}

void splash::update() {
    // Nothing moves until LoadMenu has stored a load handle.
    if (!loadingbar || !async) return;
    float p = async->progress;
    // Only the bar is adjusted by barFill: at 0.9 it shows 0.97, while the marker uses the plain
    // progress and has moved 675.
    if (Image* bar = LoadingBar.get()) bar->setFillAmount(barFill(p));
    if (GameObject* m = percentBG.get()) {
        Vec3 pos = m->transform().localPosition();
        m->transform().setLocalPosition(Vec3(xPosition + p * kMarkerTravel, pos.y, pos.z));
        // On screen the marker is laid out by its rect, which travels the same distance.
        if (auto* r = m->getComponent<UIRect>()) {
            // Both offsets move by the same amount, so the marker keeps its size; at 0.5 that is
            // 375.
            r->offsetMin = rectMin_ + Vec2(p * kMarkerTravel, 0.0f);
            r->offsetMax = rectMax_ + Vec2(p * kMarkerTravel, 0.0f);
        }
    }
}

DL_COMPONENT(splash) {
    b.field("LoadingBar", &splash::LoadingBar)
        .field("percentBG", &splash::percentBG)
        .field("xPosition", &splash::xPosition)
        .field("loadingbar", &splash::loadingbar)
        .op("LoadMenu", &splash::LoadMenu)
        .op("EnableaAds_manager", &splash::EnableaAds_manager)
        // The background load's progress, read-only (-1 before one is issued): a handle is not scene data.
        .property<float>(
            "async", [](const splash& c) { return c.async ? c.async->progress : -1.0f; }, [](splash&, const float&) {});
}

} // namespace dl
