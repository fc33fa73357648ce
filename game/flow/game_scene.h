#pragma once
/// `GameScene`: the game's only scene ("Game" in the package's Scenes/ bundle): the scene-level
/// services with their editor-set references (`GameCtr` with the runner's template and the
/// loading overlay, `GameCamera` on the main camera, `UIController` with its two canvases,
/// `SDKCtr` with `AdsSDK` and `AttributionSDK`), the light and the backdrop.
///
/// It is read the way an engine reads the scene it ships with: through a package reader of its
/// own, in the mode the game controller will use (the package folder on a desktop, the packed
/// bundles on the phone build), which is dropped again once the scene is in the world. The
/// controller's start-up then creates and initialises "DefaultPackage" itself, and the scene's
/// references (the runner's template) stay with the objects that hold them.

#include <string>

class GameScene {
public:
    /// The scene's location in the package.
    static constexpr const char* kLocation = "Game";

    /// Reads the scene and instantiates its roots into the current world (the controller starts
    /// in the next frame). False, after an error line, when the package or the scene does not load.
    static bool Load();
};
