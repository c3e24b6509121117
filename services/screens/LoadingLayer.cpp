/*
 * Queues the sheet images and death armatures on the asynchronous loaders and counts their
 * callbacks in one shared counter. The callback that completes the count takes the overlay down
 * and fades to the scene the factory makes. started_ guards the beginning and entered_ the end, so
 * both happen once however often they are asked for.
 */
#include "services/screens/LoadingLayer.h"

#include <cstdio>

#include "platform/scene/Director.h"
#include "platform/async/TextureLoader.h"
#include "platform/scene/Autoreleased.h"
#include "platform/skeleton/ArmatureDataManager.h"
#include "services/screens/GameBattleServices.h"
#include "panels/kit/ProgressLayer.h"
#include "services/screens/SoundEffects.h"

LoadingLayer::LoadingLayer()
    : sheetNames_{"map_1", "store", "ui_3", "ui_1", "ui_2", "ui_action1", "before_up", "after_up", "ui_equip",
                  "achievements_1"},
      sceneFactory_(&GameBattleServices::battleScene) {}

LoadingLayer* LoadingLayer::create() { return vg::autoreleased(new LoadingLayer()); }

void LoadingLayer::LoadResources(vg::RefPtr<ProgressLayer> overlay) {
    // A second start would count every load twice.
    if (started_) return;
    started_ = true;
    progressLayer_ = std::move(overlay);
    SoundEffects::getInstance()->ReloadDieEffect();
    LoadPlistResource();
    LoadExportJsonResource();
}

void LoadingLayer::LoadPlistResource() {
    // Every queued callback holds its own reference, so the layer outlives a page that is replaced
    // while loads are still running.
    vg::RefPtr<LoadingLayer> self(this);
    for (const std::string& name : sheetNames_) {
        vg::TextureLoader::getInstance().addImageAsync(
            name + ".png", [self](vg::Texture2D* texture) { self->plistImageAsyncCallback(texture); });
    }
}

void LoadingLayer::LoadExportJsonResource() {
    vg::RefPtr<LoadingLayer> self(this);
    for (int i = 1; i <= kArmatureCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "die%d.ExportJson", i);
        vg::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(
            name, [self](float progress) { self->exportJsonAsyncCallback(progress); });
    }
}

void LoadingLayer::plistImageAsyncCallback(vg::Texture2D* /*texture*/) { completed(); }

void LoadingLayer::exportJsonAsyncCallback(float /*progress*/) { completed(); }

void LoadingLayer::completed() {
    ++loadedCount_;
    // With ten sheets and eight armatures the 18th completion enters, whichever kind of load it
    // comes from.
    if (loadedCount_ >= getLoadCount() && !entered_) enterGame();
}

void LoadingLayer::enterGame() {
    if (entered_) return;
    // Set before the isRunning() test, so a layer that has left the screen counts as entered too
    // and does not fade later.
    entered_ = true;
    if (progressLayer_) {
        progressLayer_->removeProgressBar();
        progressLayer_.reset();
    }
    // Nothing to enter from a page that has already been replaced.
    if (!isRunning()) return;
    // An empty factory, or one that returns null, leaves the current scene in place.
    if (vg::Scene* next = sceneFactory_ ? sceneFactory_() : nullptr) {
        vg::Director::getInstance().replaceSceneWithFade(next, 0.5f);
    }
}
