/*
 * Loads assets of a package by location and hands them out through handles that hold counted
 * references on a shared cache. A load call makes a handle and queues it or runs it at once; the
 * handle then finds its manifest entry, picks a loader by class and extension, and asks the
 * package state for the asset. That state reads bytes from the source folder or from checked
 * bundles, and serves as resolver when a loader meets references to other assets. Handles and
 * operations see the package state through weak pointers, so it can go away before they do.
 * Initialisation has to succeed before a load can.
 */
#include "engine/assets/resource_package.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_paths.h"
#include "engine/assets/detail/content_files.h"
#include "engine/assets/detail/package_impl.h"
#include "engine/assets/prefab.h"
#include "engine/assets/scene_asset.h"
#include "engine/assets/sub_assets.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fs = std::filesystem;

namespace engine {

// ---------------------------------------------------------------------------------------------
// Operations and handles

WaitUntil AsyncOperationBase::Wait(CancellationToken token) {
    // The predicate keeps a shared pointer to the operation, so it stays alive while awaited even
    // if the caller drops its own pointer. The operation must already be owned by a shared_ptr for
    // shared_from_this to work.
    std::shared_ptr<AsyncOperationBase> self = shared_from_this();
    return WaitUntil([self] { return self->IsDone(); }, std::move(token));
}

void AsyncOperationBase::SetSucceed() {
    status_ = EOperationStatus::Succeed;
    progress_ = 1.0f;
}

void AsyncOperationBase::SetFailed(std::string error) {
    status_ = EOperationStatus::Failed;
    error_ = std::move(error);
    // Progress reaches 1 on failure as well, so a progress display finishes either way; only the
    // status tells the two outcomes apart.
    progress_ = 1.0f;
}

void InitializationOperation::Execute() {
    auto pkg = package_.lock();
    if (!pkg) {
        SetFailed("the package was destroyed");
        return;
    }
    std::string error;
    if (pkg->Initialise(error)) {
        SetSucceed();
    } else {
        // Initialise only fills in the error text; it is logged here, once, and also kept on the
        // operation.
        pkg->Report("initialisation failed: " + error);
        SetFailed(error);
    }
}

// Says only that the handle still counts and its package exists. A handle whose load failed or has
// not run yet is valid too, so callers need the status or the asset as well.
bool HandleBase::IsValid() const {
    return !released_ && !package_.expired();
}

// Gives back one reference for each key in held_, which pairs with the AddRef and Hold calls in
// the Load methods. A second call does nothing, so counts are not lowered twice. Nothing is freed
// here: the cache keeps the asset until UnloadUnusedAssets.
void HandleBase::Release() {
    if (released_) {
        return;
    }
    released_ = true;
    if (auto pkg = package_.lock()) {
        for (const std::string& key : held_) {
            pkg->ReleaseRef(key);
        }
    }
    held_.clear();
}

void HandleBase::Execute() {
    // A queued handle can be released before its turn. Loading then would take references that no
    // later Release gives back, because Release returns early once released_ is set.
    if (released_) {
        SetFailed("released before the load ran");
        return;
    }
    auto pkg = package_.lock();
    if (!pkg) {
        SetFailed("the package was destroyed");
        return;
    }
    if (!pkg->Ready()) {
        std::string e = "not initialised; cannot load \"" + info_.location + "\"";
        pkg->Report(e);
        SetFailed(e);
        return;
    }
    Load(*pkg);
}

namespace {
// The manifest entry of a handle's location, or null after reporting the failure.
const ManifestEntry* EntryOf(detail::PackageImpl& pkg, AssetInfo& info, std::string& error) {
    const ManifestEntry* e = pkg.manifest.Find(info.location);
    if (!e) {
        error = "no asset at location \"" + info.location + "\"";
        pkg.Report(error);
        return nullptr;
    }
    // Replaces the info that held only the package name and the requested location with what the
    // manifest records for the entry.
    info = pkg.manifest.InfoOf(*e);
    return e;
}
} // namespace

// Shared first half of the single-asset loads: entry, loader, asset. On null the handle is already
// marked failed and the cause logged, so callers just return. It takes no reference itself; the
// caller does that with providerKey once it accepts the asset.
std::shared_ptr<Asset> HandleBase::LoadOwnEntry(detail::PackageImpl& pkg, std::string& providerKey) {
    std::string error;
    const ManifestEntry* e = EntryOf(pkg, info_, error);
    const AssetLoader* loader = e ? pkg.LoaderFor(*e, type_, error) : nullptr;
    if (!loader) {
        SetFailed(error);
        return nullptr;
    }
    std::shared_ptr<Asset> asset = pkg.LoadLogged(*e, *loader, providerKey);
    if (!asset) {
        SetFailed("the asset did not load");
    }
    return asset;
}

void AssetHandle::Load(detail::PackageImpl& pkg) {
    std::string key;
    std::shared_ptr<Asset> asset = LoadOwnEntry(pkg, key);
    if (!asset) {
        return;
    }
    // Selection comes before AddRef, so an asset of the wrong class leaves no count behind. It
    // does stay cached, with this load adding nothing to its count, until UnloadUnusedAssets drops
    // it.
    Object* selected = type_.Select(asset.get());
    if (!selected) {
        // typeid on a reference to the polymorphic asset gives its runtime class, so the message
        // names what was really loaded and not just Asset.
        const Asset& found = *asset;
        std::string error = "\"" + info_.location + "\" is a " + ClassNameOf(typeid(found)) + ", not a " + type_.Name();
        pkg.Report(error);
        SetFailed(error);
        return;
    }
    // The count and the held key go together: AddRef without Hold would leave a count that Release
    // cannot undo.
    pkg.AddRef(key);
    Hold(key);
    asset_ = std::move(asset);
    // A plain pointer obtained from the asset; asset_ is stored next to it to keep that asset
    // alive.
    selected_ = selected;
    SetSucceed();
}

// Returns null for a released handle, a load that has not finished or failed, and an asset that is
// not a prefab with a root. Only the last case is logged here.
GameObject* AssetHandle::InstantiateSync(Transform* parent) const {
    if (!IsValid() || !asset_) {
        return nullptr;
    }
    auto* prefab = dynamic_cast<Prefab*>(asset_.get());
    if (!prefab || !prefab->Root()) {
        Log::Error("{0}: \"{1}\" is not a prefab; nothing to instantiate", info_.packageName, info_.location);
        return nullptr;
    }
    return Instantiate(*prefab->Root(), parent);
}

void SubAssetsHandle::Load(detail::PackageImpl& pkg) {
    std::string key;
    std::shared_ptr<Asset> asset = LoadOwnEntry(pkg, key);
    if (!asset) {
        return;
    }
    pkg.AddRef(key);
    Hold(key);
    // The asset itself comes first, followed by those it contains. An asset that contains none
    // gives a list of one. The whole list is covered by the single reference on the main asset's
    // key.
    subAssets_.push_back(asset);
    if (auto* container = dynamic_cast<SubAssetSource*>(asset.get())) {
        for (auto& sub : container->SubAssets()) {
            subAssets_.push_back(sub);
        }
    }
    SetSucceed();
}

std::vector<std::shared_ptr<Asset>> SubAssetsHandle::SubAssetObjects() const {
    return IsValid() ? subAssets_ : std::vector<std::shared_ptr<Asset>>{};
}

// The location only picks the bundle: every entry in the same bundle is tried, including the named
// one. The handle succeeds even if no entry matches, with empty lists; it fails only when the
// location itself is unknown.
void AllAssetsHandle::Load(detail::PackageImpl& pkg) {
    std::string error;
    const ManifestEntry* e = EntryOf(pkg, info_, error);
    if (!e) {
        SetFailed(error);
        return;
    }
    for (const ManifestEntry* other : pkg.manifest.InBundle(e->bundle)) {
        std::string ext = ExtensionOf(other->path);
        const AssetLoader* loader = nullptr;
        if (type_.FromPrefab()) {
            loader = AssetLoaders::Find(typeid(Prefab), ext);
            // The lookup result is accepted only if the loader really produces prefabs, because a
            // class taken from a prefab cannot be selected from another kind of asset.
            if (loader && loader->type != std::type_index(typeid(Prefab))) {
                loader = nullptr;
            }
        } else {
            loader = AssetLoaders::Find(type_.type, ext);
        }
        if (!loader) {
            continue;
        }
        std::string key;
        std::shared_ptr<Asset> asset = pkg.LoadLogged(*other, *loader, key);
        Object* selected = type_.Select(asset.get());
        if (!selected) {
            continue;
        }
        // Each kept asset gets its own reference, so this handle may hold many keys. Skipped
        // entries get none.
        pkg.AddRef(key);
        Hold(key);
        assets_.push_back(std::move(asset));
        selected_.push_back(selected);
    }
    SetSucceed();
}

// Raw bytes bypass the loaders and the provider cache: each handle reads and owns its own copy,
// takes no reference, and does not show up in GetRefCount.
void RawFileHandle::Load(detail::PackageImpl& pkg) {
    std::string error;
    const ManifestEntry* e = EntryOf(pkg, info_, error);
    if (!e) {
        SetFailed(error);
        return;
    }
    try {
        data_ = pkg.ReadBytes(*e);
    } catch (const AssetLoadError& err) {
        Log::Error("Asset load failed: {0}", err.what());
        SetFailed(err.what());
        return;
    }
    SetSucceed();
}

const std::vector<std::uint8_t>& RawFileHandle::GetRawFileData() const {
    // A static empty vector gives the returned reference something lasting to point to when the
    // handle is not valid.
    static const std::vector<std::uint8_t> kEmpty;
    return IsValid() ? data_ : kEmpty;
}

std::string RawFileHandle::GetRawFileText() const {
    const auto& d = GetRawFileData();
    return std::string(d.begin(), d.end());
}

void SceneHandle::Load(detail::PackageImpl& pkg) {
    std::string error;
    const ManifestEntry* e = EntryOf(pkg, info_, error);
    const AssetLoader* loader = e ? pkg.LoaderFor(*e, AssetType::Of<SceneAsset>(), error) : nullptr;
    // A loader can be found that produces some other class; this stops such a file before it is
    // read, as Activate needs a SceneAsset.
    if (loader && loader->type != std::type_index(typeid(SceneAsset))) {
        error = "\"" + info_.location + "\" is not a scene file";
        pkg.Report(error);
        loader = nullptr;
    }
    if (!loader) {
        SetFailed(error);
        return;
    }
    std::string key;
    asset_ = pkg.LoadLogged(*e, *loader, key);
    if (!asset_) {
        SetFailed("the scene did not load");
        return;
    }
    pkg.AddRef(key);
    Hold(key);
    // Marks the asset as ready to activate, which is what lets UnSuspend tell a suspended scene
    // from one still in the queue.
    loaded_ = true;
    if (activateOnLoad_) {
        Activate();
    } else {
        // The status is left unfinished on purpose: the load waits at 0.9 until UnSuspend
        // activates the scene and SetSucceed moves it to 1.
        progress_ = 0.9f;
    }
}

// Works before and after the load. If the file is not loaded yet, setting activateOnLoad_ makes
// Load activate it when it runs; if it is already waiting, it is activated now. Returns false when
// there was nothing to resume.
bool SceneHandle::UnSuspend() {
    if (activateOnLoad_ || IsDone()) {
        return false;
    }
    activateOnLoad_ = true;
    if (loaded_) {
        Activate();
    }
    return true;
}

void SceneHandle::Activate() {
    World* world = World::CurrentOrNull();
    auto* scene = dynamic_cast<SceneAsset*>(asset_.get());
    // Checked before any object is destroyed, so a failed activation leaves the current scene as
    // it was.
    if (!world || !scene) {
        SetFailed("no world to load the scene into");
        Log::Error("{0}: no world to load the scene \"{1}\" into", info_.packageName, info_.location);
        return;
    }
    // The old roots are marked for destruction before the new ones are instantiated; the other way
    // round, this loop would also hit the new scene's roots.
    if (mode_ == LoadSceneMode::Single) {
        for (GameObject* root : world->GetScene().RootObjects()) {
            Destroy(root);
        }
    }
    scene_ = LoadedScene{};
    scene_.name = scene->Name();
    scene_.location = scene->Location();
    for (GameObject* root : scene->Roots()) {
        scene_.roots.emplace_back(Instantiate(*root, nullptr));
    }
    SetSucceed();
}

// ---------------------------------------------------------------------------------------------
// The package state

namespace detail {

bool PackageImpl::Initialise(std::string& error) {
    std::vector<std::string> problems;
    try {
        if (mode == EPlayMode::EditorSimulateMode) {
            manifest = PackageManifest::Scan(root, name, problems);
            // Problems found by the scan are logged but do not fail the initialisation; only an
            // exception does.
            for (const std::string& p : problems) {
                Report(p);
            }
        } else {
            std::optional<std::vector<std::uint8_t>> text = ReadContentFile(fs::path(root) / "manifest.json");
            if (!text) {
                throw std::runtime_error("no offline package at " + root + " (shape-pack writes it)");
            }
            manifest = PackageManifest::FromJson({reinterpret_cast<const char*>(text->data()), text->size()});
            // Guards against a folder that holds another package's manifest, since locations would
            // then be looked up in the wrong content.
            if (manifest.packageName != name) {
                throw std::runtime_error("the manifest at " + root + " is of package \"" + manifest.packageName + "\"");
            }
        }
    } catch (const std::exception& e) {
        error = e.what();
        initStatus = EOperationStatus::Failed;
        return false;
    }
    initStatus = EOperationStatus::Succeed;
    return true;
}

// Picks the loader by requested class and file extension. Types that come out of a prefab need the
// prefab loader itself; other types are looked up directly. On null, error is filled and already
// logged, so callers should not report it again.
const AssetLoader* PackageImpl::LoaderFor(const ManifestEntry& e, const AssetType& type, std::string& error) const {
    std::string ext = ExtensionOf(e.path);
    const AssetLoader* loader = nullptr;
    if (type.FromPrefab()) {
        loader = AssetLoaders::Find(typeid(Prefab), ext);
        if (loader && loader->type != std::type_index(typeid(Prefab))) {
            loader = nullptr;
        }
        if (!loader) {
            error = "\"" + e.location + "\" (" + e.path + ") is not a prefab; it cannot be loaded as " + type.Name();
        }
    } else {
        loader = AssetLoaders::Find(type.type, ext);
        if (!loader) {
            error = "no loader reads " + e.path + " (as " + type.Name() + ")";
        }
    }
    if (!loader) {
        Report(error);
    }
    return loader;
}

// Returns the file's bytes or throws AssetLoadError. Simulation reads the loose file; offline mode
// reads from a bundle that is opened on first use and kept open in bundles for later reads.
std::vector<std::uint8_t> PackageImpl::ReadBytes(const ManifestEntry& e) {
    if (mode == EPlayMode::EditorSimulateMode) {
        std::optional<std::vector<std::uint8_t>> bytes = ReadContentFile(fs::path(root) / e.path);
        if (!bytes) {
            throw AssetLoadError(FileName(e), "", "the file cannot be read");
        }
        return std::move(*bytes);
    }
    try {
        auto& bundle = bundles[e.bundle];
        if (!bundle) {
            bundle = BundleFile::Open((fs::path(root) / BundleFileName(e.bundle)).string());
        }
        std::vector<std::uint8_t> bytes = bundle->Read(e.path);
        // Size is compared first, so the hash is computed only for bytes of the right length. Both
        // come from the manifest, which ties each read to the build the manifest describes.
        if (bytes.size() != e.size || ContentHash64(bytes.data(), bytes.size()) != e.hash) {
            throw std::runtime_error("bundle " + BundleFileName(e.bundle) +
                                     " does not match the manifest (damaged or stale; re-run shape-pack)");
        }
        return bytes;
    } catch (const std::runtime_error& err) {
        // Drops the cached bundle, or the empty slot left when opening failed, so the next read
        // opens the file afresh.
        bundles.erase(e.bundle);
        throw AssetLoadError(FileName(e), "", err.what());
    }
}

// Central load path: cache, then cycle check, then read and parse. Throws on failure and then
// leaves no new provider entry, so a later call tries again. Loaders can re-enter it through
// Resolve, which is why the loads in progress are tracked.
std::shared_ptr<Asset> PackageImpl::LoadEntry(const ManifestEntry& e, const AssetLoader& loader, std::string& key) {
    // The key joins path and loader class, so a file read by two different loaders is cached
    // twice, with separate counts.
    key = e.path + "|" + loader.type.name();
    if (auto it = providers.find(key); it != providers.end()) {
        if (it->second.strong) {
            return it->second.strong;
        }
        // The cache had let go of the asset but something else still uses it. Taking it back keeps
        // one shared instance instead of loading a second copy.
        if (auto alive = it->second.weak.lock()) {
            it->second.strong = alive;
            return alive;
        }
    }
    // A key still in loading means the asset is reached again while being built. With loading at
    // X, A, B and a request for A, the match is at index 1 and the message reads "A -> B -> A"; X
    // is left out because it is not part of the loop. Without this check the recursion would not
    // end.
    for (size_t i = 0; i < loading.size(); ++i) {
        if (loading[i].first == key) {
            std::string chain;
            for (size_t j = i; j < loading.size(); ++j) {
                chain += loading[j].second + " -> ";
            }
            chain += e.location;
            throw AssetReferenceError("\"" + e.location + "\" includes itself (" + chain + ")");
        }
    }
    std::vector<std::uint8_t> bytes = ReadBytes(e);
    AssetSource src;
    src.file = FileName(e);
    src.location = e.location;
    src.name = StemOf(e.path);
    src.extension = ExtensionOf(e.path);
    src.bytes = bytes;
    src.resolver = this;
    loading.emplace_back(key, e.location);
    std::shared_ptr<Asset> asset;
    try {
        asset = AssetLoaders::Load(loader, src);
    } catch (...) {
        // The entry must go on failure too; left behind, it would make the next attempt at this
        // asset look like a cycle.
        loading.pop_back();
        throw;
    }
    loading.pop_back();
    // The provider is stored only after the load has succeeded, so the cache holds finished assets
    // only. The strong pointer keeps the asset cached; the weak one finds it again after the
    // strong one is dropped.
    Provider& p = providers[key];
    p.strong = asset;
    p.weak = asset;
    p.path = e.path;
    return asset;
}

// Entry point for handles: turns the two asset exceptions into one log line and a null result. A
// reference error is prefixed with the file name here, as its own text may name only the asset it
// points to.
std::shared_ptr<Asset> PackageImpl::LoadLogged(const ManifestEntry& e, const AssetLoader& loader, std::string& key) {
    try {
        return LoadEntry(e, loader, key);
    } catch (const AssetLoadError& err) {
        Log::Error("Asset load failed: {0}", err.what());
    } catch (const AssetReferenceError& err) {
        Log::Error("Asset load failed: {0}: {1}", FileName(e), err.what());
    }
    return nullptr;
}

// Call only after a successful LoadEntry with the same key; the subscript would otherwise create
// an empty provider.
void PackageImpl::AddRef(const std::string& key) {
    ++providers[key].refCount;
}

void PackageImpl::ReleaseRef(const std::string& key) {
    auto it = providers.find(key);
    if (it != providers.end() && it->second.refCount > 0) {
        --it->second.refCount;
    }
}

void PackageImpl::Report(const std::string& message) const {
    Log::Error("{0}: {1}", name, message);
}

// Called for references found inside an asset. It throws rather than logs, so the error can travel
// up to the load that asked. No count is taken: a referenced asset stays in the cache until an
// unload, and after that lives only as long as something else holds it.
std::shared_ptr<Asset> PackageImpl::Resolve(std::string_view location, std::type_index type) {
    auto [main, sub] = SplitSubAssetReference(location);
    const ManifestEntry* e = manifest.Find(main);
    if (!e) {
        throw AssetReferenceError("no asset \"" + std::string(main) + "\" in package " + name);
    }
    // With a sub-asset part, the requested type describes the part and not the file, so the
    // container is loaded as a plain Asset and SelectSubAsset then picks from it.
    const AssetLoader* loader =
        AssetLoaders::Find(sub.empty() ? type : std::type_index(typeid(Asset)), ExtensionOf(e->path));
    if (!loader) {
        throw AssetReferenceError("no loader reads " + e->path);
    }
    std::string key;
    return SelectSubAsset(LoadEntry(*e, *loader, key), main, sub);
}

} // namespace detail

// ---------------------------------------------------------------------------------------------
// ResourcePackage

std::string EditorSimulateModeHelper::SimulateBuild(const std::string& packageName) {
    // Only joins the path; nothing is built or scanned until the initialisation runs.
    return (fs::path(AssetPaths::AssetsRoot()) / packageName).string();
}

ResourcePackage::ResourcePackage(std::string name) : impl_(std::make_shared<detail::PackageImpl>()) {
    impl_->name = std::move(name);
}

ResourcePackage::~ResourcePackage() = default;

const std::string& ResourcePackage::PackageName() const {
    return impl_->name;
}

std::shared_ptr<InitializationOperation> ResourcePackage::BeginInitialize(EPlayMode mode, std::string root) {
    auto op = std::make_shared<InitializationOperation>();
    op->package_ = impl_;
    // Any status but None is refused, Failed included, so a package whose initialisation failed
    // cannot be initialised again. The refused operation is never queued and is already failed
    // when returned.
    if (impl_->initStatus != EOperationStatus::None) {
        op->SetFailed("already initialised");
        impl_->Report("InitializeAsync called twice");
        return op;
    }
    impl_->mode = mode;
    impl_->root = std::move(root);
    // Set before the operation runs, so a second call made in the meantime is refused as well.
    impl_->initStatus = EOperationStatus::Processing;
    detail::OperationQueue::Enqueue(op, 0);
    return op;
}

std::shared_ptr<InitializationOperation> ResourcePackage::InitializeAsync(const EditorSimulateModeParameters& params) {
    // A given packageRoot is used as it stands, without the package name added, unlike the offline
    // root.
    return BeginInitialize(EPlayMode::EditorSimulateMode, params.packageRoot.empty()
                                                              ? EditorSimulateModeHelper::SimulateBuild(impl_->name)
                                                              : params.packageRoot);
}

std::shared_ptr<InitializationOperation> ResourcePackage::InitializeAsync(const OfflinePlayModeParameters& params) {
    // The package name is always appended: a base of "out/packages" and the name "DefaultPackage"
    // give "out/packages/DefaultPackage".
    std::string base = params.buildinRootDirectory.empty() ? AssetPaths::PackagesRoot() : params.buildinRootDirectory;
    return BeginInitialize(EPlayMode::OfflinePlayMode, (fs::path(base) / impl_->name).string());
}

EOperationStatus ResourcePackage::InitializeStatus() const {
    return impl_->initStatus;
}

EPlayMode ResourcePackage::PlayMode() const {
    return impl_->mode;
}

// Builds a handle of type H and either queues it or runs it before returning. The fields are
// filled first because a synchronous run uses them at once. Failures are found on the handle, not
// through a null return.
template <class H>
std::shared_ptr<H> ResourcePackage::Start(std::string_view location, const AssetType& type, bool async, int priority) {
    auto h = std::make_shared<H>();
    h->package_ = impl_;
    h->info_.packageName = impl_->name;
    h->info_.location = std::string(location);
    h->type_ = type;
    if (async) {
        detail::OperationQueue::Enqueue(h, priority);
    } else {
        // A synchronous handle skips the queue, so its status is moved to Processing by hand
        // before the run.
        h->status_ = EOperationStatus::Processing;
        detail::OperationQueue::Run(*h);
    }
    return h;
}

std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetSync(std::string_view location, const AssetType& type) {
    return Start<AssetHandle>(location, type, false, 0);
}

std::shared_ptr<AssetHandle> ResourcePackage::LoadAssetAsync(std::string_view location, const AssetType& type,
                                                             int priority) {
    return Start<AssetHandle>(location, type, true, priority);
}

std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsSync(std::string_view location, const AssetType& type) {
    return Start<SubAssetsHandle>(location, type, false, 0);
}

std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsSync(const AssetInfo& info, const AssetType& type) {
    // The asset path is preferred when present, so this relies on the manifest lookup accepting a
    // path as well as a location.
    return Start<SubAssetsHandle>(info.assetPath.empty() ? info.location : info.assetPath, type, false, 0);
}

std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsAsync(std::string_view location, const AssetType& type,
                                                                     int priority) {
    return Start<SubAssetsHandle>(location, type, true, priority);
}

std::shared_ptr<SubAssetsHandle> ResourcePackage::LoadSubAssetsAsync(const AssetInfo& info, const AssetType& type,
                                                                     int priority) {
    return Start<SubAssetsHandle>(info.assetPath.empty() ? info.location : info.assetPath, type, true, priority);
}

std::shared_ptr<AllAssetsHandle> ResourcePackage::LoadAllAssetsSync(std::string_view location, const AssetType& type) {
    return Start<AllAssetsHandle>(location, type, false, 0);
}

std::shared_ptr<AllAssetsHandle> ResourcePackage::LoadAllAssetsAsync(std::string_view location, const AssetType& type,
                                                                     int priority) {
    return Start<AllAssetsHandle>(location, type, true, priority);
}

std::shared_ptr<RawFileHandle> ResourcePackage::LoadRawFileSync(std::string_view location) {
    // The class is only a placeholder here, since RawFileHandle::Load picks no loader.
    return Start<RawFileHandle>(location, AssetType::Of<Asset>(), false, 0);
}

std::shared_ptr<RawFileHandle> ResourcePackage::LoadRawFileAsync(std::string_view location, int priority) {
    return Start<RawFileHandle>(location, AssetType::Of<Asset>(), true, priority);
}

std::shared_ptr<SceneHandle> ResourcePackage::LoadSceneAsync(std::string_view location, LoadSceneMode mode,
                                                             bool activateOnLoad, int priority) {
    // Repeats the steps of Start because mode_ and activateOnLoad_ must be set before the handle
    // is queued.
    auto h = std::make_shared<SceneHandle>();
    h->package_ = impl_;
    h->info_.packageName = impl_->name;
    h->info_.location = std::string(location);
    h->type_ = AssetType::Of<SceneAsset>();
    h->mode_ = mode;
    h->activateOnLoad_ = activateOnLoad;
    detail::OperationQueue::Enqueue(h, priority);
    return h;
}

std::shared_ptr<SceneHandle> ResourcePackage::LoadSceneAsync(const AssetInfo& info, LoadSceneMode mode,
                                                             bool activateOnLoad, int priority) {
    return LoadSceneAsync(info.assetPath.empty() ? info.location : info.assetPath, mode, activateOnLoad, priority);
}

std::optional<AssetInfo> ResourcePackage::GetAssetInfo(std::string_view location) const {
    if (!impl_->Ready()) {
        return std::nullopt;
    }
    const ManifestEntry* e = impl_->manifest.Find(location);
    if (!e) {
        return std::nullopt;
    }
    return impl_->manifest.InfoOf(*e);
}

std::vector<AssetInfo> ResourcePackage::GetAllAssetInfos() const {
    std::vector<AssetInfo> out;
    if (impl_->Ready()) {
        for (const ManifestEntry& e : impl_->manifest.Entries()) {
            out.push_back(impl_->manifest.InfoOf(e));
        }
    }
    return out;
}

// Drops the cache's hold on assets with a count of zero, then removes entries whose asset is gone.
// An entry still in use elsewhere keeps its weak pointer, so LoadEntry can find it. If dropping a
// later asset frees one visited earlier, the earlier entry stays, empty, until the next call.
void ResourcePackage::UnloadUnusedAssets() {
    for (auto it = impl_->providers.begin(); it != impl_->providers.end();) {
        if (it->second.refCount == 0) {
            it->second.strong.reset();
        }
        if (!it->second.strong && it->second.weak.expired()) {
            it = impl_->providers.erase(it);
        } else {
            ++it;
        }
    }
}

int ResourcePackage::GetRefCount(std::string_view location) const {
    const ManifestEntry* e = impl_->Ready() ? impl_->manifest.Find(location) : nullptr;
    if (!e) {
        return 0;
    }
    int n = 0;
    // Providers are matched by path because one file can have several keys: with 2 handles through
    // one loader and 1 through another, the result is 3. References from inside other assets are
    // not counted.
    for (auto& [key, p] : impl_->providers) {
        if (p.path == e->path) {
            n += p.refCount;
        }
    }
    return n;
}

} // namespace engine
