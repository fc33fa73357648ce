/*
 * Owns the named packages and the queue of asynchronous operations, both in function-local statics
 * shared by the whole process. An operation enters through Enqueue, waits in the queue, and is
 * executed when the world system's timing step calls Update. Packages can be created only after
 * Initialize, and Destroy returns everything to the uninitialised state.
 */
#include "engine/assets/asset_packages.h"

#include <algorithm>
#include <map>

#include "engine/assets/detail/package_impl.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

struct Registry {
    bool initialized = false;
    // Owning pointers keep each package at a fixed address, so the raw pointers handed out last
    // until that package is erased.
    std::map<std::string, std::unique_ptr<ResourcePackage>> packages;
    ResourcePackage* defaultPackage = nullptr;
};
Registry& R() {
    static Registry r;
    return r;
}

struct QueuedOp {
    std::shared_ptr<AsyncOperationBase> op;
    int priority;
    std::uint64_t sequence;
};
std::vector<QueuedOp>& Queue() {
    static std::vector<QueuedOp> q;
    return q;
}
std::uint64_t& Sequence() {
    static std::uint64_t s = 0;
    return s;
}

// Runs the queued operations in the timing step, before the task scheduler (order 100), so a task
// awaiting a load resumes in the frame the load finished.
class AssetSystem final : public WorldSystem {
public:
    SystemSlot Slot() const override { return SystemSlot::AssetLoads; }
    void OnTiming(World&) override { AssetPackages::Update(); }
};

} // namespace

namespace detail {

void OperationQueue::Enqueue(std::shared_ptr<AsyncOperationBase> op, int priority) {
    // Set before the branch below, since without a world the operation executes before Enqueue
    // returns.
    op->status_ = EOperationStatus::Processing;
    op->priority_ = priority;
    op->sequence_ = ++Sequence();
    World* world = World::CurrentOrNull();
    if (!world) {
        op->Execute();
        return;
    }
    // The queue is drained from this system's OnTiming, so the current world must have it before
    // anything waits there.
    world->GetOrAddSystem<AssetSystem>();
    Queue().push_back(QueuedOp{std::move(op), priority, Sequence()});
}

void OperationQueue::Update() {
    if (Queue().empty()) {
        return;
    }
    std::vector<QueuedOp> due;
    // Taking the whole queue first lets an executing operation enqueue another without disturbing
    // the loop; the new one waits for the next Update.
    due.swap(Queue());
    // Higher priority runs first, and the stable sort keeps starting order among equals:
    // priorities 0, 5, 0 run as second, first, third.
    std::stable_sort(due.begin(), due.end(),
                     [](const QueuedOp& a, const QueuedOp& b) { return a.priority > b.priority; });
    for (QueuedOp& p : due) {
        p.op->Execute();
    }
}

size_t OperationQueue::Pending() {
    return Queue().size();
}

void OperationQueue::Clear() {
    for (auto& p : Queue()) {
        // Failing the operations makes IsDone() true, so whoever still holds one doesn't see it as
        // processing forever.
        p.op->SetFailed("the asset system was shut down");
    }
    Queue().clear();
}

} // namespace detail

void AssetPackages::Initialize() {
    R().initialized = true;
}

bool AssetPackages::Initialized() {
    return R().initialized;
}

ResourcePackage* AssetPackages::CreatePackage(const std::string& name) {
    Registry& r = R();
    if (!r.initialized) {
        Log::Error("AssetPackages: CreatePackage(\"{0}\") before Initialize()", name);
        return nullptr;
    }
    if (r.packages.count(name)) {
        Log::Error("AssetPackages: package \"{0}\" exists already", name);
        return nullptr;
    }
    auto& slot = r.packages[name];
    slot = std::make_unique<ResourcePackage>(name);
    return slot.get();
}

ResourcePackage* AssetPackages::GetPackage(const std::string& name) {
    ResourcePackage* p = TryGetPackage(name);
    if (!p) {
        Log::Error("AssetPackages: no package \"{0}\"", name);
    }
    return p;
}

ResourcePackage* AssetPackages::TryGetPackage(const std::string& name) {
    auto it = R().packages.find(name);
    return it == R().packages.end() ? nullptr : it->second.get();
}

void AssetPackages::SetDefaultPackage(ResourcePackage* package) {
    R().defaultPackage = package;
}

ResourcePackage* AssetPackages::GetDefaultPackage() {
    return R().defaultPackage;
}

void AssetPackages::DestroyPackage(const std::string& name) {
    Registry& r = R();
    auto it = r.packages.find(name);
    if (it == r.packages.end()) {
        return;
    }
    // The default is a non-owning pointer, so it is cleared before the erase below frees the
    // package.
    if (r.defaultPackage == it->second.get()) {
        r.defaultPackage = nullptr;
    }
    r.packages.erase(it);
}

void AssetPackages::Destroy() {
    // Queued operations are failed before the packages go, so none is left to execute afterwards.
    detail::OperationQueue::Clear();
    Registry& r = R();
    r.defaultPackage = nullptr;
    r.packages.clear();
    r.initialized = false;
}

void AssetPackages::Update() {
    detail::OperationQueue::Update();
}

size_t AssetPackages::PendingOperations() {
    return detail::OperationQueue::Pending();
}

} // namespace engine
