#pragma once

// The battle scene as the retry box sees it.
class ReGetServerDataHost {
public:
    virtual ~ReGetServerDataHost() = default;
    virtual float getUiScale() const = 0;
    // Shows the scene's busy overlay.
    virtual void CreateProgressLayer() = 0;
    // Asks the model to download the saved game again.
    virtual void regetSavedGame() = 0;

protected:
    ReGetServerDataHost() = default;
    ReGetServerDataHost(const ReGetServerDataHost&) = default;
    ReGetServerDataHost& operator=(const ReGetServerDataHost&) = default;
};
