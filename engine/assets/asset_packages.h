#pragma once
/// The asset-package system: named packages and the default package.
///
///     AssetPackages::Initialize();
///     ResourcePackage* p = AssetPackages::CreatePackage("DefaultPackage");
///     AssetPackages::SetDefaultPackage(p);
///     auto op = p->InitializeAsync(EditorSimulateModeParameters{});
///     co_await op->Wait();
///
/// Asynchronous operations run in the timing step of the current world (a world system added on
/// first use, before the task scheduler); with no world they run at once. Main thread only.

#include <memory>
#include <string>

#include "engine/assets/resource_package.h"

namespace engine {

class AssetPackages {
public:
    /// Starts the system (idempotent).
    static void Initialize();
    static bool Initialized();
    /// Creates a package; null (with an error line) when one of that name exists.
    static ResourcePackage* CreatePackage(const std::string& name);
    /// The package of that name; null (with an error line) when there is none.
    static ResourcePackage* GetPackage(const std::string& name);
    /// The package of that name, or null (silently).
    static ResourcePackage* TryGetPackage(const std::string& name);
    static bool ContainsPackage(const std::string& name) { return TryGetPackage(name) != nullptr; }
    static void SetDefaultPackage(ResourcePackage* package);
    /// The default package, or null before one is set.
    static ResourcePackage* GetDefaultPackage();
    /// Destroys a package: its handles turn invalid and its cached assets are dropped (assets and
    /// instances taken from it live on; its template objects go).
    static void DestroyPackage(const std::string& name);
    /// Destroys every package and pending operation (shutdown, tests).
    static void Destroy();

    /// Runs the asynchronous operations started before this call (the world system calls it in
    /// every timing step; a loop without a world may call it itself).
    static void Update();
    /// Operations waiting to run.
    static size_t PendingOperations();
};

} // namespace engine
