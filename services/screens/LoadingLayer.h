#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/RefPtr.h"
#include "platform/scene/Layer.h"

class ProgressLayer;
namespace vg {
class Scene;
class Texture2D;
}  // namespace vg

// Preloads the battle scene's sheet textures and death armatures, then
// fades to the battle scene. Every load counts as a completion, a failed one
// too, and the battle scene is entered exactly once.
class LoadingLayer : public vg::Layer {
public:
    static constexpr int kArmatureCount = 8;

    static LoadingLayer* create();
    const char* className() const override { return "LoadingLayer"; }

    // The overlay (may be none) stays up until the battle scene is entered.
    void LoadResources(vg::RefPtr<ProgressLayer> overlay);
    void LoadPlistResource();
    void LoadExportJsonResource();
    void plistImageAsyncCallback(vg::Texture2D* texture);
    void exportJsonAsyncCallback(float progress);
    void enterGame();

    const std::vector<std::string>& getSheetNames() const { return sheetNames_; }
    int getLoadedCount() const { return loadedCount_; }
    int getLoadCount() const { return static_cast<int>(sheetNames_.size()) + kArmatureCount; }
    bool hasEntered() const { return entered_; }

    // The scene entered at the end (the battle scene unless replaced).
    using SceneFactory = std::function<vg::Scene*()>;
    void setSceneFactory(SceneFactory factory) { sceneFactory_ = std::move(factory); }

private:
    LoadingLayer();
    void completed();

    std::vector<std::string> sheetNames_;
    int loadedCount_ = 0;
    vg::RefPtr<ProgressLayer> progressLayer_;
    bool started_ = false;
    bool entered_ = false;
    SceneFactory sceneFactory_;
};
